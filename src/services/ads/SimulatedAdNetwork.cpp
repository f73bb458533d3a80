/*
 * Plays an ad SDK on the frame clock. Initialize and Load set timers, Show and ShowBanner record
 * what is on screen, and the player's actions click or end it. Outcomes go through Report, which
 * queues them for the main thread, queues them for the worker's next step, or gives them to the
 * worker at once. Tick runs due timers, then the countdown, then the queued reports, so an answer
 * that falls due can go out in the same Tick. Stop ends all of this for good.
 */
#include "services/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

const char* ToText(SimulatedAdKind kind) {
    switch (kind) {
        case SimulatedAdKind::Banner: return "banner";
        case SimulatedAdKind::Interstitial: return "interstitial";
        case SimulatedAdKind::RewardedVideo: return "rewarded video";
    }
    return "ad";
}

SimulatedAdNetwork::SimulatedAdNetwork(std::string name, SimulatedAdNetworkSettings settings, uint64_t seed,
                                       const FrameTime& time, const IReachability& reachability)
    : _name(std::move(name)), _settings(settings), _random(seed), _time(time), _reachability(reachability) {
    // Without the worker setting _worker stays null, which Report and WaitForWorker take to mean
    // the main thread.
    if (_settings.thread == SimulatedCallbackThread::Worker)
        _worker = std::make_unique<BackgroundWorker>("simulated " + _name + " callbacks");
}

SimulatedAdNetwork::~SimulatedAdNetwork() { Stop(); }

// A delay of zero or less still waits for a Tick, and a timer set by a running timer waits for the
// one after.
void SimulatedAdNetwork::After(double seconds, std::function<void()> run) {
    _timers.push_back({Now() + std::max(0.0, seconds), std::move(run)});
}

void SimulatedAdNetwork::Report(std::function<void()> report) {
    if (_stopped) return;
    if (_worker && _settings.workerOnFrameClock) {
        _workerReports.push_back(std::move(report));
    } else if (_worker) {
        _worker->Run([report = std::move(report)](const std::atomic<bool>&) -> BackgroundWorker::Completion {
            report();
            return {};
        });
    } else {
        _mainReports.push_back(std::move(report));
    }
}

void SimulatedAdNetwork::Initialize(std::function<void(bool, const std::string&)> done) {
    if (_stopped) return;
    // A switched-off network drops done without calling it, so a caller must not depend on an
    // answer.
    if (!_settings.enabled) {
        Log::InfoF("{0} (simulated) is switched off: it never finishes initialising", _name);
        return;
    }
    After(_settings.initSeconds, [this, done = std::move(done)] {
        if (_settings.initFails) {
            // Set before the report is queued, so whoever receives the failure already sees
            // pCanInitialize() as false. The flag is atomic because that receiver may be on the
            // worker thread.
            _initializationFailed = true;
            Report([done] { done(false, "simulated initialization failure"); });
            return;
        }
        _initialized = true;
        Report([done] { done(true, ""); });
    });
}

void SimulatedAdNetwork::Load(SimulatedAdKind kind, const std::string& unitId,
                              std::function<void(bool, const std::string&)> done) {
    if (_stopped) return;
    // A latency of 0.5 gives an answer after 0.25 to 0.75 seconds. The factor is drawn at the
    // call, the fill chance only when the answer is due.
    const double latency = _settings.latency * static_cast<double>(_random.Range(0.5f, 1.5f));
    After(latency, [this, kind, unitId, done = std::move(done)] {
        ++_loadsAnswered;
        std::string error;
        // Conditions are judged when the answer is due, so a load made before the initialisation
        // can still be filled if that finishes first. The fill chance is drawn only if both other
        // checks pass, so an offline load takes no number from the generator.
        if (!_initialized)
            error = "the SDK is not initialised";
        else if (!_reachability.pIsReachable())
            error = "no internet connection";
        else if (!_random.Chance(static_cast<float>(_settings.fill)))
            error = "no fill";
        if (error.empty()) ++_loadsFilled;
        Log::TraceF("{0} (simulated): {1} load for {2}: {3}", _name, ToText(kind), unitId,
                    error.empty() ? std::string("filled") : error);
        Report([done, error] { done(error.empty(), error); });
    });
}

double SimulatedAdNetwork::Duration(SimulatedAdKind kind) const {
    return kind == SimulatedAdKind::RewardedVideo ? _settings.videoSeconds : _settings.interstitialSeconds;
}

void SimulatedAdNetwork::Show(SimulatedAdKind kind, const std::string& unitId, SimulatedShowCallbacks callbacks) {
    if (_stopped) return;
    // Holds callbacks by reference, so it may be called only before they are moved into _showing.
    auto fail = [this, kind, &callbacks](std::string why) {
        Log::TraceF("{0} (simulated): {1} failed to show: {2}", _name, ToText(kind), why);
        Report([failed = callbacks.failed, why] {
            if (failed) failed(why);
        });
    };
    if (_showing) {
        fail("another ad of this network is on screen");
        return;
    }
    if (_random.Chance(static_cast<float>(_settings.showFail))) {
        fail("simulated show failure");
        return;
    }
    Log::TraceF("{0} (simulated): showing {1} {2}", _name, ToText(kind), unitId);
    _showing = Showing{kind, std::move(callbacks), Now()};
    // Drawn once at the start, so the ad's way of ending is settled whether it is closed or
    // skipped.
    _showing->endsWithoutClose = _random.Chance(static_cast<float>(_settings.activityDestroyed));
    Report([opened = _showing->callbacks.opened] {
        if (opened) opened();
    });
    RefreshScreen();
}

std::optional<SimulatedFullScreenAd> SimulatedAdNetwork::pShowingAd() const {
    if (!_showing) return std::nullopt;
    SimulatedFullScreenAd ad;
    ad.network = _name;
    ad.kind = _showing->kind;
    const double left = Duration(_showing->kind) - (Now() - _showing->start);
    // Rounded up so that 0 appears only when the time is over: an interstitial of 5 seconds shows
    // 4 after 1.2 seconds, with 3.8 left.
    ad.secondsLeft = left > 0 ? static_cast<int>(std::ceil(left)) : 0;
    if (_showing->kind == SimulatedAdKind::RewardedVideo) {
        // A video follows the completed flag, not the time left, so it cannot be closed before
        // Tick has queued its completion report.
        ad.canClose = _showing->completed;
        ad.canSkip = !_showing->completed;
    } else {
        ad.canClose = left <= 0;
    }
    return ad;
}

void SimulatedAdNetwork::RefreshScreen() {
    if (!_screen) return;
    if (auto ad = pShowingAd()) _screen->ShowFullScreen(*this, *ad);
}

void SimulatedAdNetwork::End(SimulatedAdEnd end) {
    if (!_showing) return;
    // Copied out first, because the reset destroys the callbacks. The slot is free before the
    // report runs, so a handler can show the next ad.
    std::function<void(SimulatedAdEnd)> ended = _showing->callbacks.ended;
    _showing.reset();
    if (_screen) _screen->HideFullScreen(*this);
    Report([ended, end] {
        if (ended) ended(end);
    });
}

void SimulatedAdNetwork::PressClose() {
    auto ad = pShowingAd();
    if (!ad || !ad->canClose) return;
    End(_showing->endsWithoutClose ? SimulatedAdEnd::ActivityDestroyed : SimulatedAdEnd::Closed);
}

void SimulatedAdNetwork::PressSkip() {
    auto ad = pShowingAd();
    if (!ad || !ad->canSkip) return;
    End(_showing->endsWithoutClose ? SimulatedAdEnd::ActivityDestroyed : SimulatedAdEnd::Skipped);
}

void SimulatedAdNetwork::Leave() {
    if (_settings.leaveOnClick && _leave) _leave();
}

void SimulatedAdNetwork::ClickAd() {
    if (!_showing) return;
    Report([clicked = _showing->callbacks.clicked] {
        if (clicked) clicked();
    });
    Leave();
}

void SimulatedAdNetwork::ShowBanner(const std::string& unitId, bool top, SimulatedBannerCallbacks callbacks) {
    if (_stopped) return;
    Log::TraceF("{0} (simulated): banner {1} at the {2}", _name, unitId, top ? "top" : "bottom");
    _banner = Banner{top, std::move(callbacks)};
    if (_screen) _screen->ShowBanner(*this, top);
}

void SimulatedAdNetwork::HideBanner() {
    if (!_banner) return;
    _banner.reset();
    if (_screen) _screen->HideBanner(*this);
}

void SimulatedAdNetwork::ClickBanner() {
    if (!_banner) return;
    _bannerClickedAway = true;
    // Kept apart from _banner, which may be hidden or replaced before the player comes back.
    _pendingReturn = _banner->callbacks.returned;
    Report([clicked = _banner->callbacks.clicked] {
        if (clicked) clicked();
    });
    Leave();
}

void SimulatedAdNetwork::ReturnedFromAdvertiser() {
    // A return that follows no banner click, such as one from a full-screen ad, reports nothing.
    if (!_bannerClickedAway) return;
    _bannerClickedAway = false;
    Report([returned = std::move(_pendingReturn)] {
        if (returned) returned();
    });
    _pendingReturn = nullptr;
}

void SimulatedAdNetwork::Tick() {
    if (_stopped) return;
    const double now = Now();
    if (!_timers.empty()) {
        // Timers due now, in the order they were set; a timer may set new ones.
        std::vector<Timer> due;
        // Due timers leave the list before they run, since running one may add to _timers and
        // invalidate its iterators.
        auto later = std::stable_partition(_timers.begin(), _timers.end(), [now](const Timer& t) { return t.due <= now; });
        std::move(_timers.begin(), later, std::back_inserter(due));
        _timers.erase(_timers.begin(), later);
        // Timers run by due time: with 1.0 set before 0.4, a Tick at 1.2 runs 0.4 first. Equal
        // times keep the order they were set in.
        std::stable_sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) { return a.due < b.due; });
        for (Timer& timer : due) timer.run();
    }
    if (_showing) {
        const double elapsed = now - _showing->start;
        const double duration = Duration(_showing->kind);
        if (_showing->kind == SimulatedAdKind::RewardedVideo && !_showing->completed && elapsed >= duration) {
            _showing->completed = true;
            Report([completed = _showing->callbacks.completed] {
                if (completed) completed();
            });
        }
        // With a 10-second video and autoClose 3, the first Tick at 13 seconds or later closes it.
        // The completion was queued earlier, so it is reported before the end.
        if (_settings.autoClose > 0 && elapsed >= duration + _settings.autoClose)
            PressClose();
        else
            RefreshScreen();
    }
    std::vector<std::function<void()>> reports;
    // Swapped out so that reports queued by these handlers wait for the next Tick and the loop's
    // vector stays unchanged.
    reports.swap(_mainReports);
    for (auto& report : reports) report();
    RunWorkerReportsInStep();
}

void SimulatedAdNetwork::RunWorkerReportsInStep() {
    if (_workerReports.empty() || _stopped) return;
    std::vector<std::function<void()>> due;
    due.swap(_workerReports);
    // The whole batch goes over as one job, which keeps the reports in the order they were queued.
    _worker->Run([due = std::move(due)](const std::atomic<bool>&) -> BackgroundWorker::Completion {
        for (const auto& report : due) report();
        return {};
    });
    if (!_worker->WaitIdle(WORKER_STEP_LIMIT_SECONDS))
        Log::ErrorF("{0} (simulated): its thread did not run the reports due within {1} s; the run goes on without "
                    "waiting for them",
                    _name, WORKER_STEP_LIMIT_SECONDS);
}

void SimulatedAdNetwork::Stop() {
    if (_stopped) return;
    // Set first, so that Report and the SDK calls do nothing from here on. The destructor calls
    // Stop again, which then returns at once.
    _stopped = true;
    _screen = nullptr;  // its objects may already be gone
    _timers.clear();
    _mainReports.clear();
    _workerReports.clear();
    _showing.reset();
    _banner.reset();
    _pendingReturn = nullptr;
    if (_worker) _worker->Stop();
}

// Covers only what the worker was already given; reports still queued for the next Tick are not
// waited for. Without a worker it answers true at once.
bool SimulatedAdNetwork::WaitForWorker(double seconds) { return !_worker || _worker->WaitIdle(seconds); }

}  // namespace Tolva::Glimmer
