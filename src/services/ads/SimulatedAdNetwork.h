#pragma once
// A simulated ad network: what the test mode of a real network's SDK does, so every rule of the
// ad manager runs for real in the window, headless and in tests.
//
// - Initialisation completes (or fails) after a delay.
// - A load of a banner, an interstitial or a rewarded video is answered after a latency (each
//   load 50 % to 150 % of it): filled with the fill rate's chance, else a "no fill" error. Without
//   internet, or before the initialisation, every load fails.
// - A shown interstitial or video opens (or fails to show, by chance), counts down, and ends when
//   the player closes it after the countdown or skips a video before its end. A video watched to
//   its end reports its completion before the close. Clicking the ad or the banner reports a
//   click and, by default, takes the player "out of the game" to the advertiser (the owner's
//   leave handler) until they come back.
//
// Times are real seconds of the frame clock (virtual seconds headless), so tests step frames.
// Randomness comes from the network's own seeded generator.
//
// Calls are for the main thread. What the network reports comes later, never inside the call:
// on the main thread at a following Tick, or, for a network set to the worker thread, on a
// thread of its own, as some real SDKs do — by default whenever that thread gets to it, or, with
// `workerOnFrameClock`, at the Tick it is due, the Tick waiting for the thread to run it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/Reachability.h"
#include "platform/random/Random.h"
#include "platform/tasks/BackgroundWorker.h"
#include "platform/time/FrameTime.h"

namespace Tolva::Glimmer {

enum class SimulatedAdKind : uint8_t { Banner, Interstitial, RewardedVideo };
const char* ToText(SimulatedAdKind kind);

enum class SimulatedCallbackThread : uint8_t { Main, Worker };

struct SimulatedAdNetworkSettings {
    bool enabled = true;               // false: the SDK never finishes initialising
    double initSeconds = 0.5;          // from Initialize to its completion
    bool initFails = false;            // the initialisation reports a failure instead
    double fill = 0.9;                 // chance that a load is filled
    double latency = 0.5;              // seconds from a load to its answer
    double showFail = 0;               // chance that a loaded interstitial or video fails to show
    double interstitialSeconds = 5;    // countdown before an interstitial's close button
    double videoSeconds = 10;          // a rewarded video's length; the reward needs all of it
    double autoClose = 0;              // > 0: an ad closes by itself this long after its countdown
    bool leaveOnClick = true;          // a click takes the player to the advertiser
    double rewardConfirm = 1;          // chance that the network's server confirms a watched video
    double activityDestroyed = 0;      // chance that a shown ad ends without a close (its activity went away)
    SimulatedCallbackThread thread = SimulatedCallbackThread::Main;
    // With the worker thread: the reports due at a tick are handed to the thread at that tick,
    // which waits until the thread has run them, so a run on a clock that outpaces the wall
    // (headless) repeats from its seed. False: the thread runs them whenever it gets to them, as a
    // real SDK's thread does (the window).
    bool workerOnFrameClock = false;
};

// How a shown interstitial or video ended.
enum class SimulatedAdEnd : uint8_t { Closed, Skipped, ActivityDestroyed };

struct SimulatedShowCallbacks {
    std::function<void()> opened;                      // on screen
    std::function<void()> clicked;
    std::function<void()> completed;                   // a video watched to its end
    std::function<void(SimulatedAdEnd)> ended;
    std::function<void(const std::string&)> failed;    // it could not be shown
};

struct SimulatedBannerCallbacks {
    std::function<void()> clicked;
    std::function<void()> returned;  // the player came back from the advertiser after a click
};

class SimulatedAdNetwork;

// What a full-screen test ad shows.
struct SimulatedFullScreenAd {
    std::string network;
    SimulatedAdKind kind = SimulatedAdKind::Interstitial;
    int secondsLeft = 0;
    bool canClose = false;
    bool canSkip = false;
};

// Where test ads are drawn; its buttons call the owner network's player actions.
class ISimulatedAdScreen {
public:
    virtual ~ISimulatedAdScreen() = default;
    // Shows the panel, or brings it up to date.
    virtual void ShowFullScreen(SimulatedAdNetwork& owner, const SimulatedFullScreenAd& ad) = 0;
    virtual void HideFullScreen(SimulatedAdNetwork& owner) = 0;
    virtual void ShowBanner(SimulatedAdNetwork& owner, bool top) = 0;
    virtual void HideBanner(SimulatedAdNetwork& owner) = 0;
};

class SimulatedAdNetwork {
public:
    SimulatedAdNetwork(std::string name, SimulatedAdNetworkSettings settings, uint64_t seed,
                       const Tolva::Platform::FrameTime& time, const Tolva::Platform::IReachability& reachability);
    ~SimulatedAdNetwork();
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    const std::string& pName() const { return _name; }
    const SimulatedAdNetworkSettings& pSettings() const { return _settings; }
    void SetScreen(ISimulatedAdScreen* screen) { _screen = screen; }
    // Called when a click takes the player to the advertiser.
    void SetLeaveHandler(std::function<void()> leave) { _leave = std::move(leave); }

    // ---- the SDK side ----
    void Initialize(std::function<void(bool ok, const std::string& error)> done);
    bool pIsInitialized() const { return _initialized; }
    // False when it never will be in this run: switched off, or its initialisation has failed.
    bool pCanInitialize() const { return _settings.enabled && !_initializationFailed; }
    void Load(SimulatedAdKind kind, const std::string& unitId, std::function<void(bool filled, const std::string& error)> done);
    void Show(SimulatedAdKind kind, const std::string& unitId, SimulatedShowCallbacks callbacks);
    void ShowBanner(const std::string& unitId, bool top, SimulatedBannerCallbacks callbacks);
    void HideBanner();
    // Hands a report of the SDK's own to the network's thread (after this call returns).
    void Post(std::function<void()> report) { Report(std::move(report)); }

    // ---- the player's side (the screen's buttons; tests) ----
    bool pIsShowing() const { return _showing.has_value(); }
    std::optional<SimulatedFullScreenAd> pShowingAd() const;
    bool pBannerShown() const { return _banner.has_value(); }
    bool pBannerTop() const { return _banner && _banner->top; }
    void PressClose();   // after the countdown
    void PressSkip();    // a video before its end
    void ClickAd();
    void ClickBanner();
    // The player came back from the advertiser.
    void ReturnedFromAdvertiser();

    // Loads answered so far, and how many were filled.
    int pLoadsAnswered() const { return _loadsAnswered; }
    int pLoadsFilled() const { return _loadsFilled; }

    void Tick();
    // Drops what is pending and stops the worker: nothing is reported afterwards.
    void Stop();
    bool pStopped() const { return _stopped; }
    // Blocks until the worker has run what it was handed (tests, shutting down).
    bool WaitForWorker(double seconds);
    // How long a Tick waits for the worker to run its reports on the frame clock before it gives
    // up on that (with an error line) and goes on.
    static constexpr double WORKER_STEP_LIMIT_SECONDS = 10;

private:
    struct Timer {
        double due;
        std::function<void()> run;
    };
    struct Showing {
        SimulatedAdKind kind;
        SimulatedShowCallbacks callbacks;
        double start;
        bool completed = false;
        bool endsWithoutClose = false;
    };
    struct Banner {
        bool top;
        SimulatedBannerCallbacks callbacks;
    };

    double Now() const { return _time.pRealtimeSinceStartup(); }
    void After(double seconds, std::function<void()> run);
    // Hands a report to the network's thread.
    void Report(std::function<void()> report);
    // On the frame clock: the worker runs the reports due now while the Tick waits.
    void RunWorkerReportsInStep();
    double Duration(SimulatedAdKind kind) const;
    void End(SimulatedAdEnd end);
    void RefreshScreen();
    void Leave();

    std::string _name;
    SimulatedAdNetworkSettings _settings;
    Tolva::Platform::Random _random;
    const Tolva::Platform::FrameTime& _time;
    const Tolva::Platform::IReachability& _reachability;
    ISimulatedAdScreen* _screen = nullptr;
    std::function<void()> _leave;
    std::atomic<bool> _initialized{false};
    std::atomic<bool> _initializationFailed{false};
    std::vector<Timer> _timers;
    std::vector<std::function<void()>> _mainReports;
    std::vector<std::function<void()>> _workerReports;  // due at the next Tick, on the frame clock
    std::unique_ptr<Tolva::Platform::BackgroundWorker> _worker;
    std::optional<Showing> _showing;
    std::optional<Banner> _banner;
    bool _bannerClickedAway = false;
    std::function<void()> _pendingReturn;  // the clicked banner's "returned" report
    int _loadsAnswered = 0;
    int _loadsFilled = 0;
    bool _stopped = false;
};

}  // namespace Tolva::Glimmer
