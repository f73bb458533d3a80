/*
 * Runs the loading scene from the first progress bar frame to the load of the next scene. Run
 * waits until ReadyBecause gives a reason or the time limit passes, then applies the remote
 * values, requests the first banner, fills the bar and may show an app-open interstitial. Only
 * after that does it count this start and choose the scene. The ads and remote services and the
 * two callbacks are optional, and a missing one skips its step.
 */
#include "services/shell/LoadingController.h"

#include <cmath>

#include "contracts/Constants.h"
#include "contracts/TransitionSignals.h"
#include "platform/log/Log.h"
#include "platform/tweens/TweenAwait.h"
#include "services/ads/AdManager.h"
#include "services/ads/AdPrefsKeys.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/remote/RemoteController.h"
#include "services/remote/RemoteKeyTable.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

std::optional<std::string> LoadingController::ReadyBecause() const {
    static const std::string ALL_IN = "what it waits for is in";
    if (_s.waitForNothing) return ALL_IN;
    // The fetch comes first: until it is in, even a loaded interstitial does not end the wait.
    if (_s.remote && !_s.remote->pHasFetched()) return std::nullopt;
    if (!_s.ads || _s.ads->FindLoadedInterstitial()) return ALL_IN;
    // The manager's own answer, with the remote configuration in: its rules read what was fetched.
    if (const std::optional<NoInterstitialReason> why = _s.ads->WhyNoInterstitial())
        return std::string("no interstitial can be shown this start: ") + ToText(*why);
    // Nothing is loaded, yet nothing rules an interstitial out, so one may still arrive and the
    // wait goes on.
    return std::nullopt;
}

bool LoadingController::pIsReady() const { return ReadyBecause().has_value(); }

Task<void> LoadingController::Run() {
    _s.frameRate.SetBatterySavingFPS();
    const float limit = ReadStoredRemoteFloat(_s.prefs, RemoteController::PREFS_LOADING_TIME);
    const int opened = _s.prefs.GetInt(Constants::PREFS_OPENED_GAME_COUNT, 0);

    _s.view.SetLoadingProgress(0);
    _s.tweens.FillTo(_s.view.pProgressImage(), 1, limit)
        .SetId(PROGRESS_TWEEN_ID)
        .SetTimeBase(TimeBase::Real)
        .SetEase(Ease::Linear);

    // The scene starts before the project scope: the fetch and the ad networks begin with it.
    co_await NextFrame();
    // The limit counts from startup, not from the start of this wait: with a limit of 10 and a
    // scene that began at 2 s, at most about 8 s remain.
    auto waitOver = [this, limit] { return pIsReady() || _s.time.pRealtimeSinceStartup() > limit; };
    co_await WaitUntil(waitOver);
    _waitEndedAt = _s.time.pRealtimeSinceStartup();
    Log::InfoF("Loading: ready after {0} s ({1})", std::round(_waitEndedAt * 100) / 100,
               ReadyBecause().value_or("the time limit passed"));

    if (_s.ads) _s.ads->ApplyRemoteData();
    if (_s.remote) {
        // Both read what is stored, fetched in this run or an earlier one.
        _s.remote->ApplyLuckyWheelRemoteData();
        _s.remote->ApplyCompleteGiftRemoteData();
    }
    if (_s.applyFeatureRemoteData) _s.applyFeatureRemoteData();

    if (_s.ads) {
        // On the first start the delay also counts from startup, so the time already spent loading
        // is taken off: a constant of 30 and a wait that ended at 8 s would give 22. Later starts
        // use the stored remote value as it is.
        const double delay = opened <= 0 ? AdManager::DELAY_SHOWING_BANNER_ON_FIRST_TIME - _waitEndedAt
                                         : ReadStoredRemoteInt(_s.prefs, AdPrefs::BANNER_START_GAME_DELAY_TIME);
        Log::InfoF("The first banner is due in {0} s", std::round(delay * 10) / 10);
        _s.ads->RequestBannerWithDelay(static_cast<float>(delay));
    }

    // The slow fill may still be running after an early finish; without this, two tweens would
    // drive the same image.
    _s.tweens.KillById(PROGRESS_TWEEN_ID);
    Tween finish = _s.tweens.FillTo(_s.view.pProgressImage(), 1, FINISH_FILL_SECONDS)
                       .SetTimeBase(TimeBase::Real)
                       .SetEase(Ease::Linear);
    co_await WaitForTween(finish);

    co_await ShowOpenAppInterstitial();

    // Must follow the app-open step, which reads this same key: counted earlier, a first start
    // would read 1 there and no longer be held back from the ad.
    _s.prefs.SetInt(Constants::PREFS_OPENED_GAME_COUNT, opened + 1);
    AnalyticsHelper::LogEvent("open_game", {{"total_open", int64_t{opened + 1}}});

    const int next = _s.chooseScene ? _s.chooseScene() : _s.gameScene;
    // Fired ahead of LoadScene so that the overlay covers the change; a scene other than the game
    // scene gets no cover.
    if (next == _s.gameScene) _s.signals.Fire(GUITransition_Showing{"entering game", 0});
    _finished = true;
    _s.scenes.LoadScene(next);
}

Task<void> LoadingController::ShowOpenAppInterstitial() {
    const int opened = _s.prefs.GetInt(Constants::PREFS_OPENED_GAME_COUNT, 0);
    // True only when the ad manager exists, which is what lets the code past the check below use
    // it without asking again.
    const bool loaded = _s.ads && !_s.waitForNothing && _s.ads->IsInterstitialLoaded();
    if (!(ReadStoredRemoteInt(_s.prefs, AdPrefs::CAN_SHOW_FIRST_OPEN_ADS) == 1 && opened > 0 && loaded)) {
        if (_s.ads) Log::InfoF("Can not show first open ads! IsInterstitialLoaded = {0}", loaded);
        co_return;
    }
    Log::Trace("Should be show first open ads");
    _openingNoted = false;
    _s.ads->onOpeningInterstitialAd().Clear();
    // Registered before the show call, so an opening reported during that call is noted too. Clear
    // drops the handlers added earlier.
    _s.ads->onOpeningInterstitialAd().Add([this] { _openingNoted = true; });
    _s.ads->ShowInterstitial(InterstitialType::OpenApp);
    const double giveUpAt = _s.time.pRealtimeSinceStartup() + OPEN_APP_AD_WAIT_SECONDS;
    auto opening = [this, giveUpAt] { return _openingNoted || _s.time.pRealtimeSinceStartup() > giveUpAt; };
    // Waits for the ad to open, not to close. Asked for at 12 s, it is given up once the clock
    // passes 20 s, and loading continues either way.
    co_await WaitUntil(opening);
    if (!_openingNoted) Log::Warning("The app-open interstitial did not open within 8 s; the game goes on without it");
}

}  // namespace Tolva::Glimmer
