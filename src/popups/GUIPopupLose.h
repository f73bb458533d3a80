#pragma once
// The lose popup: opened by PopupLose_Show once the game-over state has ended the level. It names
// the level lost and offers it again at once ("Replay": the Replay state) or the way back to the
// map (its close button, from level 4 on: the BackToMap state). Either one switches the state at
// once and hides the popup, which fires PopupLose_Hide when its fade-out ends.
#include <string_view>

#include "contracts/PopupSignals.h"
#include "platform/container/Container.h"
#include "platform/prefs/Preferences.h"
#include "platform/signals/SignalBus.h"
#include "play/GameStateManager.h"
#include "popups/GUIBasePopup.h"
#include "popups/NoRewardPopups.h"

namespace Tolva::Glimmer {

class GUIPopupLose final : public IPopupShownBy<PopupLose_Show>, public GUIBasePopup {
public:
    static constexpr int SORTING_ORDER = 310;
    static constexpr float DIM_ALPHA = 0.4f;
    static constexpr int CLOSE_ABOVE_LEVEL = 3;  // the way to the map from level 4 on
    static constexpr float LIGHT_TURN_SECONDS = 4;
    static constexpr const char* LIGHT_ROTATION_ID = "popup_failed_light_rotation";

    struct Services {
        Tolva::Platform::SignalBus& signals;
        // The states are made after the popups: looked up when a button is pressed.
        Tolva::Platform::Lazy<GameStateManager> manager;
        Tolva::Platform::IPreferences& prefs;
    };

    GUIPopupLose(Tolva::Platform::Scene& scene, const PopupServices& base, const Services& services);
    ~GUIPopupLose() override;

    // The buttons.
    void Replay();
    void Close();

    int pSelectedLevel() const { return _selectedLevel; }
    Tolva::Platform::Text& pTitle() const { return *_titleText; }
    Tolva::Platform::Text& pFailedText() const { return *_failedText; }
    Tolva::Platform::Button& pReplayButton() const { return *_replayButton; }
    Tolva::Platform::GameObject& pCloseButton() const { return *_closeButtonObject; }
    Tolva::Platform::RectTransform& pLight() const { return *_lightRectTrans; }

private:
    void Show();
    void Hide();
    void BuildContent();

    Services _s;
    Tolva::Platform::Text* _titleText = nullptr;
    Tolva::Platform::Text* _failedText = nullptr;
    Tolva::Platform::Button* _replayButton = nullptr;
    Tolva::Platform::GameObject* _closeButtonObject = nullptr;
    Tolva::Platform::RectTransform* _lightRectTrans = nullptr;
    int _selectedLevel = 0;
    Tolva::Platform::Subscription _shown;
};

}  // namespace Tolva::Glimmer
