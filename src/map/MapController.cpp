/*
 * Runs the map scene by passing calls between the view, generator, input and camera. Initialize
 * builds the map with input off, connects the buttons and signals, then leaves ShowTask to turn
 * input on after a delay. From then on Tick carries finger movement from the input to the camera
 * each frame. Popups are reached only through the signal bus: the button actions fire records, and
 * the subscriptions switch input off and on as popups show and hide.
 */
#include "map/MapController.h"

#include <string>

#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/PopupSignals.h"
#include "contracts/RewardSignals.h"
#include "contracts/SettingsSignals.h"
#include "contracts/TransitionSignals.h"
#include "contracts/WatchedPopupSignals.h"
#include "platform/log/Format.h"
#include "rewards/CoinController.h"
#include "services/shell/IFrameRateController.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

MapController::MapController(const Services& services) : _s(services) {}

// Falls back to 1 when nothing is stored. It is read afresh on each call, so the popup gets the
// value of that moment, while the header text keeps the one read in Initialize.
int MapController::CurrentLevel() const { return _s.preferences.GetInt(Constants::PREFS_CURRENT_LEVEL_ID, 1); }

void MapController::Initialize() {
    GlobalData::CurrentGameScreen = GameScreens::Map;
    if (_s.sound) _s.sound->PlayMusic();
    _s.input.Init();
    _s.generator.Init();
    _s.camera.Init();
    FitToScreen();
    DisableInput();
    // The generator is shown before the camera is placed, because the camera takes its bounds and
    // starting height from it.
    _s.generator.Show();
    _s.camera.SetupBound(_s.generator.pScreenBoundMinY(), _s.generator.pScreenBoundMaxY());
    _s.camera.Show(_s.generator.GetLastStagePosY());
    _levelListener = _s.view.pCurrentLevelButton().AddListener([this] { CurrentLevelAction(); });
    _settingListener = _s.view.pSettingButton().AddListener([this] { SettingAction(); });
    _s.view.pCurrentLevelText().SetText(Format("Level {0}", CurrentLevel()));
    _s.view.pTotalCoinText().SetText(std::to_string(_s.coins.GetTotalCoins()));
    if (_s.frameRate) _s.frameRate->SetNormalFPS();

    SignalBus& bus = _s.signals;
    _subscriptions = {
        bus.Subscribe<PopupLevel_Show>(std::function<void()>([this] { DisableInput(); })),
        bus.Subscribe<PopupLevel_Hide>([this](const PopupLevel_Hide& hidden) {
            // Input comes back on however the popup closed; only a close with shouldPlayGame goes
            // on to the transition and the scene load.
            EnableInput();
            if (!hidden.shouldPlayGame) return;
            _s.signals.Fire(GUITransition_Showing{"entering game", 0});
            _s.scenes.LoadScene(_s.gameScene);
        }),
        bus.Subscribe<GUILuckyWheelPopup_Showing>(std::function<void()>([this] { DisableInput(); })),
        bus.Subscribe<GUILuckyWheelPopup_Hiding>(std::function<void()>([this] { EnableInput(); })),
        bus.Subscribe<GUIStarChestDescriptionPopup_Showing>(std::function<void()>([this] { DisableInput(); })),
        bus.Subscribe<GUIStarChestDescriptionPopup_Hiding>(std::function<void()>([this] { EnableInput(); })),
        // The star chest's opening popup and the piggy bank's popup cover the map as well.
        bus.Subscribe<GUIStarChestOpenPopup_Showing>(std::function<void()>([this] { DisableInput(); })),
        bus.Subscribe<GUIStarChestOpenPopup_Hiding>(std::function<void()>([this] { EnableInput(); })),
        bus.Subscribe<GUIPiggyBankPopup_Showing>(std::function<void()>([this] { DisableInput(); })),
        bus.Subscribe<GUIPiggyBankPopup_Hiding>(std::function<void()>([this] { EnableInput(); })),
        // The settings panel covers the map too: the finger is the panel's while it is open.
        bus.Subscribe<InGameSettingPopup_Show>(std::function<void()>([this] { DisableInput(); })),
        bus.Subscribe<InGameSettingPopup_Hide>(std::function<void()>([this] { EnableInput(); })),
        bus.Subscribe<CoinChanged>(std::function<void()>(
            [this] { _s.view.pTotalCoinText().SetText(std::to_string(_s.coins.GetTotalCoins())); })),
    };
    // Counted before ShowTask, which takes a count of exactly 1 as the first visit.
    ++GlobalData::OpenedMapCountCurrentSession;
    ShowTask().Forget();
}

Task<void> MapController::ShowTask() {
    _s.signals.Fire(GUITransition_Hiding{});
    co_await Delay(SHOW_DELAY_SECONDS);
    // Must come before CurrentLevelAction: the PopupLevel_Show fired there runs DisableInput
    // through the subscription, and enabling afterwards would undo it.
    EnableInput();
    if (GlobalData::OpenedMapCountCurrentSession == 1) CurrentLevelAction();
}

// The orthographic size is half the visible height, so the view is 2s high and 2sa wide. Dividing
// by k cancels the root's own scale. The background is scaled evenly to fit the height; the mask
// is stretched on each axis to fill the view. With s = 5, a = 0.5, k = 1 and a 1 by 4 mask, the
// mask scale is 5 by 2.5.
void MapController::FitToScreen() {
    const Camera& camera = _s.view.pCamera();
    const float s = camera.GetOrthographicSize(), a = camera.GetAspect();
    const float k = _s.view.pRoot().GetLocalScale().x;
    const Vec2 background = _s.view.pBackgroundSpriteSize();
    const float uniform = 2 * s / background.y / k;
    _s.view.SetBackgroundScale({uniform, uniform, 1});
    const Vec2 mask = _s.view.pMaskSpriteSize();
    _s.view.SetMaskScale({2 * s * a / mask.x / k, 2 * s / mask.y / k, 1});
}

void MapController::DisableInput() {
    _s.input.Enable(false);
    // A drag or a glide under way stops where it is: the map does not move under a popup.
    _s.input.Reset();
    _s.camera.MoveDistance(0, false);
}

void MapController::EnableInput() { _s.input.Enable(true); }

void MapController::Tick() {
    // Input ticks first so the camera gets this frame's movement.
    _s.input.Tick();
    if (_s.input.pIsHolding()) _s.camera.MoveDistance(_s.input.pMovingWorldOffsetY(), _s.input.pIsFlick());
    // Reset once the flick has been handed over, so the same one is not passed on again next
    // frame.
    if (_s.input.pIsFlick()) _s.input.Reset();
    _s.camera.Tick();
    _s.generator.Tick();
    // Read after the camera has moved, so the background and mask do not trail it by a frame.
    const Vec3 at = _s.view.pCameraTransform().GetPosition();
    _s.view.pBackgroundTransform().SetPosition({at.x, at.y, 0});
    _s.view.pMaskTransform().SetPosition({at.x, at.y, 0});
}

void MapController::Dispose() {
    _s.input.Enable(false);
    // The ids are empty until Initialize has run. The listeners and subscriptions capture this, so
    // they have to go before the controller does.
    if (_levelListener) _s.view.pCurrentLevelButton().RemoveListener(*_levelListener);
    if (_settingListener) _s.view.pSettingButton().RemoveListener(*_settingListener);
    for (Subscription& subscription : _subscriptions) _s.signals.Unsubscribe(subscription);
    _subscriptions.clear();
}

void MapController::CurrentLevelAction() { _s.signals.Fire(PopupLevel_Show{.selectedLevel = CurrentLevel()}); }

// Leaves input alone; InGameSettingPopup_Show switches it off.
void MapController::SettingAction() { _s.signals.Fire(MapSettingPressed{}); }

}  // namespace Tolva::Glimmer
