/*
 * Maps the placement-based ad objects onto the shared network and its callbacks onto their events.
 * Full-screen ads are spent by one show, and their end is reported as a close followed by the
 * activity's destruction, or as the destruction alone. For a rewarded video, whether the reward
 * will be confirmed is settled when the object is created, long before the player watches it.
 */
#include "services/ads/SimulatedFanSdk.h"

#include "platform/log/Log.h"

namespace Tolva::Glimmer {

using Tolva::Platform::Log;

void SimulatedFanSdk::Initialize() {
    if (_initializeAsked) return;
    // Set before the outcome is known and not reset, so a failed initialisation is logged once and
    // later calls do not retry.
    _initializeAsked = true;
    _network.Initialize([](bool ok, const std::string& error) {
        if (!ok) Log::ErrorF("Audience Network (simulated) failed to initialise: {0}", error);
    });
}

std::shared_ptr<SimulatedFanSdk::AdView> SimulatedFanSdk::CreateAdView(const std::string& placementId, double height) {
    return std::make_shared<AdView>(_network, placementId, height);
}

std::shared_ptr<SimulatedFanSdk::InterstitialAd> SimulatedFanSdk::CreateInterstitialAd(const std::string& placementId) {
    return std::make_shared<InterstitialAd>(_network, placementId);
}

std::shared_ptr<SimulatedFanSdk::RewardedVideoAd> SimulatedFanSdk::CreateRewardedVideoAd(const std::string& placementId) {
    // Drawn once per object, so an ad keeps its answer however late it is shown. A rewardConfirm
    // of 0 makes every watched video end in didFail.
    const bool confirmed = _random.Chance(static_cast<float>(_network.pSettings().rewardConfirm));
    return std::make_shared<RewardedVideoAd>(_network, placementId, confirmed);
}

// ---- banner ----

void SimulatedFanSdk::AdView::Show(double, double y) {
    if (!CanShow("banner")) return;
    SimulatedBannerCallbacks callbacks;
    callbacks.clicked = Reporter(&Events::didClick);
    _shown = true;
    // The banner goes to the top when its centre is in the upper half: y = 0 with height 50 has
    // its centre at 25. A centre exactly on the middle counts as bottom. The x argument is
    // ignored.
    _network.ShowBanner(_unitId, y + _height / 2 < SCREEN_HEIGHT / 2, std::move(callbacks));
    _events.Fire(&Events::willLogImpression);
}

void SimulatedFanSdk::AdView::Dispose() {
    // The network's hide names no placement, so it is called only if this view put its banner up.
    if (_shown) _network.HideBanner();
    _shown = false;
    Discard();
}

// ---- interstitial and rewarded video: an ad is shown once; its activity goes away after a
// close too, and a game ignores that one ----

void SimulatedFanSdk::InterstitialAd::Show() {
    if (!CanShow("interstitial")) {
        // A valid ad that may not be shown reports why; an invalid one is refused without an
        // event.
        if (IsValid()) _events.Fire(&Events::didFail, std::string("the ad was not registered with a host object"));
        return;
    }
    _loaded = false;
    SimulatedShowCallbacks callbacks;
    callbacks.opened = Reporter(&Events::willLogImpression);
    callbacks.clicked = Reporter(&Events::didClick);
    callbacks.ended = [close = Reporter(&Events::didClose), destroyed = Reporter(&Events::activityDestroyed)](
                          SimulatedAdEnd end) {
        // activityDestroyed comes in both cases, after didClose if there is one. A listener tells
        // a lost ad by the missing didClose.
        if (end != SimulatedAdEnd::ActivityDestroyed) close();
        destroyed();
    };
    callbacks.failed = ErrorReporter(&Events::didFail);
    _network.Show(SimulatedAdKind::Interstitial, _unitId, std::move(callbacks));
}

void SimulatedFanSdk::RewardedVideoAd::Show() {
    if (!CanShow("rewarded video")) {
        if (IsValid()) _events.Fire(&Events::didFail);
        return;
    }
    _loaded = false;
    SimulatedShowCallbacks callbacks;
    callbacks.opened = Reporter(&Events::willLogImpression);
    callbacks.clicked = Reporter(&Events::didClick);
    // An unconfirmed reward arrives as didFail although the video played through. The same event,
    // which carries no text, also stands for a show that was refused or failed.
    callbacks.completed = _rewardConfirmed ? Reporter(&Events::complete) : Reporter(&Events::didFail);
    callbacks.ended = [close = Reporter(&Events::didClose), destroyed = Reporter(&Events::activityDestroyed)](
                          SimulatedAdEnd end) {
        if (end != SimulatedAdEnd::ActivityDestroyed) close();
        destroyed();
    };
    callbacks.failed = [didFail = Reporter(&Events::didFail)](const std::string&) { didFail(); };
    _network.Show(SimulatedAdKind::RewardedVideo, _unitId, std::move(callbacks));
}

}  // namespace Tolva::Glimmer
