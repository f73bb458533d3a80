#pragma once
// The three simulated ad networks the game runs on (one per provider), their SDKs, and the
// adapters over them. A project-wide service: ticked every frame (the networks' clocks and
// main-thread reports), stopped at the end of the run before anything they report to goes.
//
// Their behaviour comes from SimulatedAdNetworksSettings, the defaults or the developer option
// `--ads`:
//
//   --ads off                              no network ever initialises: no ads at all
//   --ads fill=0.8,latency=0.5             every network
//   --ads admob.fill=0,fan.thread=main     one network (admob, fan, unity)
//
// Keys: enabled (0/1), init (seconds to initialise), initfail (0/1), fill (0..1), latency
// (seconds), showfail (0..1), interstitial (countdown seconds), video (seconds), autoclose
// (seconds after the countdown, 0 = never), leave (0/1: a click takes the player to the
// advertiser), reward (0..1: the Audience Network server confirms a watched video), destroy
// (0..1: a shown ad ends without a close), thread (main/worker). By default the Audience Network
// reports on a worker thread and the other two on the main thread.
//
// A click that takes the player to the advertiser is what a real one does: the game loses the
// focus (ApplicationFocusChanged false on the signal bus) until the player comes back from the
// advertiser's page (true again), which is when the ad manager counts the click.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/container/Lifecycle.h"
#include "platform/core/Result.h"
#include "platform/signals/SignalBus.h"
#include "services/ads/AdRecords.h"
#include "services/ads/IAdController.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/ads/SimulatedAdmobSdk.h"
#include "services/ads/SimulatedFanSdk.h"
#include "services/ads/SimulatedUnitySdk.h"

namespace Tolva::Glimmer {

struct SimulatedAdNetworksSettings {
    SimulatedAdNetworkSettings admob;
    SimulatedAdNetworkSettings fan;
    SimulatedAdNetworkSettings unity;

    SimulatedAdNetworkSettings& For(AdProvider provider);
    const SimulatedAdNetworkSettings& For(AdProvider provider) const;

    // High fill, sub-second loads; the Audience Network on its worker thread.
    static SimulatedAdNetworksSettings Defaults();
    // The `--ads` text over the defaults: "" (the defaults), "off", or comma-separated
    // [network.]key=value settings. Anything else is an error that names the setting.
    static Tolva::Platform::Result<SimulatedAdNetworksSettings> Parse(std::string_view text);
};

// Where the simulated ads draw, with the advertiser's page a click leads to.
class ISimulatedAdPresenter : public ISimulatedAdScreen {
public:
    virtual void ShowAdvertiserPage(bool shown) = 0;
};

class SimulatedAdNetworks final : public Tolva::Platform::ITickable, public Tolva::Platform::IDisposable {
public:
    SimulatedAdNetworks(SimulatedAdNetworksSettings settings, const AdManagerSettings& units, uint64_t seed,
                        const Tolva::Platform::FrameTime& time, const Tolva::Platform::IReachability& reachability,
                        Tolva::Platform::SignalBus* focusSignals = nullptr);
    ~SimulatedAdNetworks() override;
    SimulatedAdNetworks(const SimulatedAdNetworks&) = delete;
    SimulatedAdNetworks& operator=(const SimulatedAdNetworks&) = delete;

    SimulatedAdNetwork& pNetwork(AdProvider provider);
    SimulatedAdmobSdk& pAdmobSdk() { return _admobSdk; }
    SimulatedFanSdk& pFanSdk() { return _fanSdk; }
    SimulatedUnitySdk& pUnitySdk() { return _unitySdk; }

    // The provider's adapter over its simulated SDK: the ad manager's adapter factory.
    std::unique_ptr<IAdController> CreateAdapter(AdProvider provider);

    // Where the ads draw (nullptr: nowhere; they still open, count down and close).
    void SetPresenter(ISimulatedAdPresenter* presenter);
    // The player is on the advertiser's page a click took them to.
    bool pAtAdvertiser() const { return _atAdvertiser; }
    void ReturnFromAdvertiser();

    void Tick() override;
    // Stops every network: nothing is reported afterwards and the worker thread is joined.
    void Dispose() override;
    // Blocks until the worker thread has run what it was handed (tests).
    bool WaitForWorkers(double seconds);

private:
    void LeaveForAdvertiser();

    SimulatedAdNetwork _admob;
    SimulatedAdNetwork _fan;
    SimulatedAdNetwork _unity;
    SimulatedAdmobSdk _admobSdk;
    SimulatedFanSdk _fanSdk;
    SimulatedUnitySdk _unitySdk;
    Tolva::Platform::SignalBus* _focusSignals;
    ISimulatedAdPresenter* _presenter = nullptr;
    bool _atAdvertiser = false;
    bool _disposed = false;
};

}  // namespace Tolva::Glimmer
