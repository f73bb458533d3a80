/*
 * Drives one banner, one interstitial and one rewarded video through the Admob SDK and reports
 * their progress to the manager given to Init. Each request replaces the previous ad object,
 * attaches handlers and then starts loading; the matching show call acts only once that ad is
 * loaded. The handlers reach the adapter's data through one state object, which they hold weakly.
 * Init has to come before the requests, since the handlers call through the stored manager pointer
 * and the requests take their unit ids from the stored settings.
 */
#include "services/ads/AdmobAdapter.h"

#include <atomic>

#include "platform/log/Log.h"
#include "services/ads/AdapterState.h"

namespace Tolva::Glimmer {

using Tolva::Platform::Log;
using Sdk = SimulatedAdmobSdk;

// The adapter holds the only lasting strong reference, so the state ends with it. A handler that
// is already running holds a temporary one through lock(), which can keep the state alive until
// that handler returns.
struct AdmobAdapter::State {
    IAdNetworkEvents* manager = nullptr;
    AdUnitSetting settings;
    std::atomic<bool> initialized{false};
    // Written by event handlers on whatever thread the SDK uses and read by the adapter's own
    // calls, hence atomic.
    std::atomic<bool> bannerLoaded{false};
    std::atomic<bool> interstitialLoaded{false};
    // Main thread only.
    std::shared_ptr<Sdk::BannerView> banner;
    std::shared_ptr<Sdk::InterstitialAd> interstitial;
    std::shared_ptr<Sdk::RewardedAd> rewarded;

    // Also works when there is no banner. The flag is cleared along with the object, so the old
    // load is not counted for the next banner.
    void DestroyBanner() {
        if (banner) banner->Destroy();
        banner.reset();
        bannerLoaded = false;
    }
};

AdmobAdapter::AdmobAdapter(SimulatedAdmobSdk& sdk) : _sdk(sdk), _state(std::make_shared<State>()) {}

AdmobAdapter::~AdmobAdapter() {
    // The state is still held at this point, so the SDK objects get an explicit Destroy before
    // their pointers are released.
    _state->DestroyBanner();
    if (_state->interstitial) _state->interstitial->Destroy();
    if (_state->rewarded) _state->rewarded->Destroy();
}

void AdmobAdapter::Init(IAdNetworkEvents& manager, const AdUnitSetting& settings) {
    _state->manager = &manager;
    _state->settings = settings;
    Log::TraceF("{0} Is Initializing!", TAG);
    // Cleared before the SDK call, so after a repeated Init the adapter reports not ready until
    // the new completion has run on the main thread.
    _state->initialized = false;
    std::weak_ptr<State> weak = _state;
    _sdk.Initialize([weak](const std::vector<Sdk::AdapterStatus>& statuses) {
        auto state = weak.lock();
        if (!state) return;
        // The weak pointer is checked in the callback and again in the queued task, since the
        // adapter may go in between. The statuses are captured by copy because the reference need
        // not outlive this callback.
        state->manager->RunOnMainThread([weak, statuses] {
            auto s = weak.lock();
            if (!s) return;
            for (const Sdk::AdapterStatus& status : statuses)
                Log::Trace("Adapter: " + status.name + (status.ready ? " is initialized." : " not ready."));
            // Set whatever the statuses say: an adapter that is not ready is logged but does not
            // hold initialisation back.
            s->initialized = true;
        });
    });
}

bool AdmobAdapter::pIsInitialized() const { return _state->initialized; }
void AdmobAdapter::SetIsInitialized(bool initialized) { _state->initialized = initialized; }

// ---- banner ----

void AdmobAdapter::RequestBanner(BannerType type, BannerPosition position) {
    State& s = *_state;
    s.DestroyBanner();
    const Sdk::AdSize size =
        type == BannerType::ADAPTIVE_BANNER ? Sdk::AdSize::AnchoredAdaptiveFullWidthPortrait : Sdk::AdSize::Standard;
    s.banner = _sdk.CreateBannerView(s.settings.BannerId, size,
                                     position == BannerPosition::TOP ? Sdk::AdPosition::Top : Sdk::AdPosition::Bottom);
    std::weak_ptr<State> weak = _state;
    Sdk::BannerView::Events events;
    events.loaded = WithState(weak, [](State& st) {
        st.bannerLoaded = true;
        st.manager->HandleBannerAdLoaded();
    });
    events.failed = WithState(weak, [](State& st, const std::string& error) {
        Log::TraceF("{0} Banner failed to load: {1}", TAG, error);
        st.bannerLoaded = false;
        st.manager->HandleBannerAdFailedToLoad();
    });
    // Weak, because the banner is given this handler: a strong pointer would make the banner keep
    // itself alive.
    std::weak_ptr<Sdk::BannerView> view = s.banner;
    events.opened = WithState(weak, [weak, view](State& st) {
        // The player tapped the banner: it goes at once, and the tap counts as a click.
        st.manager->RunOnMainThread([weak, view] {
            auto s2 = weak.lock();
            // A new request may have replaced the tapped banner before this task runs, and the
            // replacement must stay. If the tapped one is already freed, lock() gives null, which
            // cannot equal the current non-null banner.
            if (s2 && s2->banner && s2->banner == view.lock()) s2->DestroyBanner();
        });
        st.manager->HandleBannerAdClicked();
    });
    events.closed = WithState(weak, [](State& st) { st.bannerLoaded = false; });
    // The handlers are attached before loading starts, so that even an immediate result reaches
    // them.
    s.banner->SetEvents(std::move(events));
    s.banner->LoadAd(Sdk::AdRequest{{{"color_bg", "000000"}}});
}

bool AdmobAdapter::IsBannerLoaded() { return _state->bannerLoaded && _state->banner; }

void AdmobAdapter::ShowBanner() {
    if (IsBannerLoaded()) _state->banner->Show();
}

// The banner is destroyed whatever the argument says, so showing one again takes a new
// RequestBanner.
void AdmobAdapter::HideBanner(bool) { _state->DestroyBanner(); }

void AdmobAdapter::SetBannerPosition(BannerPosition position) {
    if (_state->banner)
        _state->banner->SetPosition(position == BannerPosition::TOP ? Sdk::AdPosition::Top : Sdk::AdPosition::Bottom);
}

// ---- interstitial ----

void AdmobAdapter::RequestInterstitial() {
    State& s = *_state;
    if (s.interstitial) s.interstitial->Destroy();
    // The flag described the ad being replaced. Left set, it would let ShowInterstitial act on the
    // new ad before it has loaded.
    s.interstitialLoaded = false;
    s.interstitial = _sdk.CreateInterstitialAd(s.settings.InterstitialId);
    std::weak_ptr<State> weak = _state;
    Sdk::InterstitialAd::Events events;
    events.loaded = WithState(weak, [](State& st) {
        st.interstitialLoaded = true;
        st.manager->HandleInterstitialAdLoaded();
    });
    events.failedToLoad = WithState(weak, [](State& st, const std::string& error) {
        Log::TraceF("{0} Interstitial failed to load: {1}", TAG, error);
        st.interstitialLoaded = false;
        st.manager->HandleInterstitialAdFailedToLoad();
    });
    events.opening = WithState(weak, [](State& st) { st.manager->HandleInterstitialAdOpening(); });
    events.closed = WithState(weak, [](State& st) {
        // One load serves one showing: after the close, another request has to load before
        // IsInterstitialLoaded is true again. The flag is cleared before the manager is called, so
        // a check made from its handler already sees the change.
        st.interstitialLoaded = false;
        st.manager->HandleInterstitialAdClosed();
    });
    s.interstitial->SetEvents(std::move(events));
    s.interstitial->LoadAd(Sdk::AdRequest{});
}

bool AdmobAdapter::IsInterstitialLoaded() { return _state->interstitial && _state->interstitialLoaded; }

void AdmobAdapter::ShowInterstitial() {
    if (IsInterstitialLoaded()) _state->interstitial->Show();
}

// ---- rewarded video ----

void AdmobAdapter::RequestRewardedVideo() {
    State& s = *_state;
    if (s.rewarded) s.rewarded->Destroy();
    s.rewarded = _sdk.CreateRewardedAd(s.settings.RewardedVideoId);
    std::weak_ptr<State> weak = _state;
    Sdk::RewardedAd::Events events;
    events.loaded = WithState(weak, [](State& st) { st.manager->HandleVideoAdLoaded(); });
    events.failedToLoad = WithState(weak, [](State& st, const std::string& error) {
        Log::TraceF("{0} Rewarded video failed to load: {1}", TAG, error);
        st.manager->HandleVideoAdFailedToLoad();
    });
    events.opening = WithState(weak, [](State& st) { st.manager->HandleVideoAdOpening(); });
    events.failedToShow = WithState(weak, [](State& st, const std::string& error) {
        Log::TraceF("{0} Rewarded video failed to show: {1}", TAG, error);
        st.manager->HandleVideoAdFailedToShow();
    });
    events.closed = WithState(weak, [](State& st) { st.manager->HandleVideoAdClosed(); });
    // The reward and the close are separate events and are passed on separately, so a close by
    // itself does not mean that a reward was earned.
    events.earnedReward = WithState(weak, [](State& st) { st.manager->HandleVideoEarnedReward(); });
    s.rewarded->SetEvents(std::move(events));
    s.rewarded->LoadAd(Sdk::AdRequest{});
}

// There is no loaded flag for rewarded videos; the SDK object is asked each time.
bool AdmobAdapter::IsRewardedVideoLoaded() { return _state->rewarded && _state->rewarded->IsLoaded(); }

void AdmobAdapter::ShowRewardedVideo() {
    if (IsRewardedVideoLoaded()) _state->rewarded->Show();
}

}  // namespace Tolva::Glimmer
