#pragma once
// The settings panel, the pause button, the app notices and the hard levels, put together:
//
//   InstallSettingsProjectServices   project scope: HardLevelController (also IHardLevelController,
//                                    its list read when the scope starts) and the welcome-back,
//                                    no-internet and video-not-available notices in the project scene
//   InstallSettingPopup              a scene's settings panel of either form under a canvas; Escape
//                                    toggles it (in a level by pressing the pause button, so the
//                                    pause follows the button's rules)
//   InstallGameSceneSettings         the game scene: the pause button by the cannon, the in-game
//                                    panel and the hard-level banner
#include "platform/container/Container.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "popups/SettingPopup.h"

namespace Tolva::Glimmer {

// Needs the App's project services (SignalBus, TweenManager, IPreferences, SceneManager). Call it
// before the project scope starts; the sound and ad services are found when the notices need them.
void InstallSettingsProjectServices(Tolva::Platform::Container& project, Tolva::Platform::Scene& projectScene);

// Binds SettingPopup (built when the scope starts) under `parent`, and the stand-ins of the services
// it uses that nothing binds yet. Needs the Scene and the App's project services.
void InstallSettingPopup(Tolva::Platform::Container& scene, Tolva::Platform::Transform& parent, SettingScreen screen);

// The pause button's place: the bottom left corner of the HUD, beside the cannon, where no bubble
// of the board ever is and the boosters (to the cannon's right) are not.
struct PauseButtonLayout {
    static constexpr float SIZE = 132;
    static constexpr float LEFT = 100;    // its centre from the left edge, canvas units
    static constexpr float BOTTOM = 130;  // its centre from the bottom edge
};

// Binds the pause button (also the board view's) under `controls` (the HUD's safe area), the
// in-game SettingPopup and HardLevelAlert (under the main camera). Call it after InstallBoardScene.
void InstallGameSceneSettings(Tolva::Platform::Container& scene, Tolva::Platform::Canvas& hud,
                              Tolva::Platform::Transform& controls, Tolva::Platform::Camera& camera);

}  // namespace Tolva::Glimmer
