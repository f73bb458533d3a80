/*
 * Turns calls by placement id into requests on a shared simulated network, and the network's
 * answers into calls on weakly held listeners or banner callbacks. A full-screen ad goes from a
 * filled load to a ready flag, which the next show uses up. The banner has one loaded flag, which
 * showing leaves set, and a load counter that tells a current answer from a stale one. One mutex
 * guards these flags and the counter, and it is released before a listener or callback runs.
 */
#include "services/ads/SimulatedUnitySdk.h"

namespace Tolva::Glimmer {

void SimulatedUnitySdk::Initialize(const std::string&, bool testMode, bool enablePerPlacementLoad,
                                   std::weak_ptr<IInitializationListener> listener) {
    _testMode = testMode;
    _perPlacementLoad = enablePerPlacementLoad;
    _network.Initialize([listener](bool ok, const std::string& error) {
        auto l = listener.lock();
        if (!l) return;
        if (ok)
            l->OnInitializationComplete();
        else
            l->OnInitializationFailed(InitializationError::INTERNAL_ERROR, error);
    });
}

bool SimulatedUnitySdk::IsReady(const std::string& placementId) const {
    std::lock_guard lock(_mutex);
    auto it = _ready.find(placementId);
    return it != _ready.end() && it->second;
}

void SimulatedUnitySdk::Load(const std::string& placementId, std::weak_ptr<ILoadListener> listener) {
    // The placement map is const, so it is searched without the lock. An unknown id or a banner
    // placement is refused here, as banners load through BannerLoad, and the ready flags stay
    // untouched.
    auto kind = _placements.find(placementId);
    if (kind == _placements.end() || kind->second == SimulatedAdKind::Banner) {
        _network.Post([listener, placementId] {
            if (auto l = listener.lock())
                l->OnUnityAdsFailedToLoad(placementId, LoadError::INVALID_ARGUMENT, "no such placement: " + placementId);
        });
        return;
    }
    {
        // Cleared before the request goes out: the answer comes on another thread, and clearing
        // afterwards could wipe out its fill.
        std::lock_guard lock(_mutex);
        _ready[placementId] = false;
    }
    _network.Load(kind->second, placementId, [this, listener, placementId](bool filled, const std::string& error) {
        // The flag is set before the listener hears of the fill, so a listener that asks IsReady
        // gets true. The lock must end with this block, because IsReady takes the same
        // non-recursive mutex. The placement becomes ready even if the listener has gone.
        if (filled) {
            std::lock_guard lock(_mutex);
            _ready[placementId] = true;
        }
        auto l = listener.lock();
        if (!l) return;
        if (filled)
            l->OnUnityAdsAdLoaded(placementId);
        else
            l->OnUnityAdsFailedToLoad(placementId, error == "no fill" ? LoadError::NO_FILL : LoadError::INTERNAL_ERROR,
                                      error);
    });
}

void SimulatedUnitySdk::Show(const std::string& placementId, std::weak_ptr<IShowListener> listener) {
    auto failure = [this, listener, placementId](ShowError error, std::string message) {
        _network.Post([listener, placementId, error, message] {
            if (auto l = listener.lock()) l->OnUnityAdsShowFailure(placementId, error, message);
        });
    };
    if (!IsInitialized()) return failure(ShowError::NOT_INITIALIZED, "the SDK is not initialised");
    if (!IsReady(placementId)) return failure(ShowError::NOT_READY, "placement " + placementId + " is not ready");
    {
        // One load serves one show: a second Show before a new fill ends in NOT_READY. A flag can
        // be true only for an id that passed the lookup in Load, so the at() below finds its
        // entry.
        std::lock_guard lock(_mutex);
        _ready[placementId] = false;
    }
    // Wraps a listener call as a callback without arguments that supplies the placement and does
    // nothing once the listener has gone.
    auto tell = [listener, placementId](auto call) {
        return [listener, placementId, call] {
            if (auto l = listener.lock()) call(*l, placementId);
        };
    };
    SimulatedShowCallbacks callbacks;
    callbacks.opened = tell([](IShowListener& l, const std::string& p) { l.OnUnityAdsShowStart(p); });
    callbacks.clicked = tell([](IShowListener& l, const std::string& p) { l.OnUnityAdsShowClick(p); });
    callbacks.ended = [listener, placementId](SimulatedAdEnd end) {
        const ShowCompletionState state = end == SimulatedAdEnd::Closed    ? ShowCompletionState::COMPLETED
                                          : end == SimulatedAdEnd::Skipped ? ShowCompletionState::SKIPPED
                                                                           : ShowCompletionState::UNKNOWN;
        if (auto l = listener.lock()) l->OnUnityAdsShowComplete(placementId, state);
    };
    callbacks.failed = [listener, placementId](const std::string& message) {
        if (auto l = listener.lock()) l->OnUnityAdsShowFailure(placementId, ShowError::VIDEO_PLAYER_ERROR, message);
    };
    _network.Show(_placements.at(placementId), placementId, std::move(callbacks));
}

void SimulatedUnitySdk::BannerLoad(const std::string& placementId, BannerLoadOptions options) {
    uint64_t load = 0;
    {
        std::lock_guard lock(_mutex);
        _bannerLoaded = false;
        // Numbers this load. If load 1 is pending when load 2 starts, the answer to load 1 finds
        // the counter at 2 and returns without touching the flag or calling either callback.
        load = ++_bannerLoads;
    }
    _network.Load(SimulatedAdKind::Banner, placementId, [this, load, options](bool filled, const std::string& error) {
        {
            std::lock_guard lock(_mutex);
            if (load != _bannerLoads) return;  // a later load or a destroy came meanwhile
            _bannerLoaded = filled;
        }
        if (filled) {
            if (options.loadCallback) options.loadCallback();
        } else if (options.errorCallback) {
            options.errorCallback(error);
        }
    });
}

bool SimulatedUnitySdk::BannerIsLoaded() const {
    std::lock_guard lock(_mutex);
    return _bannerLoaded;
}

void SimulatedUnitySdk::BannerShow(const std::string& placementId, BannerOptions options) {
    if (!BannerIsLoaded()) return;
    // Kept because the hide callback is needed later, when BannerHide runs.
    _bannerOptions = options;
    _bannerShown = true;
    SimulatedBannerCallbacks callbacks;
    callbacks.clicked = options.clickCallback;
    _network.ShowBanner(placementId, _bannerPosition == BannerPosition::TOP_CENTER, std::move(callbacks));
    if (options.showCallback) _network.Post(options.showCallback);
}

void SimulatedUnitySdk::BannerHide(bool destroy) {
    // Hiding a banner that is not shown posts no hide callback, so a second hide in a row is
    // silent.
    if (_bannerShown) {
        _bannerShown = false;
        _network.HideBanner();
        if (_bannerOptions.hideCallback) _network.Post(_bannerOptions.hideCallback);
    }
    if (destroy) {
        std::lock_guard lock(_mutex);
        _bannerLoaded = false;
        // Moving the counter on makes a load still in flight stale, so its fill cannot bring the
        // destroyed banner back. Without destroy the loaded flag stays, and BannerShow can show
        // the banner again.
        ++_bannerLoads;
    }
}

}  // namespace Tolva::Glimmer
