#pragma once
// Binds the ads in the project scope, over the simulated ad networks:
//   SimulatedAdNetworks   the three networks and their SDKs (ticked; stopped at the end, before
//                         anything they report to goes), with SimulatedAdScreen drawing their ads
//   AdView                the ads' anchor object, made in the project scene
//   AdManager             also as IAdManager and IApplicationFocusHandler, with lifecycle: the
//                         game's states and popups find it through IAdManager
//   GUIAdsLoading         the ads-loading overlay, in the project scene
// and, until the loading scene and the app's focus handling exist, the stand-ins below. The
// notices the manager opens (welcome back, video not available) are InstallSettingsProjectServices'.
// Call it before the project scope starts, after InstallRemoteAndAnalytics (the start-up stand-in
// waits for the remote configuration) and before the app-start counter (it reads the count the
// run began with), and before any installer that binds ad stand-ins only where nothing is bound.
#include <cstdint>

#include "platform/container/Container.h"
#include "platform/container/Lifecycle.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"
#include "platform/signals/SignalBus.h"
#include "platform/time/FrameTime.h"
#include "services/ads/AdManager.h"
#include "services/ads/SimulatedAdNetworks.h"
#include "services/remote/RemoteController.h"

namespace Tolva::Glimmer {

void InstallAds(Tolva::Platform::Container& project, Tolva::Platform::Scene& projectScene,
                const SimulatedAdNetworksSettings& networks, uint64_t seed);

// Stand-in for the app's focus handler: every ApplicationFocusChanged reaches the ad manager's
// OnGainedFocus / OnLostFocus.
class AdFocusForwarding final : public Tolva::Platform::IInitializable, public Tolva::Platform::IDisposable {
public:
    AdFocusForwarding(Tolva::Platform::SignalBus& signalBus, IApplicationFocusHandler& handler)
        : _signalBus(signalBus), _handler(handler) {}
    void Initialize() override;
    void Dispose() override { _signalBus.Unsubscribe(_subscription); }

private:
    Tolva::Platform::SignalBus& _signalBus;
    IApplicationFocusHandler& _handler;
    Tolva::Platform::Subscription _subscription;
};

// Stand-in for the loading scene's ad steps: once the remote fetch has finished (or after
// "prefs_loading_time" seconds, 8 by default), the ad manager reads its remote condition and the
// first banner is scheduled: 50 s after launch on the very first start, else after
// "prefs_banner_start_game_delay_time" seconds (5 by default).
class AdStartUp final : public Tolva::Platform::IInitializable, public Tolva::Platform::ITickable {
public:
    AdStartUp(AdManager& ads, const RemoteController* remote, Tolva::Platform::IPreferences& prefs,
              const Tolva::Platform::FrameTime& time)
        : _ads(ads), _remote(remote), _prefs(prefs), _time(time) {}
    void Initialize() override;
    void Tick() override;
    bool pDone() const { return _done; }

private:
    AdManager& _ads;
    const RemoteController* _remote;
    Tolva::Platform::IPreferences& _prefs;
    const Tolva::Platform::FrameTime& _time;
    int _openedGames = 0;
    bool _done = false;
};

}  // namespace Tolva::Glimmer
