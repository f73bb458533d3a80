/*
 * Carries out the ad manager's requests for banner, interstitial and rewarded video on the SDK and
 * turns the answers into handler calls. One shared Listener holds the manager pointer, the unit
 * ids and the atomic loaded flags: a request clears its flag, and callbacks on the network's
 * thread set it or clear it again. An ad counts as loaded when both that flag and the SDK say so.
 * Init has to come first, because it fills in the manager and the ids that the other calls and the
 * callbacks use.
 */
#include "services/ads/UnityAdsAdapter.h"

#include <atomic>

#include "platform/log/Log.h"

namespace Tolva::Glimmer {

using Tolva::Platform::Log;
using Sdk = SimulatedUnitySdk;

namespace {
const char* ToText(Sdk::InitializationError error) {
    switch (error) {
        case Sdk::InitializationError::UNKNOWN: return "UNKNOWN";
        case Sdk::InitializationError::INTERNAL_ERROR: return "INTERNAL_ERROR";
        case Sdk::InitializationError::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
        case Sdk::InitializationError::AD_BLOCKER_DETECTED: return "AD_BLOCKER_DETECTED";
    }
    // Reached when the value is none of the named enumerators, so the log line still gets a
    // string.
    return "?";
}
}  // namespace

// The adapter's state and the SDK's three listeners in one object.
class UnityAdsAdapter::Listener final : public Sdk::IInitializationListener,
                                        public Sdk::ILoadListener,
                                        public Sdk::IShowListener {
public:
    // Null until Init sets it, and the callbacks use it without a check, so nothing may be
    // requested before Init.
    IAdNetworkEvents* manager = nullptr;
    AdUnitSetting settings;
    // Atomic because callbacks write these flags on the network's thread while the manager's
    // queries read them on the main thread.
    std::atomic<bool> initialized{false};
    std::atomic<bool> bannerLoaded{false};
    std::atomic<bool> interstitialLoaded{false};
    std::atomic<bool> rewardedVideoLoaded{false};

    // The manager gets no handler call for either outcome; it learns the result by asking
    // pIsInitialized.
    void OnInitializationComplete() override { initialized = true; }
    void OnInitializationFailed(Sdk::InitializationError error, const std::string& message) override {
        Log::ErrorF("{0} OnInitializationFailed with code {1} - {2}", TAG, ToText(error), message);
        initialized = false;
    }

    void OnUnityAdsAdLoaded(const std::string& placementId) override {
        if (placementId == settings.InterstitialId) {
            // The flag is set before the handler runs, so a handler that asks IsInterstitialLoaded
            // at once does not meet the old value.
            interstitialLoaded = true;
            manager->HandleInterstitialAdLoaded();
        } else if (placementId == settings.RewardedVideoId) {
            rewardedVideoLoaded = true;
            manager->HandleVideoAdLoaded();
        }
    }
    void OnUnityAdsFailedToLoad(const std::string& placementId, Sdk::LoadError, const std::string&) override {
        if (placementId == settings.InterstitialId) {
            Log::WarningF("{0} Interstitial failed to Load!", TAG);
            interstitialLoaded = false;
            manager->HandleInterstitialAdFailedToLoad();
        } else if (placementId == settings.RewardedVideoId) {
            Log::WarningF("{0} Rewarded Video failed to Load!", TAG);
            rewardedVideoLoaded = false;
            manager->HandleVideoAdFailedToLoad();
        }
    }

    void OnUnityAdsShowFailure(const std::string& placementId, Sdk::ShowError, const std::string&) override {
        if (placementId == settings.InterstitialId) {
            Log::ErrorF("{0} Interstitial failed to Show!", TAG);
            interstitialLoaded = false;
        } else if (placementId == settings.RewardedVideoId) {
            Log::ErrorF("{0} Rewarded Video failed to Show!", TAG);
            rewardedVideoLoaded = false;
            manager->HandleVideoAdFailedToShow();
            // A failed show is also reported as closed, so the manager gets the same final call as
            // after a video that ran.
            manager->HandleVideoAdClosed();
        }
    }
    void OnUnityAdsShowStart(const std::string& placementId) override {
        if (placementId == settings.InterstitialId) {
            // An ad that has started is used up: the flag stays false until another load succeeds.
            interstitialLoaded = false;
            manager->HandleInterstitialAdOpening();
        } else if (placementId == settings.RewardedVideoId) {
            rewardedVideoLoaded = false;
            manager->HandleVideoAdOpening();
        }
    }
    void OnUnityAdsShowClick(const std::string& placementId) override {
        if (placementId == settings.InterstitialId)
            manager->HandleInterstitialAdClicked();
        else if (placementId == settings.RewardedVideoId)
            Log::TraceF("{0} Rewarded video clicked.", TAG);
    }
    void OnUnityAdsShowComplete(const std::string& placementId, Sdk::ShowCompletionState state) override {
        if (placementId == settings.InterstitialId) {
            interstitialLoaded = false;
            manager->HandleInterstitialAdClosed();
        } else if (placementId == settings.RewardedVideoId) {
            rewardedVideoLoaded = false;
            // The reward first, so the close finds it.
            if (state == Sdk::ShowCompletionState::COMPLETED) manager->HandleVideoEarnedReward();
            // Sent for a skipped video too; only the reward depends on the state.
            manager->HandleVideoAdClosed();
        }
    }
};

UnityAdsAdapter::UnityAdsAdapter(SimulatedUnitySdk& sdk) : _sdk(sdk), _listener(std::make_shared<Listener>()) {}

UnityAdsAdapter::~UnityAdsAdapter() = default;

// The manager, the ids and the cleared flags are in place before Initialize, since the listener
// may be called on another thread from then on; clearing later could wipe out a result that had
// already arrived. Only the manager's address is kept, so it must stay alive as long as callbacks
// can come.
void UnityAdsAdapter::Init(IAdNetworkEvents& manager, const AdUnitSetting& settings) {
    Listener& l = *_listener;
    l.manager = &manager;
    l.settings = settings;
    l.initialized = false;
    l.bannerLoaded = false;
    l.interstitialLoaded = false;
    l.rewardedVideoLoaded = false;
    Log::TraceF("{0} Is Initializing!", TAG);
    _sdk.Initialize(settings.GameId, false, true, _listener);
    _sdk.BannerSetPosition(Sdk::BannerPosition::BOTTOM_CENTER);
}

bool UnityAdsAdapter::pIsInitialized() const { return _listener->initialized; }
void UnityAdsAdapter::SetIsInitialized(bool initialized) { _listener->initialized = initialized; }

void UnityAdsAdapter::RequestBanner(BannerType, BannerPosition) {
    _listener->bannerLoaded = false;
    // The callbacks hold the Listener weakly, so one that comes after the adapter is gone finds
    // nothing to lock and does nothing.
    std::weak_ptr<Listener> weak = _listener;
    Sdk::BannerLoadOptions options;
    options.loadCallback = [weak] {
        if (auto l = weak.lock()) {
            l->bannerLoaded = true;
            l->manager->HandleBannerAdLoaded();
        }
    };
    options.errorCallback = [weak](const std::string&) {
        if (auto l = weak.lock()) {
            Log::WarningF("{0} Banner failed to Load!", TAG);
            l->bannerLoaded = false;
            l->manager->HandleBannerAdFailedToLoad();
        }
    };
    _sdk.BannerLoad(_listener->settings.BannerId, std::move(options));
}

// The adapter's own flag is false from RequestBanner until the answer, so an earlier banner the
// SDK may still report does not count meanwhile.
bool UnityAdsAdapter::IsBannerLoaded() { return _sdk.BannerIsLoaded() && _listener->bannerLoaded; }

void UnityAdsAdapter::ShowBanner() {
    // Asks the SDK itself and not the Listener's flag, which SetIsInitialized can change from
    // outside.
    if (!_sdk.IsInitialized()) return;
    std::weak_ptr<Listener> weak = _listener;
    Sdk::BannerOptions options;
    options.clickCallback = [weak] {
        if (auto l = weak.lock()) l->manager->HandleBannerAdClicked();
    };
    options.hideCallback = [weak] {
        if (auto l = weak.lock()) l->manager->HandleBannerAdClosed();
    };
    options.showCallback = [] { Log::TraceF("{0} Banner shown.", TAG); };
    _sdk.BannerShow(_listener->settings.BannerId, std::move(options));
}

void UnityAdsAdapter::HideBanner(bool destroy) { _sdk.BannerHide(destroy); }

void UnityAdsAdapter::SetBannerPosition(BannerPosition) { _sdk.BannerSetPosition(Sdk::BannerPosition::BOTTOM_CENTER); }

void UnityAdsAdapter::RequestInterstitial() {
    // Cleared before Load, because the answer comes on another thread and a later clear could undo
    // it.
    _listener->interstitialLoaded = false;
    _sdk.Load(_listener->settings.InterstitialId, _listener);
}

bool UnityAdsAdapter::IsInterstitialLoaded() {
    return _sdk.IsReady(_listener->settings.InterstitialId) && _listener->interstitialLoaded;
}

void UnityAdsAdapter::ShowInterstitial() { _sdk.Show(_listener->settings.InterstitialId, _listener); }

void UnityAdsAdapter::RequestRewardedVideo() {
    _listener->rewardedVideoLoaded = false;
    _sdk.Load(_listener->settings.RewardedVideoId, _listener);
}

bool UnityAdsAdapter::IsRewardedVideoLoaded() {
    return _sdk.IsReady(_listener->settings.RewardedVideoId) && _listener->rewardedVideoLoaded;
}

void UnityAdsAdapter::ShowRewardedVideo() { _sdk.Show(_listener->settings.RewardedVideoId, _listener); }

}  // namespace Tolva::Glimmer
