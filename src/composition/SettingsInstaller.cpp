/*
 * Binds the settings panel with its Escape handling, the app-wide notices, the pause button and
 * the hard-level pieces. Both scene entry points go through BindSettingPopup, which pairs a panel
 * with a BackKeyToSettings; they differ in the screen and in whether a pause button is passed
 * along. Services that a scope may lack are tested with HasBinding and replaced by null or
 * silence. The factories keep references and pointers to scene objects, so those objects must
 * outlive the container's use of them.
 */
#include "composition/SettingsInstaller.h"

#include <functional>
#include <memory>

#include "board/BoardView.h"
#include "composition/DeclaredServicesInstaller.h"
#include "contracts/SettingsSignals.h"
#include "platform/app/AppSignals.h"
#include "platform/container/Lifecycle.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/RectTransform.h"
#include "play/GameStateManager.h"
#include "popups/AppPopups.h"
#include "rewards/HardLevelAlert.h"
#include "rewards/HardLevelController.h"
#include "services/ads/AdOverlayCanvas.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// Escape opens and closes the scene's panel: in a level through the pause button (which only
// listens while the player may pause), on the map at once.
class BackKeyToSettings final : public IInitializable, public IDisposable {
public:
    BackKeyToSettings(SignalBus& signals, SettingScreen screen, Button* pauseButton)
        : _signals(signals), _screen(screen), _pauseButton(pauseButton) {}
    void Initialize() override {
        // Three cases: on the map the map record is fired directly; in a level with a button the
        // key acts as a click, leaving the decision to the button; in a level without one, as when
        // InstallSettingPopup is called with InGame, the in-game record is fired directly.
        _subscription = _signals.Subscribe<BackKeyPressed>(std::function<void()>([this] {
            if (_screen == SettingScreen::Map) _signals.Fire(MapSettingPressed{});
            else if (_pauseButton) _pauseButton->Click();
            else _signals.Fire(InGameSettingPressed{});
        }));
    }
    // The handler captures `this`, so it has to leave the bus before the object goes; otherwise
    // the next Escape would call into a destroyed object.
    void Dispose() override { _signals.Unsubscribe(_subscription); }

private:
    SignalBus& _signals;
    SettingScreen _screen;
    // Borrowed from the scene, and null when the panel was installed without a pause button.
    Button* _pauseButton;
    Subscription _subscription;
};

// The game scene's pause button, handed to the board view the states read it from.
struct PauseButton {
    // Only a reference: the button belongs to its game object. Making this record is the moment
    // the board view receives the button's transform.
    Button& button;
};

// The silent controller is a function static, shared by all callers and alive until the program
// ends, so the returned reference does not depend on a container.
ISoundController& SoundOf(Container& c) {
    static NullSoundController silence;
    return c.HasBinding<ISoundController>() ? c.Resolve<ISoundController>() : silence;
}

// Gives each notice type its own binding, all built in the project scene. Sound and ads are passed
// as functions that look again on every call, so a service bound after the notice was made is
// still found. They capture the container by reference, which must therefore outlive the notice.
template <class Popup>
void BindAppPopup(Container& project, Scene& projectScene) {
    project.Bind<Popup>().FromFactory([&projectScene](Container& c) {
        AppPopupServices services{
            .signals = c.Resolve<SignalBus>(),
            .tweens = c.Resolve<TweenManager>(),
            .scenes = c.HasBinding<SceneManager>() ? &c.Resolve<SceneManager>() : nullptr,
            .sound = [&c]() -> ISoundController& { return SoundOf(c); },
            .ads = [&c]() -> IAdManager* { return c.HasBinding<IAdManager>() ? &c.Resolve<IAdManager>() : nullptr; },
        };
        return std::make_unique<Popup>(projectScene, services);
    });
}

void BindSettingPopup(Container& scene, Transform& parent, SettingScreen screen, Button* pauseButton) {
    InstallDeclaredServices(scene);
    scene.Bind<SettingPopup>().FromFactory([&parent, screen](Container& c) {
        SettingPopup::Services services{
            .signals = c.Resolve<SignalBus>(),
            .sound = c.Resolve<ISoundController>(),
            .ads = c.Resolve<IAdManager>(),
            .prefs = c.Resolve<IPreferences>(),
            .tweens = c.Resolve<TweenManager>(),
            .reachability = c.Resolve<IReachability>(),
            .scenes = c.HasBinding<SceneManager>() ? &c.Resolve<SceneManager>() : nullptr,
            .stateManager = [&c]() -> GameStateManager* {
                // Asked at each call and not when the panel is made, so building the panel does
                // not build the game states. A scene without a state manager gets null.
                return c.HasBinding<GameStateManager>() ? &c.Resolve<GameStateManager>() : nullptr;
            },
        };
        return std::make_unique<SettingPopup>(screen, parent, services);
    });
    scene.Bind<BackKeyToSettings>()
        .FromFactory([screen, pauseButton](Container& c) {
            return std::make_unique<BackKeyToSettings>(c.Resolve<SignalBus>(), screen, pauseButton);
        })
        .WithLifecycle();
}

}  // namespace

void InstallSettingsProjectServices(Container& project, Scene& projectScene) {
    project.Bind<HardLevelController>()
        .FromFactory([](Container& c) { return std::make_unique<HardLevelController>(c.Resolve<IPreferences>()); })
        .As<IHardLevelController>()
        .WithLifecycle();
    BindAppPopup<GUIWelcomeBackPopup>(project, projectScene);
    BindAppPopup<GUINoInternetPopup>(project, projectScene);
    BindAppPopup<GUINotAvailableVideoPopup>(project, projectScene);
}

void InstallSettingPopup(Container& scene, Transform& parent, SettingScreen screen) {
    BindSettingPopup(scene, parent, screen, nullptr);
}

void InstallGameSceneSettings(Container& scene, Canvas& hud, Transform& controls, Camera& camera) {
    // Unlike the bound objects, the button is created at once, so the factories below can capture
    // its address. Both anchors sit in the bottom left corner; with a centre at (100, 130) and a
    // size of 132 it covers 34 to 166 across and 64 to 196 up.
    GameObject& pause = AddRect(controls.gameObject(), "Pause Button", {0, 0}, {0, 0},
                                {PauseButtonLayout::LEFT, PauseButtonLayout::BOTTOM},
                                {PauseButtonLayout::SIZE, PauseButtonLayout::SIZE});
    pause.AddComponent<Image>("icon_pause");
    Button& button = pause.AddComponent<Button>();
    Transform* pauseTransform = &pause.transform();
    // The board view is resolved inside the factory so that installing does not force it into
    // being. Capturing `button` by reference is sound after this function returns, because it
    // refers to the component itself and not to the local name.
    scene.Bind<PauseButton>().FromFactory([pauseTransform, &button](Container& c) {
        c.Resolve<BoardView>().SetPauseButton(pauseTransform);
        return std::make_unique<PauseButton>(PauseButton{button});
    });
    // The same button goes to the Escape handler, so key and touch follow one path.
    BindSettingPopup(scene, hud.transform(), SettingScreen::InGame, &button);
    Transform* cameraTransform = &camera.transform();
    scene.Bind<HardLevelAlert>().FromFactory([cameraTransform](Container& c) {
        return std::make_unique<HardLevelAlert>(c.Resolve<Scene>(), cameraTransform, c.Resolve<SignalBus>(),
                                                c.Resolve<TweenManager>());
    });
}

}  // namespace Tolva::Glimmer
