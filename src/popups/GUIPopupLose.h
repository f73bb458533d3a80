#pragma once
// The lose popup: opened by PopupLose_Show once the game-over state has ended the level. It names
// the level lost ("Level failed") and offers it again at once with the same two pre-level booster
// slots as the level start popup — the same slot, the same coin shop round trip, the same free
// booster for a rewarded video from level 6 on — or the way back to the map (its close button,
// from level 4 on).
//
// "Replay" switches the state machine to Replay at once, the slots switched on telling the level
// start what to hand over; the close button switches it to BackToMap at once, and a booster paid
// for from the stock in this showing is given back, as no attempt follows (and so when the scene
// ends with the popup open). Either way the popup hides and fires PopupLose_Hide when its fade-out
// ends.
#include <memory>
#include <optional>

#include "contracts/PopupSignals.h"
#include "ingame/BoosterInventories.h"
#include "platform/container/Container.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "platform/signals/SignalBus.h"
#include "platform/time/FrameTime.h"
#include "play/GameStateManager.h"
#include "popups/GUIBasePopup.h"
#include "popups/GUISelectBoosterItem.h"
#include "popups/NoRewardPopups.h"
#include "popups/PreLevelBoosterSlots.h"
#include "popups/RewardedVideoWait.h"
#include "services/ads/IAdManager.h"

namespace Tolva::Glimmer {

class GUIPopupLose final : public IPopupShownBy<PopupLose_Show>, public GUIBasePopup {
public:
    static constexpr int SORTING_ORDER = 310;
    static constexpr float DIM_ALPHA = 0.4f;
    static constexpr int CLOSE_ABOVE_LEVEL = 3;    // the way to the map from level 4 on
    static constexpr int SLOTS_ABOVE_LEVEL = 4;    // both slots usable from level 5 on
    static constexpr int VIDEO_ABOVE_LEVEL = 5;    // the video offer from level 6 on
    static constexpr float VIDEO_BODY_HEIGHT = 125;  // the body's anchored y while the video offer shows
    static constexpr float VIDEO_GROUP_HIDE_SECONDS = 0.2f;
    static constexpr float LIGHT_TURN_SECONDS = 4;
    static constexpr const char* LIGHT_ROTATION_ID = "popup_failed_light_rotation";
    static constexpr const char* LOADING_ROTATION_ID = "popup_failed_loading_icon_rotation";

    struct Services {
        Tolva::Platform::SignalBus& signals;
        // The states are made after the popups: looked up when a button is pressed.
        Tolva::Platform::Lazy<GameStateManager> manager;
        Tolva::Platform::IPreferences& prefs;
        SelectBoosterInventoryController& boosters;
        IAdManager& ads;
        const Tolva::Platform::IReachability& reachability;
        const Tolva::Platform::FrameTime& time;
        Tolva::Platform::Random& random;
    };

    GUIPopupLose(Tolva::Platform::Scene& scene, const PopupServices& base, const Services& services);
    ~GUIPopupLose() override;

    // The buttons.
    void Replay();
    void Close();
    void OnPressedBoosterExtraBubbles() { PressedBooster(SelectBoostersType::ExtraBubbles); }
    void OnPressedBoosterTripleSwap() { PressedBooster(SelectBoostersType::TripleSwap); }
    void OnPressedWatchVideo();
    void OnPressedDescriptionPopup();

    int pSelectedLevel() const { return _selectedLevel; }
    bool pVideoWaitPending() const { return _lazyShowRewardedVideo->pPending(); }
    GUISelectBooster_Item& pExtraBubbles() const { return *_extraBubbleBoosterItem; }
    GUISelectBooster_Item& pTripleSwap() const { return *_tripleSwapBoosterItem; }
    Tolva::Platform::Text& pTitle() const { return *_titleText; }
    Tolva::Platform::Text& pFailedText() const { return *_failedText; }
    Tolva::Platform::Button& pReplayButton() const { return *_replayButton; }
    Tolva::Platform::GameObject& pCloseButton() const { return *_closeButtonObject; }
    Tolva::Platform::Button& pWatchVideoButton() const { return *_watchVideoButton; }
    Tolva::Platform::RectTransform& pLight() const { return *_lightRectTrans; }
    Tolva::Platform::RectTransform& pVideoGroup() const { return *_videoGroupRectTrans; }
    Tolva::Platform::RectTransform& pLoadingIcon() const { return _lazyShowRewardedVideo->pSpinner(); }

private:
    void Show();
    void Hide(bool replay);
    void PressedBooster(SelectBoostersType type);
    void HandleWatchingRewardedVideo(bool succeed);
    void HideVideoGroupIfBothActivated();
    void BuildContent();

    Services _s;
    Tolva::Platform::Text* _titleText = nullptr;
    Tolva::Platform::Text* _failedText = nullptr;
    Tolva::Platform::Button* _replayButton = nullptr;
    Tolva::Platform::GameObject* _closeButtonObject = nullptr;
    std::unique_ptr<GUISelectBooster_Item> _extraBubbleBoosterItem;
    std::unique_ptr<GUISelectBooster_Item> _tripleSwapBoosterItem;
    std::optional<PreLevelBoosterSlots> _slots;
    Tolva::Platform::Button* _watchVideoButton = nullptr;
    Tolva::Platform::Text* _watchVideoButtonText = nullptr;
    Tolva::Platform::RectTransform* _lightRectTrans = nullptr;
    Tolva::Platform::RectTransform* _videoGroupRectTrans = nullptr;
    std::optional<RewardedVideoWait> _lazyShowRewardedVideo;
    int _selectedLevel = 0;
    Tolva::Platform::Subscription _shown;
    Tolva::Platform::Tween _videoGroupScale, _bodyMove;
};

}  // namespace Tolva::Glimmer
