/*
 * Sets up the ad services as container bindings whose factories pull in one another when they run;
 * InstallAds itself makes the AdView object and leaves the rest to them. Resolving AdManager
 * brings up the simulated networks, then the screen, whose factory hands itself to the networks as
 * their presenter, and then the manager, which gets a provider's adapter through a callback. The
 * networks and the manager read their settings through the same helper, so both follow the same
 * bound record or the same defaults.
 */
#include "composition/AdsInstaller.h"

#include <utility>

#include "contracts/AdSignals.h"
#include "platform/app/FrameLoop.h"
#include "platform/app/SceneManager.h"
#include "platform/time/WallClock.h"
#include "services/ads/AdView.h"
#include "services/ads/GUIAdsLoading.h"
#include "services/ads/SimulatedAdScreen.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {
// The bound settings record (the project-wide settings installer's), else the game's defaults.
AdManagerSettings AdSettingsOf(Container& c) {
    // The lookup happens when a factory runs, so settings bound after InstallAds still count if
    // they come before the first resolve.
    return c.HasBinding<AdManagerSettings>() ? c.Resolve<AdManagerSettings>() : AdManagerSettings::Defaults();
}
}  // namespace

void InstallAds(Container& project, Scene& projectScene, const SimulatedAdNetworksSettings& networks, uint64_t seed) {
    AdView& view = projectScene.CreateObject("AdView").AddComponent<AdView>();
    project.Bind<AdView>().FromInstance(view);

    project.Bind<SimulatedAdNetworks>()
        .FromFactory([networks, seed](Container& c) {
            // On a clock that outpaces the wall (headless), a worker thread's reports reach the game
            // at the frames they are due, so the seed fixes the run; in the window, when they come.
            SimulatedAdNetworksSettings settings = networks;
            // Without an IFrameClock this stays false, the same as with a clock that follows wall
            // time.
            const bool onFrameClock = c.HasBinding<IFrameClock>() && !c.Resolve<IFrameClock>().pFollowsWallTime();
            for (AdProvider provider : {AdProvider::Admob, AdProvider::FacebookAudienceNetwork, AdProvider::UnityAds})
                settings.For(provider).workerOnFrameClock = onFrameClock;
            return std::make_unique<SimulatedAdNetworks>(settings, AdSettingsOf(c), seed,
                                                         c.Resolve<FrameTime>(), c.Resolve<IReachability>(),
                                                         &c.Resolve<SignalBus>());
        })
        .WithLifecycle();
    project.Bind<SimulatedAdScreen>().FromFactory([](Container& c) {
        SimulatedAdNetworks& sims = c.Resolve<SimulatedAdNetworks>();
        SceneManager* scenes = c.HasBinding<SceneManager>() ? &c.Resolve<SceneManager>() : nullptr;
        auto screen = std::make_unique<SimulatedAdScreen>(c.Resolve<AdView>().gameObject(), sims, scenes);
        // The networks get a bare pointer while the caller takes ownership; moving the unique_ptr
        // out leaves the screen's address unchanged.
        sims.SetPresenter(screen.get());
        return screen;
    }).As<IBannerArea>();

    project.Bind<AdManager>()
        .FromFactory([](Container& c) {
            SimulatedAdNetworks& sims = c.Resolve<SimulatedAdNetworks>();
            c.Resolve<SimulatedAdScreen>();  // the networks draw from the start
            AdManager::Services services{c.Resolve<SignalBus>(), c.Resolve<IPreferences>(), c.Resolve<FrameTime>(),
                                         c.Resolve<IWallClock>(), c.Resolve<IReachability>()};
            // The callback keeps a reference to the networks, so they must live as long as the
            // manager may call it.
            return std::make_unique<AdManager>(c.Resolve<AdView>(), AdSettingsOf(c), services,
                                               [&sims](AdProvider provider) { return sims.CreateAdapter(provider); });
        })
        .As<IAdManager>()
        .As<IApplicationFocusHandler>()
        .WithLifecycle();

    project.Bind<GUIAdsLoading>().FromFactory([&projectScene](Container& c) {
        SceneManager* scenes = c.HasBinding<SceneManager>() ? &c.Resolve<SceneManager>() : nullptr;
        return std::make_unique<GUIAdsLoading>(projectScene, c.Resolve<SignalBus>(), c.Resolve<TweenManager>(), scenes);
    });
}

}  // namespace Tolva::Glimmer
