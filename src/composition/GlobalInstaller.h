#pragma once
// The project-wide composition: what lives for the whole run, bound once before the project
// scope starts, and the loading scene that opens every run.
//
//   InstallGlobalSettings   the settings records, each unless one is bound already (a test or a
//                           tool may bind its own first): AdManagerSettings, SoundSettings and
//                           the simulated SafeAreaInset
//   InstallGlobal           in this order: the remote configuration and analytics; the ads
//                           (AdView, the simulated networks, AdManager, the ads-loading overlay);
//                           HardLevelController and the app notices; ApplicationFocusHandler;
//                           FrameRateController; the sound (AudioView, SoundController); the level
//                           loader and the best scores; the "random_background" sprite name; the
//                           transition overlay; then the declared stand-ins of what is not built
//                           yet (booster stocks, star chest, ...), each only where nothing is bound
//   InstallLoadingScene     scene 0: LoadingView and LoadingController
#include <cstdint>
#include <functional>
#include <string>

#include "platform/app/AppSettings.h"
#include "platform/app/SceneManager.h"
#include "platform/backends/Backend.h"
#include "platform/container/Container.h"
#include "platform/scene/Scene.h"
#include "services/ads/SimulatedAdNetworks.h"
#include "services/shell/CanvasSafeArea.h"

namespace Tolva::Glimmer {

void InstallGlobalSettings(Tolva::Platform::Container& project, const SafeAreaInset& safeArea = {});

struct GlobalOptions {
    const Tolva::Platform::AppSettings& settings;
    std::string dataDirectory;
    SimulatedAdNetworksSettings ads;
    uint64_t seed = 0;
};

// Needs the App's project services. Call InstallGlobalSettings first.
void InstallGlobal(Tolva::Platform::Container& project, Tolva::Platform::Scene& projectScene, const GlobalOptions& options);

// ApplicationFocusHandler over every IApplicationFocusHandler bound by then (InstallGlobal's
// step; a developer scene's test binds it after its ads).
void InstallFocusForwarding(Tolva::Platform::Container& project);

// A scene service that switches the frame rate to normal when its scene starts (the map's start
// does; the loading scene left it at the battery-saving rate).
void InstallNormalFrameRateAtStart(Tolva::Platform::Container& scene);

// The screen as the game's canvases fit it: the backend's, with the simulated inset when one is bound.
Tolva::Platform::Screen SafeScreen(Tolva::Platform::Container& c, const Tolva::Platform::IBackend& backend);

// Scene 0. `chooseScene` picks the first real scene once loading is over (ChooseStartScene with
// the command line's --level). A run that records or replays waits on nothing asynchronous.
void InstallLoadingScene(Tolva::Platform::SceneContext& ctx, const Tolva::Platform::IBackend& backend,
                         std::function<int()> chooseScene);

}  // namespace Tolva::Glimmer
