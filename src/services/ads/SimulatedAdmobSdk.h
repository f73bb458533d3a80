#pragma once
// The simulated Admob SDK, shaped as that SDK is: an initialisation with a completion that lists
// the mediation adapters, and one object per ad (banner view, interstitial, rewarded ad) that is
// created for an ad unit, loaded with a request, and reports through its events.
//
// Objects are made, loaded, shown and destroyed on the main thread; their events come on the
// network's thread. An object that is destroyed reports nothing more.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/ads/SimulatedAdNetwork.h"
#include "services/ads/SimulatedSdkEvents.h"

namespace Tolva::Glimmer {

class SimulatedAdmobSdk {
public:
    struct AdapterStatus {
        std::string name;
        bool ready = false;
    };
    enum class AdSize { AnchoredAdaptiveFullWidthPortrait, Standard };
    enum class AdPosition { Top, Bottom };
    struct AdRequest {
        std::vector<std::pair<std::string, std::string>> extras;
    };

    struct BannerEvents {
        std::function<void()> loaded;
        std::function<void(const std::string&)> failed;
        std::function<void()> opened;  // the player tapped it
        std::function<void()> closed;  // the player came back from what it opened
    };
    class BannerView : public SimulatedAdObject<BannerView, BannerEvents> {
    public:
        using Events = BannerEvents;
        BannerView(SimulatedAdNetwork& network, std::string unitId, AdSize size, AdPosition position)
            : SimulatedAdObject(network, std::move(unitId)), _size(size), _position(position) {}
        void LoadAd(const AdRequest& request);
        void Show();
        void Hide();
        void Destroy();
        void SetPosition(AdPosition position);
        AdSize pSize() const { return _size; }
        AdPosition pPosition() const { return _position; }
        const AdRequest& pLastRequest() const { return _request; }

    private:
        AdSize _size;
        AdPosition _position;
        AdRequest _request;
        bool _shown = false;
    };

    struct InterstitialEvents {
        std::function<void()> loaded;
        std::function<void(const std::string&)> failedToLoad;
        std::function<void()> opening;
        std::function<void()> closed;
    };
    class InterstitialAd : public SimulatedAdObject<InterstitialAd, InterstitialEvents> {
    public:
        using Events = InterstitialEvents;
        InterstitialAd(SimulatedAdNetwork& network, std::string unitId) : SimulatedAdObject(network, std::move(unitId)) {}
        void LoadAd(const AdRequest&) { LoadAs(SimulatedAdKind::Interstitial, &Events::loaded, &Events::failedToLoad); }
        bool IsLoaded() const { return pLoadedAndKept(); }
        void Show();
        void Destroy() { Discard(); }
    };

    struct RewardedEvents {
        std::function<void()> loaded;
        std::function<void(const std::string&)> failedToLoad;
        std::function<void()> opening;
        std::function<void(const std::string&)> failedToShow;
        std::function<void()> closed;
        std::function<void()> earnedReward;
    };
    class RewardedAd : public SimulatedAdObject<RewardedAd, RewardedEvents> {
    public:
        using Events = RewardedEvents;
        RewardedAd(SimulatedAdNetwork& network, std::string unitId) : SimulatedAdObject(network, std::move(unitId)) {}
        void LoadAd(const AdRequest&) { LoadAs(SimulatedAdKind::RewardedVideo, &Events::loaded, &Events::failedToLoad); }
        bool IsLoaded() const { return pLoadedAndKept(); }
        void Show();
        void Destroy() { Discard(); }
    };

    explicit SimulatedAdmobSdk(SimulatedAdNetwork& network) : _network(network) {}

    // The two mediation adapters the simulated SDK carries are ready when it is.
    void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done);
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size, AdPosition position);
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId);
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId);
    SimulatedAdNetwork& pNetwork() { return _network; }

private:
    SimulatedAdNetwork& _network;
};

}  // namespace Tolva::Glimmer
