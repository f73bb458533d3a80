#pragma once
// Showing and hiding records of popups the ad manager watches (no interstitial for the return
// to the app while one of them is open) whose popups are not written yet. Each moves beside its
// popup when that popup is written.
#include <string>

#include "platform/math/Vector.h"

namespace Tolva::Glimmer {

// A tutorial message bubble opens; it fires the hided record when it starts hiding.
struct GUITutorialMessage_OnShowing {
    std::string message;
    std::string buttonName;  // "" for no button
    Tolva::Platform::Vec3 popupPosition;
    bool needShadowBackground = false;
    bool useTransparentShadowBackground = false;
};
struct GUITutorialMessage_OnHided {};

// The popup that introduces a new obstacle at the start of the level where it is first met.
struct GUINewObstaclePopup_Showing {};
struct GUINewObstaclePopup_Hiding {};

// The lucky wheel, opened from the map's icon or spun at once after every tenth win.
struct GUILuckyWheelPopup_Showing {
    bool spinRightAway = false;
};
struct GUILuckyWheelPopup_Hiding {};
// A video spin was watched: the popup and the map icon start their cooldowns again.
struct GUILuckyWheelPopup_WatchedVideoTimeChanged {};

// The star chest's description, opened from the chest's icon on the map.
struct GUIStarChestDescriptionPopup_Showing {};
struct GUIStarChestDescriptionPopup_Hiding {};

// The piggy bank's popup.
struct GUIPiggyBankPopup_Showing {};
struct GUIPiggyBankPopup_Hiding {};

}  // namespace Tolva::Glimmer
