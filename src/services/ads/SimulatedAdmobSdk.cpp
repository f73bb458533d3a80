/*
 * Turns each call on an ad object into one on the shared network, and the network's callbacks into
 * that object's own events. An object is created for a unit, loaded, then shown; a show without a
 * load does nothing and reports nothing. Interstitials and rewarded ads use up their load when
 * shown, while a banner can be hidden and shown again on the same one.
 */
#include "services/ads/SimulatedAdmobSdk.h"

namespace Tolva::Glimmer {


// done is called on failure too: both adapters are then listed as not ready, and the error text is
// dropped.
void SimulatedAdmobSdk::Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) {
    _network.Initialize([done = std::move(done)](bool ok, const std::string&) {
        const std::vector<AdapterStatus> statuses = {{"GADMobileAds", ok}, {"GADMediationAdapterTest", ok}};
        done(statuses);
    });
}

std::shared_ptr<SimulatedAdmobSdk::BannerView> SimulatedAdmobSdk::CreateBannerView(const std::string& unitId,
                                                                                   AdSize size, AdPosition position) {
    return std::make_shared<BannerView>(_network, unitId, size, position);
}

std::shared_ptr<SimulatedAdmobSdk::InterstitialAd> SimulatedAdmobSdk::CreateInterstitialAd(const std::string& unitId) {
    return std::make_shared<InterstitialAd>(_network, unitId);
}

std::shared_ptr<SimulatedAdmobSdk::RewardedAd> SimulatedAdmobSdk::CreateRewardedAd(const std::string& unitId) {
    return std::make_shared<RewardedAd>(_network, unitId);
}

// ---- banner view ----

void SimulatedAdmobSdk::BannerView::LoadAd(const AdRequest& request) {
    // Kept for pLastRequest() alone; the load itself does not use it.
    _request = request;
    LoadAs(SimulatedAdKind::Banner, &Events::loaded, &Events::failed);
}

void SimulatedAdmobSdk::BannerView::Show() {
    if (!pLoadedAndKept()) return;
    SimulatedBannerCallbacks callbacks;
    callbacks.clicked = Reporter(&Events::opened);
    callbacks.returned = Reporter(&Events::closed);
    _shown = true;
    _network.ShowBanner(_unitId, _position == AdPosition::Top, std::move(callbacks));
}

// HideBanner() names no unit, so a view that is not showing must not call it: it could take down
// another view's banner.
void SimulatedAdmobSdk::BannerView::Hide() {
    if (!_shown) return;
    _shown = false;
    _network.HideBanner();
}

void SimulatedAdmobSdk::BannerView::Destroy() {
    Hide();
    Discard();
}

void SimulatedAdmobSdk::BannerView::SetPosition(AdPosition position) {
    _position = position;
    // A hidden banner just remembers the position for its next Show(). One on screen is shown
    // again to move it.
    if (_shown) Show();
}

// ---- interstitial and rewarded ad: an ad is shown once ----

void SimulatedAdmobSdk::InterstitialAd::Show() {
    if (!IsLoaded()) return;
    // Cleared before the network is asked, so a second Show() stops at the check above, even if
    // this one fails. Another LoadAd() is needed.
    _loaded = false;
    SimulatedShowCallbacks callbacks;
    callbacks.opened = Reporter(&Events::opening);
    callbacks.ended = [closed = Reporter(&Events::closed)](SimulatedAdEnd) { closed(); };
    // The SDK has no show-failure event for interstitials: one that cannot show closes at once.
    callbacks.failed = [closed = Reporter(&Events::closed)](const std::string&) { closed(); };
    _network.Show(SimulatedAdKind::Interstitial, _unitId, std::move(callbacks));
}

void SimulatedAdmobSdk::RewardedAd::Show() {
    if (!IsLoaded()) return;
    _loaded = false;
    SimulatedShowCallbacks callbacks;
    callbacks.opened = Reporter(&Events::opening);
    // The reward is an event of its own; closed comes however the ad ended and says nothing about
    // it.
    callbacks.completed = Reporter(&Events::earnedReward);
    callbacks.ended = [closed = Reporter(&Events::closed)](SimulatedAdEnd) { closed(); };
    // A failed show reports failedToShow and not closed, so a listener waiting for the end has to
    // handle both.
    callbacks.failed = ErrorReporter(&Events::failedToShow);
    _network.Show(SimulatedAdKind::RewardedVideo, _unitId, std::move(callbacks));
}

}  // namespace Tolva::Glimmer
