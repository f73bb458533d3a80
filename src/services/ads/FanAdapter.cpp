/*
 * Turns the ad manager's requests into Audience Network SDK objects and the SDK's events into
 * calls on the manager. Each request creates an ad, registers it with the ad view's object,
 * attaches its handlers and then starts the load. Handlers update atomic flags and call the
 * manager directly on the thread they arrive on, while work on the ad objects is posted to the
 * main thread. Init has to come before any request, because it stores the manager and the unit ids
 * that requests use.
 */
#include "services/ads/FanAdapter.h"

#include <atomic>

#include "platform/log/Log.h"
#include "services/ads/AdapterState.h"
#include "services/ads/AdView.h"

namespace Tolva::Glimmer {

using Tolva::Platform::Log;
using Sdk = SimulatedFanSdk;

// The flags are atomic because SDK events may write them on one thread while the main thread reads
// them. The ad pointers have no such protection.
struct FanAdapter::State {
    IAdNetworkEvents* manager = nullptr;
    AdUnitSetting settings;
    std::atomic<bool> bannerLoaded{false};
    std::atomic<bool> interstitialLoaded{false};
    std::atomic<bool> rewardedVideoLoaded{false};
    std::atomic<bool> interstitialClosed{false};
    std::atomic<bool> rewardedVideoClosed{false};
    std::atomic<bool> rewarded{false};
    // Main thread only.
    std::shared_ptr<Sdk::AdView> banner;
    std::shared_ptr<Sdk::InterstitialAd> interstitial;
    std::shared_ptr<Sdk::RewardedVideoAd> rewardedVideo;

    void DisposeBanner() {
        if (banner) banner->Dispose();
        banner.reset();
        // Cleared along with the object, so that the next banner does not count as loaded on the
        // strength of the previous one's flag.
        bannerLoaded = false;
    }
    bool BannerReady() const { return banner && bannerLoaded && banner->IsValid(); }
    void ShowBanner() {
        if (!BannerReady()) return;
        // Centres the banner against the bottom edge: on a screen 1080 wide, a banner 320 wide
        // starts at x = (1080 - 320) / 2 = 380.
        banner->Show((Sdk::SCREEN_WIDTH - banner->pWidth()) / 2, Sdk::SCREEN_HEIGHT - Sdk::BANNER_HEIGHT_50);
    }
};

namespace {

// Runs `work` on the state, on the main thread, while the adapter exists.
template <class Work>
void OnMainThread(FanAdapter::State& state, const std::weak_ptr<FanAdapter::State>& weak, Work work) {
    // The posted task holds only the weak pointer, so a waiting task does not prolong the state's
    // life; if the adapter goes first, the task does nothing.
    state.manager->RunOnMainThread([weak, work] {
        if (auto s = weak.lock()) work(*s);
    });
}

}  // namespace

FanAdapter::FanAdapter(SimulatedFanSdk& sdk) : _sdk(sdk), _state(std::make_shared<State>()) {}

// Disposes the ads while `_state` still exists; the member is released after this body.
FanAdapter::~FanAdapter() { Dispose(); }

void FanAdapter::Init(IAdNetworkEvents& manager, const AdUnitSetting& settings) {
    // Only the address is kept, so the manager has to outlive the events and requests that use it.
    _state->manager = &manager;
    _state->settings = settings;
    Log::TraceF("{0} Is Initializing!", TAG);
    _sdk.Initialize();
    _state->bannerLoaded = false;
    _state->interstitialLoaded = false;
    _state->rewardedVideoLoaded = false;
    _state->interstitialClosed = false;
    _state->rewardedVideoClosed = false;
    _state->rewarded = false;
}

bool FanAdapter::pIsInitialized() const { return _sdk.IsInitialized(); }

// ---- banner ----

void FanAdapter::RequestBanner(BannerType, BannerPosition) {
    State& s = *_state;
    // The old banner goes before its replacement is created, so the state never owns two.
    s.DisposeBanner();
    s.banner = _sdk.CreateAdView(s.settings.BannerId, Sdk::BANNER_HEIGHT_50);
    s.banner->Register(s.manager->pView().gameObject());
    // The state owns the banner and the banner receives these handlers; a strong pointer captured
    // here could tie the two into a ring that is never freed.
    std::weak_ptr<State> weak = _state;
    Sdk::AdView::Events events;
    events.didLoad = WithState(weak, [weak](State& st) {
        // Set before the show is posted, because ShowBanner does nothing until BannerReady sees
        // it. If the banner is hidden before the posted task runs, that same check stops the show.
        st.bannerLoaded = true;
        OnMainThread(st, weak, [](State& main) { main.ShowBanner(); });
        st.manager->HandleBannerAdLoaded();
    });
    events.didFail = WithState(weak, [](State& st, const std::string& error) {
        Log::WarningF("{0} Banner failed to load with: {1}", TAG, error);
        st.bannerLoaded = false;
        st.manager->HandleBannerAdFailedToLoad();
    });
    events.willLogImpression = [] { Log::TraceF("{0} Banner ad logged impression.", TAG); };
    events.didClick = WithState(weak, [](State& st) { st.manager->HandleBannerAdClicked(); });
    // Handlers go in before LoadAd, so a result that comes back at once still finds them.
    s.banner->SetEvents(std::move(events));
    s.banner->LoadAd();
}

bool FanAdapter::IsBannerLoaded() { return _state->BannerReady(); }
void FanAdapter::ShowBanner() { _state->ShowBanner(); }
// The argument makes no difference: hiding disposes the banner, and showing one again takes a new
// RequestBanner.
void FanAdapter::HideBanner(bool) { _state->DisposeBanner(); }

// ---- interstitial ----

void FanAdapter::RequestInterstitial() {
    State& s = *_state;
    if (s.interstitial) s.interstitial->Dispose();
    s.interstitial = _sdk.CreateInterstitialAd(s.settings.InterstitialId);
    s.interstitial->Register(s.manager->pView().gameObject());
    std::weak_ptr<State> weak = _state;
    Sdk::InterstitialAd::Events events;
    events.didLoad = WithState(weak, [](State& st) {
        st.interstitialLoaded = true;
        // A new load starts a new close cycle; a flag left over from the previous ad would make
        // activityDestroyed ignore this one.
        st.interstitialClosed = false;
        st.manager->HandleInterstitialAdLoaded();
    });
    events.didFail = WithState(weak, [](State& st, const std::string& error) {
        Log::WarningF("{0} Interstitial ad failed to load with error: {1}", TAG, error);
        st.interstitialLoaded = false;
        st.interstitialClosed = false;
        st.manager->HandleInterstitialAdFailedToLoad();
    });
    // The logged impression is what the manager is told as the ad opening.
    events.willLogImpression = WithState(weak, [](State& st) { st.manager->HandleInterstitialAdOpening(); });
    events.didClick = WithState(weak, [](State& st) { st.manager->HandleInterstitialAdClicked(); });
    // Weak, since the handler is stored with this same ad and a strong pointer would keep the ad
    // alive through itself.
    std::weak_ptr<Sdk::InterstitialAd> ad = s.interstitial;
    events.didClose = WithState(weak, [weak, ad](State& st) {
        // Set before anything else, so that an activityDestroyed following the close returns early
        // and the manager hears of one close, not two.
        st.interstitialClosed = true;
        // This ad, not whichever is current when the main thread gets to it.
        OnMainThread(st, weak, [ad](State&) {
            if (auto closed = ad.lock()) closed->Dispose();
        });
        st.interstitialLoaded = false;
        st.manager->HandleInterstitialAdClosed();
    });
    events.activityDestroyed = WithState(weak, [](State& st) {
        if (st.interstitialClosed) return;  // after a close: nothing more to say
        st.interstitialLoaded = false;
        Log::TraceF("{0} Interstitial activity destroyed without being closed first.", TAG);
        Log::Trace("Game should resume.");
        // An activity that ends without a close is reported as a close too, so the manager still
        // learns that the ad is over.
        st.manager->HandleInterstitialAdClosed();
    });
    s.interstitial->SetEvents(std::move(events));
    s.interstitial->LoadAd();
}

bool FanAdapter::IsInterstitialLoaded() {
    const State& s = *_state;
    // The null test comes first because no ad exists before the first request.
    return s.interstitial && s.interstitialLoaded && s.interstitial->IsValid();
}

void FanAdapter::ShowInterstitial() {
    if (IsInterstitialLoaded()) _state->interstitial->Show();
}

// ---- rewarded video ----

void FanAdapter::RequestRewardedVideo() {
    State& s = *_state;
    s.rewarded = false;
    // The old video is let go without a dispose.
    s.rewardedVideo = _sdk.CreateRewardedVideoAd(s.settings.RewardedVideoId);
    s.rewardedVideo->Register(s.manager->pView().gameObject());
    std::weak_ptr<State> weak = _state;
    Sdk::RewardedVideoAd::Events events;
    events.didLoad = WithState(weak, [](State& st) {
        st.rewardedVideoLoaded = true;
        st.rewardedVideoClosed = false;
        st.manager->HandleVideoAdLoaded();
    });
    events.didFailWithError = WithState(weak, [](State& st, const std::string& error) {
        Log::WarningF("{0} RewardedVideo ad failed to load with error: {1}", TAG, error);
        st.rewardedVideoLoaded = false;
        st.rewardedVideoClosed = false;
        st.manager->HandleVideoAdFailedToLoad();
    });
    events.willLogImpression = WithState(weak, [](State& st) { st.manager->HandleVideoAdOpening(); });
    events.didClick = [] { Log::TraceF("{0} Rewarded video ad clicked.", TAG); };
    events.complete = WithState(weak, [](State& st) {
        st.rewarded = true;
        // A finished video no longer counts as loaded. The reward is reported here and not at the
        // close, so a video watched to its end gives HandleVideoEarnedReward from this event and
        // HandleVideoAdClosed from didClose.
        st.rewardedVideoLoaded = false;
        st.manager->HandleVideoEarnedReward();
    });
    // This event is a failure to show; a failure to load arrives through didFailWithError.
    events.didFail = WithState(weak, [](State& st) {
        st.rewarded = false;
        st.rewardedVideoLoaded = false;
        st.manager->HandleVideoAdFailedToShow();
    });
    std::weak_ptr<Sdk::RewardedVideoAd> ad = s.rewardedVideo;
    events.didClose = WithState(weak, [weak, ad](State& st) {
        st.rewardedVideoLoaded = false;
        st.rewardedVideoClosed = true;
        OnMainThread(st, weak, [ad](State&) {
            // If a new request has already replaced this video and nothing else holds it, the lock
            // fails and there is nothing left to dispose.
            if (auto closed = ad.lock()) closed->Dispose();
        });
        st.manager->HandleVideoAdClosed();
    });
    events.activityDestroyed = WithState(weak, [](State& st) {
        if (st.rewardedVideoClosed) return;
        st.rewardedVideoLoaded = false;
        Log::TraceF("{0} Rewarded video activity destroyed without being closed first.", TAG);
        Log::Trace("Game should resume. User should not get a reward.");
        // Only the close is reported, so this path by itself grants no reward.
        st.manager->HandleVideoAdClosed();
    });
    s.rewardedVideo->SetEvents(std::move(events));
    s.rewardedVideo->LoadAd();
}

bool FanAdapter::IsRewardedVideoLoaded() {
    const State& s = *_state;
    return s.rewardedVideo && s.rewardedVideoLoaded && s.rewardedVideo->IsValid();
}

void FanAdapter::ShowRewardedVideo() {
    // Without a ready video the call does nothing and tells the manager nothing.
    if (IsRewardedVideoLoaded()) _state->rewardedVideo->Show();
}

void FanAdapter::Dispose() {
    State& s = *_state;
    // The banner is also released here, while the other two ads stay owned by the state until a
    // new request replaces them or the state ends.
    s.DisposeBanner();
    if (s.interstitial) s.interstitial->Dispose();
    if (s.rewardedVideo) s.rewardedVideo->Dispose();
}

}  // namespace Tolva::Glimmer
