// The simulated ad networks: the `--ads` settings, and a network's timeline on the virtual clock
// (initialisation, loads by fill rate and latency, shows that count down, close, skip and click).
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "platform/support/LoopFixture.h"
#include "services/ads/SimulatedAdNetworks.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// Parse gives either settings or an error message. An empty text keeps the defaults, and a key
// without a network name applies to all three networks.
TEST(SimulatedAdSettingsTest, TheAdsOptionSetsEveryNetworkOrOneAndRefusesWhatItCannotUse) {
    auto defaults = SimulatedAdNetworksSettings::Parse("");
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->fan.thread, SimulatedCallbackThread::Worker) << "one network calls back on a worker thread";
    EXPECT_EQ(defaults->admob.thread, SimulatedCallbackThread::Main);
    EXPECT_GE(defaults->admob.fill, 0.8);
    EXPECT_LT(defaults->unity.latency, 1.0);

    auto off = SimulatedAdNetworksSettings::Parse(" off ");
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->admob.enabled || off->fan.enabled || off->unity.enabled);

    // The shared fill of 0.8 reaches every network and admob.fill=0 then replaces it for one,
    // leaving 0.8 on the others. The blank after the first comma is accepted, as are the blanks
    // around off above.
    auto all = SimulatedAdNetworksSettings::Parse("fill=0.8, latency=0.25,admob.fill=0,fan.thread=main,unity.leave=0");
    ASSERT_TRUE(all) << all.ErrorMessage();
    EXPECT_EQ(all->admob.fill, 0.0) << "a network's own setting comes after the shared one";
    EXPECT_EQ(all->fan.fill, 0.8);
    EXPECT_EQ(all->unity.latency, 0.25);
    EXPECT_EQ(all->fan.thread, SimulatedCallbackThread::Main);
    EXPECT_FALSE(all->unity.leaveOnClick);
    EXPECT_TRUE(all->admob.leaveOnClick);

    struct Refusal {
        const char* text;
        const char* message;
    };
    // Each text is parsed alone and its message is searched for the expected part, so wording
    // after that part may change freely. The word off is valid only by itself, which is why it is
    // refused beside fill=1.
    const std::vector<Refusal> refusals = {
        {"fill=2", "--ads: \"fill=2\": expected a chance from 0 to 1"},
        {"latency=-1", "--ads: \"latency=-1\": expected seconds from 0 to 3600"},
        {"video=lots", "--ads: \"video=lots\": expected seconds"},
        {"leave=yes", "--ads: \"leave=yes\": expected 0 or 1"},
        {"thread=gpu", "--ads: \"thread=gpu\": expected main or worker"},
        {"colour=red", "--ads: \"colour=red\": unknown setting (known: enabled, init,"},
        {"mopub.fill=1", "--ads: \"mopub.fill=1\": unknown network (known: admob, fan, unity)"},
        {"fill", "--ads: \"fill\": expected key=value, or off alone"},
        {"off,fill=1", "--ads: \"off\": expected key=value"},
    };
    for (const Refusal& r : refusals) {
        auto parsed = SimulatedAdNetworksSettings::Parse(r.text);
        ASSERT_FALSE(parsed) << r.text;
        EXPECT_NE(parsed.ErrorMessage().find(r.message), std::string::npos) << parsed.ErrorMessage();
    }
    // Two faults in one text: a parser that stopped at the first would not mention the thread.
    auto both = SimulatedAdNetworksSettings::Parse("fill=2,thread=gpu");
    ASSERT_FALSE(both);
    EXPECT_NE(both.ErrorMessage().find("thread=gpu"), std::string::npos) << "every problem is listed";
}

// Each test makes a network with Make, and the loop stage ticks it once a frame, so its timeline
// moves only as fast as the test steps frames. Callbacks leave their traces in answer, events and
// leaves.
class SimulatedAdNetworkTest : public Tolva::Platform::Testing::LoopFixture {
protected:
    SimulatedAdNetworkTest() { loop.AddStage(ticks); }

    void Make(SimulatedAdNetworkSettings s) {
        // The seed is the same every time, so networks with equal settings draw equal chances and
        // latencies. The new network replaces the old one and starts uninitialised, with its
        // counters at zero.
        network = std::make_unique<SimulatedAdNetwork>("Testnet", s, 7, time, reachability);
        network->SetLeaveHandler([this] { ++leaves; });
    }
    void Seconds(double s) { Frames(static_cast<int64_t>(s * 60 + 0.5)); }
    // Initialises and waits for it.
    void Ready() {
        network->Initialize([](bool, const std::string&) {});
        // The extra 0.1 s is six frames, which keeps the check clear of the frame on which the
        // initialisation falls due.
        Seconds(network->pSettings().initSeconds + 0.1);
        ASSERT_TRUE(network->pIsInitialized());
    }
    struct Answer {
        bool filled;
        std::string error;
        double at;
    };
    std::optional<Answer> answer;
    void Load(SimulatedAdKind kind = SimulatedAdKind::Interstitial) {
        // Cleared first, so an answer to an earlier load cannot pass for this one. Empty means not
        // answered yet.
        answer.reset();
        network->Load(kind, "unit", [this](bool filled, const std::string& error) {
            answer = Answer{filled, error, time.pRealtimeSinceStartup()};
        });
    }
    // Each callback appends one word to events, so comparing the whole list checks the order of
    // the reports and that none came twice or unasked.
    SimulatedShowCallbacks Recording() {
        SimulatedShowCallbacks c;
        c.opened = [this] { events.push_back("opened"); };
        c.clicked = [this] { events.push_back("clicked"); };
        c.completed = [this] { events.push_back("completed"); };
        c.ended = [this](SimulatedAdEnd end) {
            events.push_back(end == SimulatedAdEnd::Closed    ? "closed"
                             : end == SimulatedAdEnd::Skipped ? "skipped"
                                                              : "destroyed");
        };
        c.failed = [this](const std::string& why) { events.push_back("failed: " + why); };
        return c;
    }

    struct Ticks final : IFrameStage {
        // Holds the address of the pointer and not of the network: the stage is added before any
        // network exists, and Make may replace the network later. While the pointer is empty the
        // tick does nothing.
        explicit Ticks(std::unique_ptr<SimulatedAdNetwork>* n) : network(n) {}
        std::unique_ptr<SimulatedAdNetwork>* network;
        void OnUpdate() override {
            if (*network) (*network)->Tick();
        }
    };

    // Stands before the network, which is built on it, and so outlives it.
    FixedReachability reachability{true};
    std::unique_ptr<SimulatedAdNetwork> network;
    Ticks ticks{&network};
    std::vector<std::string> events;
    int leaves = 0;
};

TEST_F(SimulatedAdNetworkTest, ItInitialisesAfterItsDelayAndASwitchedOffNetworkNever) {
    SimulatedAdNetworkSettings s;
    s.initSeconds = 2;
    Make(s);
    bool done = false;
    network->Initialize([&done](bool ok, const std::string&) { done = ok; });
    // The two waits lie on either side of the 2 s delay: 1.9 s is too early and 2.1 s is past it.
    Seconds(1.9);
    EXPECT_FALSE(network->pIsInitialized());
    Seconds(0.2);
    EXPECT_TRUE(network->pIsInitialized());
    EXPECT_TRUE(done);

    s.enabled = false;
    Make(s);
    network->Initialize([&done](bool ok, const std::string&) { done = !ok; });
    Seconds(60);
    EXPECT_FALSE(network->pIsInitialized());

    s.enabled = true;
    s.initFails = true;
    Make(s);
    std::string error;
    network->Initialize([&error](bool, const std::string& e) { error = e; });
    // The failure is reported through the same callback once the 2 s delay is over, with the
    // reason as its text.
    Seconds(3);
    EXPECT_FALSE(network->pIsInitialized());
    EXPECT_EQ(error, "simulated initialization failure");
}

TEST_F(SimulatedAdNetworkTest, ALoadIsAnsweredAfterItsLatencyByTheFillRateNeverInsideTheCall) {
    SimulatedAdNetworkSettings s;
    s.latency = 1;
    s.fill = 1;
    Make(s);
    Ready();
    for (int i = 0; i < 20; ++i) {
        const double asked = time.pRealtimeSinceStartup();
        Load();
        EXPECT_FALSE(answer) << "never inside the call";
        // The latency varies from half to one and a half times the setting, here 0.5 to 1.5 s.
        // With two frames of slack the latest answer comes at about 1.53 s, inside this wait.
        Seconds(1.6);
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->filled);
        // The tiny allowance is for floating-point rounding. The two frames on the upper bound are
        // there because answers come only on ticks.
        EXPECT_GE(answer->at - asked, 0.5 - 1e-9);
        EXPECT_LE(answer->at - asked, 1.5 + 2.0 / 60);
    }

    s.fill = 0.5;
    s.latency = 0.1;
    Make(s);
    Ready();
    for (int i = 0; i < 200; ++i) {
        Load();
        Seconds(0.2);
        ASSERT_TRUE(answer);
        if (!answer->filled) {
            EXPECT_EQ(answer->error, "no fill");
        }
    }
    // Exactly 200, because the 20 loads before belonged to the network that Make replaced.
    EXPECT_EQ(network->pLoadsAnswered(), 200);
    // At a fill of 0.5 about 100 of 200 loads are filled, with a standard deviation near 7, so 60
    // and 140 are more than five deviations away. The fixed seed also keeps the outcome the same
    // from run to run.
    EXPECT_GT(network->pLoadsFilled(), 60);
    EXPECT_LT(network->pLoadsFilled(), 140);
}

TEST_F(SimulatedAdNetworkTest, LoadsFailWithoutInternetAndBeforeTheInitialisation) {
    SimulatedAdNetworkSettings s;
    s.fill = 1;
    Make(s);
    // Asked before Initialize: the load is still answered later through its callback, with an
    // error, although the fill rate is 1.
    Load();
    Seconds(1);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error, "the SDK is not initialised");
    Ready();
    // The connection goes only after the initialisation has succeeded, so the failure below can
    // come from nothing else.
    reachability.Set(false);
    Load();
    Seconds(1);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->filled);
    EXPECT_EQ(answer->error, "no internet connection");
}

TEST_F(SimulatedAdNetworkTest, AnInterstitialCountsDownBeforeItCanBeClosed) {
    SimulatedAdNetworkSettings s;
    s.interstitialSeconds = 5;
    Make(s);
    Ready();
    network->Show(SimulatedAdKind::Interstitial, "unit", Recording());
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opened"}));
    ASSERT_TRUE(network->pShowingAd());
    // The countdown is rounded up to whole seconds. One frame in, about 4.98 s remain and it says
    // 5; after three more seconds about 1.98 s remain and it says 2.
    EXPECT_EQ(network->pShowingAd()->secondsLeft, 5);
    EXPECT_FALSE(network->pShowingAd()->canSkip);
    Seconds(3);
    EXPECT_EQ(network->pShowingAd()->secondsLeft, 2);
    // Ignored while the countdown runs, and it leaves no event behind: the list at the end holds a
    // single close.
    network->PressClose();
    EXPECT_TRUE(network->pIsShowing()) << "no close button yet";
    Seconds(2.1);
    EXPECT_TRUE(network->pShowingAd()->canClose);
    // A click is reported and calls the leave handler but does not end the ad, so the close is
    // still needed.
    network->ClickAd();
    network->PressClose();
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "clicked", "closed"}));
    EXPECT_EQ(leaves, 1) << "the click took the player to the advertiser";
}

TEST_F(SimulatedAdNetworkTest, AVideoCompletesBeforeItsCloseOrIsSkippedWithoutCompleting) {
    SimulatedAdNetworkSettings s;
    s.videoSeconds = 4;
    s.leaveOnClick = false;
    Make(s);
    Ready();
    network->Show(SimulatedAdKind::RewardedVideo, "unit", Recording());
    Seconds(1);
    EXPECT_TRUE(network->pShowingAd()->canSkip);
    // Neither this press nor the skip brings a completed event, the one a reward would hang on.
    network->PressClose();  // not before its end
    network->PressSkip();
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "skipped"}));

    events.clear();
    network->Show(SimulatedAdKind::RewardedVideo, "unit", Recording());
    // Just past the 4 s length the video has completed and can no longer be skipped. The skip
    // press below must therefore do nothing, or skipped would stand where closed is expected.
    Seconds(4.1);
    EXPECT_FALSE(network->pShowingAd()->canSkip);
    network->PressSkip();
    network->PressClose();
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "completed", "closed"}));
    EXPECT_EQ(leaves, 0);
}

TEST_F(SimulatedAdNetworkTest, ShowsCanFailAndAnUnattendedAdClosesItselfWhenAskedTo) {
    SimulatedAdNetworkSettings s;
    s.showFail = 1;
    Make(s);
    Ready();
    network->Show(SimulatedAdKind::Interstitial, "unit", Recording());
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"failed: simulated show failure"}));
    EXPECT_FALSE(network->pIsShowing());

    s.showFail = 0;
    s.autoClose = 1;
    s.interstitialSeconds = 2;
    s.activityDestroyed = 1;
    Make(s);
    Ready();
    events.clear();
    network->Show(SimulatedAdKind::Interstitial, "unit", Recording());
    // Two seconds of countdown and one of autoClose make 3 s: at 2.9 s the ad is still up and at
    // 3.1 s it is gone, with no button pressed.
    Seconds(2.9);
    EXPECT_TRUE(network->pIsShowing());
    Seconds(0.2);
    EXPECT_FALSE(network->pIsShowing());
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "destroyed"})) << "its activity went away instead of a close";
}

TEST_F(SimulatedAdNetworkTest, AWorkerThreadNetworkReportsOnItsThreadAndNothingAfterItStops) {
    SimulatedAdNetworkSettings s;
    s.thread = SimulatedCallbackThread::Worker;
    s.fill = 1;
    s.latency = 0.1;
    Make(s);
    // Written on the worker and read here, hence atomic. The thread id is stored before it, so
    // once this reads true the id can be read as well.
    std::atomic<bool> initialized{false};
    std::thread::id reportedOn;
    network->Initialize([&](bool ok, const std::string&) {
        reportedOn = std::this_thread::get_id();
        initialized = ok;
    });
    Seconds(1);
    // Virtual seconds pass faster than real ones, so stepping frames does not prove that the
    // worker has run its callback; this waits for the thread itself.
    ASSERT_TRUE(network->WaitForWorker(5));
    EXPECT_TRUE(initialized);
    EXPECT_NE(reportedOn, std::this_thread::get_id());

    std::atomic<int> answers{0};
    network->Load(SimulatedAdKind::Banner, "unit", [&answers](bool, const std::string&) { ++answers; });
    // Stopped before the 0.1 s latency is over. The callback refers to a local of this test, while
    // the network lives on in the fixture, so no report may come after the stop.
    network->Stop();
    Seconds(1);
    EXPECT_EQ(answers, 0);
}

TEST_F(SimulatedAdNetworkTest, OnTheFrameClockAWorkerThreadNetworkReportsOnItsThreadAtTheFrameTheReportIsDue) {
    // Frames until a load is answered, and the thread it was answered on, stepping frames only.
    auto answered = [this](SimulatedCallbackThread thread) {
        SimulatedAdNetworkSettings s;
        s.thread = thread;
        s.workerOnFrameClock = true;
        s.fill = 1;
        s.latency = 0.3;
        Make(s);  // the same seed each time: the same latency
        // Each run initialises its own network, so the two start at different frames. That is why
        // the lambda returns frames since the request and not a frame number.
        Ready();
        const int64_t asked = time.pFrameCount();
        std::thread::id on;
        std::optional<int64_t> at;
        network->Load(SimulatedAdKind::Interstitial, "unit", [&](bool, const std::string&) {
            on = std::this_thread::get_id();
            at = time.pFrameCount();
        });
        // The loop reads a plain variable that the worker may have written. This relies on the
        // frame clock mode: a report due in a frame has to be finished when that frame's step
        // returns.
        for (int i = 0; i < 120 && !at; ++i) Frames(1);
        EXPECT_TRUE(at) << "answered within two seconds";
        return std::pair{at.value_or(-1) - asked, on};
    };
    const auto [mainFrames, mainThread] = answered(SimulatedCallbackThread::Main);
    const auto [workerFrames, workerThread] = answered(SimulatedCallbackThread::Worker);
    EXPECT_EQ(mainThread, std::this_thread::get_id());
    EXPECT_NE(workerThread, std::this_thread::get_id()) << "the worker thread still reports";
    EXPECT_EQ(workerFrames, mainFrames) << "at the very frame the main-thread network answers";
}

}  // namespace
}  // namespace Tolva::Glimmer
