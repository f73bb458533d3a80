#include "composition/AdsInstaller.h"

#include <cmath>
#include <utility>

#include "platform/app/AppSignals.h"
#include "platform/app/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/time/WallClock.h"
#include "play/Constants.h"
#include "services/ads/AdPrefsKeys.h"
#include "services/ads/AdSignals.h"
#include "services/ads/AdView.h"
#include "services/ads/GUIAdsLoading.h"
#include "services/ads/SimulatedAdScreen.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

void InstallAds(Container& project, Scene& projectScene, const SimulatedAdNetworksSettings& networks, uint64_t seed) {
    AdView& view = projectScene.CreateObject("AdView").AddComponent<AdView>();
    project.Bind<AdView>().FromInstance(view);

    project.Bind<SimulatedAdNetworks>()
        .FromFactory([networks, seed](Container& c) {
            return std::make_unique<SimulatedAdNetworks>(networks, AdManagerSettings::Defaults(), seed,
                                                         c.Resolve<FrameTime>(), c.Resolve<IReachability>(),
                                                         &c.Resolve<SignalBus>());
        })
        .WithLifecycle();
    project.Bind<SimulatedAdScreen>().FromFactory([](Container& c) {
        SimulatedAdNetworks& sims = c.Resolve<SimulatedAdNetworks>();
        SceneManager* scenes = c.HasBinding<SceneManager>() ? &c.Resolve<SceneManager>() : nullptr;
        auto screen = std::make_unique<SimulatedAdScreen>(c.Resolve<AdView>().gameObject(), sims, scenes);
        sims.SetPresenter(screen.get());
        return screen;
    });

    project.Bind<AdManager>()
        .FromFactory([](Container& c) {
            SimulatedAdNetworks& sims = c.Resolve<SimulatedAdNetworks>();
            c.Resolve<SimulatedAdScreen>();  // the networks draw from the start
            AdManager::Services services{c.Resolve<SignalBus>(), c.Resolve<IPreferences>(), c.Resolve<FrameTime>(),
                                         c.Resolve<IWallClock>(), c.Resolve<IReachability>()};
            return std::make_unique<AdManager>(c.Resolve<AdView>(), AdManagerSettings::Defaults(), services,
                                               [&sims](AdProvider provider) { return sims.CreateAdapter(provider); });
        })
        .As<IAdManager>()
        .As<IApplicationFocusHandler>()
        .WithLifecycle();

    project.Bind<GUIAdsLoading>().FromFactory([&projectScene](Container& c) {
        SceneManager* scenes = c.HasBinding<SceneManager>() ? &c.Resolve<SceneManager>() : nullptr;
        return std::make_unique<GUIAdsLoading>(projectScene, c.Resolve<SignalBus>(), c.Resolve<TweenManager>(), scenes);
    });

    project.Bind<AdFocusForwarding>()
        .FromFactory([](Container& c) {
            return std::make_unique<AdFocusForwarding>(c.Resolve<SignalBus>(), c.Resolve<IApplicationFocusHandler>());
        })
        .WithLifecycle();
    project.Bind<AdStartUp>()
        .FromFactory([](Container& c) {
            const RemoteController* remote = c.HasBinding<RemoteController>() ? &c.Resolve<RemoteController>() : nullptr;
            return std::make_unique<AdStartUp>(c.Resolve<AdManager>(), remote, c.Resolve<IPreferences>(),
                                               c.Resolve<FrameTime>());
        })
        .WithLifecycle();
}

void AdFocusForwarding::Initialize() {
    _subscription = _signalBus.Subscribe<ApplicationFocusChanged>([this](const ApplicationFocusChanged& change) {
        if (change.hasFocus)
            _handler.OnGainedFocus();
        else
            _handler.OnLostFocus();
    });
}

void AdStartUp::Initialize() { _openedGames = _prefs.GetInt(Constants::PREFS_OPENED_GAME_COUNT, 0); }

void AdStartUp::Tick() {
    if (_done) return;
    const double limit = _prefs.GetFloat(RemoteController::PREFS_LOADING_TIME, 8.0f);
    const double now = _time.pRealtimeSinceStartup();
    if (!(_remote && _remote->pFetchFinished()) && now <= limit) return;
    _done = true;
    _ads.ApplyRemoteData();
    const double delay = _openedGames <= 0 ? AdManager::DELAY_SHOWING_BANNER_ON_FIRST_TIME - now
                                           : _prefs.GetInt(AdPrefs::BANNER_START_GAME_DELAY_TIME, 5);
    Log::InfoF("The first banner is due in {0} s", std::round(delay * 10) / 10);
    _ads.RequestBannerWithDelay(static_cast<float>(delay));
}

}  // namespace Tolva::Glimmer
