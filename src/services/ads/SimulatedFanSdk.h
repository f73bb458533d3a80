#pragma once
// The simulated Audience Network SDK, shaped as that SDK is: an initialisation the game asks
// about, and ad objects (banner ad view, interstitial, rewarded video) for a placement, each
// registered with a host object of the game before it shows, valid from its load until it has
// shown, and reporting through its events. Its interstitials and videos also report when their
// activity is destroyed (after a close, or instead of one); a watched video's reward is
// confirmed by the network's server, or not.
//
// Objects are made, loaded, shown and disposed on the main thread; events come on the network's
// thread (by default a worker thread).
#include <functional>
#include <memory>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/random/Random.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/ads/SimulatedSdkEvents.h"

namespace Tolva::Glimmer {

class SimulatedFanSdk {
public:
    // The network's banner sizes: the 50-unit-high one is the one the game uses.
    static constexpr double BANNER_HEIGHT_50 = 50;
    // The screen in the network's units (density-independent points).
    static constexpr double SCREEN_WIDTH = 360;
    static constexpr double SCREEN_HEIGHT = 640;

    // What every ad of the network does: registered with a host object of the game before it
    // shows, and valid from its load until it has shown or is disposed.
    template <class Self, class Events>
    class HostedAd : public SimulatedAdObject<Self, Events> {
    public:
        void Register(Tolva::Platform::GameObject& host) { _host = &host; }
        bool IsValid() const { return this->pLoadedAndKept(); }
        void Dispose() { this->Discard(); }

    protected:
        using SimulatedAdObject<Self, Events>::SimulatedAdObject;
        // Whether the ad may show; one without a host says so.
        bool CanShow(const char* what) {
            if (!IsValid()) return false;
            if (_host) return true;
            Tolva::Platform::Log::ErrorF("Audience Network (simulated): {0} {1} shown without a host object", what,
                                         this->_unitId);
            return false;
        }
        Tolva::Platform::GameObject* _host = nullptr;
    };

    struct BannerEvents {
        std::function<void()> didLoad;
        std::function<void(const std::string&)> didFail;
        std::function<void()> willLogImpression;
        std::function<void()> didClick;
    };
    class AdView : public HostedAd<AdView, BannerEvents> {
    public:
        using Events = BannerEvents;
        AdView(SimulatedAdNetwork& network, std::string placementId, double height)
            : HostedAd(network, std::move(placementId)), _height(height) {}
        void LoadAd() { LoadAs(SimulatedAdKind::Banner, &Events::didLoad, &Events::didFail); }
        double pWidth() const { return SCREEN_WIDTH; }
        double pHeight() const { return _height; }
        // At (x, y) of the network's screen, y down from the top.
        void Show(double x, double y);
        void Dispose();

    private:
        double _height;
        bool _shown = false;
    };

    struct InterstitialEvents {
        std::function<void()> didLoad;
        std::function<void(const std::string&)> didFail;
        std::function<void()> willLogImpression;
        std::function<void()> didClick;
        std::function<void()> didClose;
        std::function<void()> activityDestroyed;
    };
    class InterstitialAd : public HostedAd<InterstitialAd, InterstitialEvents> {
    public:
        using Events = InterstitialEvents;
        InterstitialAd(SimulatedAdNetwork& network, std::string placementId) : HostedAd(network, std::move(placementId)) {}
        void LoadAd() { LoadAs(SimulatedAdKind::Interstitial, &Events::didLoad, &Events::didFail); }
        void Show();
    };

    struct RewardedEvents {
        std::function<void()> didLoad;
        std::function<void(const std::string&)> didFailWithError;
        std::function<void()> willLogImpression;
        std::function<void()> didClick;
        std::function<void()> complete;  // the reward, confirmed by the network's server
        std::function<void()> didFail;   // not confirmed, or no answer from the server
        std::function<void()> didClose;
        std::function<void()> activityDestroyed;
    };
    class RewardedVideoAd : public HostedAd<RewardedVideoAd, RewardedEvents> {
    public:
        using Events = RewardedEvents;
        RewardedVideoAd(SimulatedAdNetwork& network, std::string placementId, bool rewardConfirmed)
            : HostedAd(network, std::move(placementId)), _rewardConfirmed(rewardConfirmed) {}
        void LoadAd() { LoadAs(SimulatedAdKind::RewardedVideo, &Events::didLoad, &Events::didFailWithError); }
        void Show();

    private:
        bool _rewardConfirmed;
    };

    SimulatedFanSdk(SimulatedAdNetwork& network, uint64_t seed) : _network(network), _random(seed) {}

    void Initialize();
    bool IsInitialized() const { return _network.pIsInitialized(); }
    std::shared_ptr<AdView> CreateAdView(const std::string& placementId, double height);
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& placementId);
    // Whether the server will confirm this video's reward is drawn when it is made.
    std::shared_ptr<RewardedVideoAd> CreateRewardedVideoAd(const std::string& placementId);
    SimulatedAdNetwork& pNetwork() { return _network; }

private:
    SimulatedAdNetwork& _network;
    Tolva::Platform::Random _random;
    bool _initializeAsked = false;
};

}  // namespace Tolva::Glimmer
