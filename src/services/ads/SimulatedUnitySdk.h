#pragma once
// The simulated Unity Ads SDK, shaped as that SDK is: one SDK object that is initialised with a
// game id and a listener, loads and shows ads by placement id through load and show listeners
// (each callback names its placement), says whether a placement is ready, and keeps one banner
// with its own load and show callbacks.
//
// Calls are made on the main thread; listeners are called on the network's thread. Listeners are
// held weakly: one that has gone is simply not told.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "services/ads/SimulatedAdNetwork.h"

namespace Tolva::Glimmer {

class SimulatedUnitySdk {
public:
    enum class InitializationError { UNKNOWN, INTERNAL_ERROR, INVALID_ARGUMENT, AD_BLOCKER_DETECTED };
    enum class LoadError { UNKNOWN, INITIALIZE_FAILED, INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL, TIMEOUT };
    enum class ShowError { UNKNOWN, NOT_INITIALIZED, NOT_READY, VIDEO_PLAYER_ERROR, INVALID_ARGUMENT, NO_CONNECTION, ALREADY_SHOWING, INTERNAL_ERROR };
    enum class ShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };
    enum class BannerPosition { TOP_CENTER, BOTTOM_CENTER };

    class IInitializationListener {
    public:
        virtual ~IInitializationListener() = default;
        virtual void OnInitializationComplete() = 0;
        virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
    };
    class ILoadListener {
    public:
        virtual ~ILoadListener() = default;
        virtual void OnUnityAdsAdLoaded(const std::string& placementId) = 0;
        virtual void OnUnityAdsFailedToLoad(const std::string& placementId, LoadError error, const std::string& message) = 0;
    };
    class IShowListener {
    public:
        virtual ~IShowListener() = default;
        virtual void OnUnityAdsShowFailure(const std::string& placementId, ShowError error, const std::string& message) = 0;
        virtual void OnUnityAdsShowStart(const std::string& placementId) = 0;
        virtual void OnUnityAdsShowClick(const std::string& placementId) = 0;
        virtual void OnUnityAdsShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
    };

    struct BannerLoadOptions {
        std::function<void()> loadCallback;
        std::function<void(const std::string&)> errorCallback;
    };
    struct BannerOptions {
        std::function<void()> clickCallback;
        std::function<void()> hideCallback;
        std::function<void()> showCallback;
    };

    // The placements the game's dashboard defines, with the kind of ad each serves.
    SimulatedUnitySdk(SimulatedAdNetwork& network, std::map<std::string, SimulatedAdKind> placements)
        : _network(network), _placements(std::move(placements)) {}

    void Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad,
                    std::weak_ptr<IInitializationListener> listener);
    bool IsInitialized() const { return _network.pIsInitialized(); }
    bool pTestMode() const { return _testMode; }
    bool pPerPlacementLoad() const { return _perPlacementLoad; }
    // Loaded and not shown yet.
    bool IsReady(const std::string& placementId) const;
    void Load(const std::string& placementId, std::weak_ptr<ILoadListener> listener);
    void Show(const std::string& placementId, std::weak_ptr<IShowListener> listener);

    void BannerSetPosition(BannerPosition position) { _bannerPosition = position; }
    BannerPosition pBannerPosition() const { return _bannerPosition; }
    void BannerLoad(const std::string& placementId, BannerLoadOptions options);
    bool BannerIsLoaded() const;
    void BannerShow(const std::string& placementId, BannerOptions options);
    // Hides the banner; with destroy it must be loaded again before it shows.
    void BannerHide(bool destroy);

    SimulatedAdNetwork& pNetwork() { return _network; }

private:
    SimulatedAdNetwork& _network;
    const std::map<std::string, SimulatedAdKind> _placements;
    bool _testMode = false;
    bool _perPlacementLoad = false;
    mutable std::mutex _mutex;  // placements and the banner are set by reports on the network's thread
    std::map<std::string, bool> _ready;
    bool _bannerLoaded = false;
    uint64_t _bannerLoads = 0;  // a load answered after a later one (or a destroy) is stale
    BannerOptions _bannerOptions;
    bool _bannerShown = false;
    BannerPosition _bannerPosition = BannerPosition::BOTTOM_CENTER;
};

}  // namespace Tolva::Glimmer
