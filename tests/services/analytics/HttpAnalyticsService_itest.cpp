/*
 * Runs HttpAnalyticsService against a collector that counts requests and keeps the accepted
 * batches, and checks both ends: what arrived and in what order, and what is still in the
 * service's queue. A test logs events and then calls Tick by hand, where the game would do it each
 * frame, or calls Dispose to see the flush at exit. The collector's `next` answer picks the fate
 * of the requests that follow, so a test sets it before the Tick that starts the upload. The
 * service is a local of the test body and is destroyed before the fixture's collector and log.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/log/Log.h"
#include "platform/support/WaitUntil.h"
#include "services/analytics/HttpAnalyticsService.h"
#include "services/support/TestCollector.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Platform::Testing::WaitUntil;
using Testing::TestCollector;
using Answer = TestCollector::Answer;

class AnalyticsServiceTest : public ::testing::Test {
protected:
    std::unique_ptr<HttpAnalyticsService> Service(std::string url, HttpAnalyticsService::Clocks clocks = {}) {
        HttpAnalyticsService::Settings s;
        s.url = std::move(url);
        // Short waits keep the tests that run on the real clock quick. The retry test takes its
        // numbers from here: 0.02 doubles to 0.04 and 0.08, and the next double, 0.16, is cut to
        // 0.1.
        s.firstRetrySeconds = 0.02;
        s.maxRetrySeconds = 0.1;
        s.shutdownGraceSeconds = 5;
        // An empty epochMillis counts as "no clocks given" and replaces the whole set. A test that
        // wants to change one clock must therefore start from SystemClocks(), or its own clock is
        // overwritten here.
        if (!clocks.epochMillis) clocks = HttpAnalyticsService::SystemClocks();
        return std::make_unique<HttpAnalyticsService>(std::move(s), AnalyticsEventQueue::OpenInMemory(), std::move(clocks));
    }
    // Ticks, as the frames would, until the queue has nothing left to send.
    static bool TickUntilSent(HttpAnalyticsService& service, double seconds = 20) {
        // All three conditions are needed: a batch in flight still has its answer to come, and a
        // changed user property can wait while no event does.
        return WaitUntil(
            [&] {
                service.Tick();
                return service.pQueue().pSendableCount() == 0 && !service.pUploading() &&
                       !service.pQueue().pHasUnsentUserProperties();
            },
            seconds);
    }
    static void LogNumbered(HttpAnalyticsService& service, int count) {
        // Numbering starts at 0 on each call, so a second call repeats the names. Tests that log
        // twice tell the events apart by position and id.
        for (int i = 0; i < count; ++i)
            service.LogEvent("event_" + std::to_string(i), AnalyticsParameters{{"n", int64_t{i}}, {"text", "v"}});
    }

    TestCollector collector;
    ScopedLogCapture log;
};

TEST_F(AnalyticsServiceTest, EventsGoOutInOrderInBatchesOfAtMostAHundred) {
    auto service = Service(collector.Url());
    service->SetUserProperty("pr_banner_format", "2");
    LogNumbered(*service, 250);
    // This is event 251, so the batches must be 100, 100 and 51, and it comes last, at index 250.
    service->LogEvent("win_level_1", std::nullopt);
    ASSERT_TRUE(TickUntilSent(*service));
    auto batches = collector.Accepted();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0]["events"].size(), 100u);
    EXPECT_EQ(batches[1]["events"].size(), 100u);
    EXPECT_EQ(batches[2]["events"].size(), 51u);
    EXPECT_EQ(batches[2]["userProperties"], nlohmann::json({{"pr_banner_format", "2"}}));
    EXPECT_EQ(collector.ContentTypes()[0], "application/json");
    auto events = collector.AcceptedEvents();
    for (int i = 0; i < 250; ++i) {
        // An ASSERT here stops at the first event out of place instead of reporting every one
        // after it.
        ASSERT_EQ(events[i]["name"], "event_" + std::to_string(i));
        EXPECT_EQ(events[i]["params"], nlohmann::json({{"n", i}, {"text", "v"}}));
        EXPECT_EQ(events[i]["session"], service->pSession());
        EXPECT_TRUE(events[i]["time"].is_number_integer());
        if (i > 0) {
            // The list joins all batches, so ids must also rise across the batch borders, from 99
            // to 100 and from 199 to 200.
            EXPECT_GT(events[i]["id"], events[i - 1]["id"]);
        }
    }
    EXPECT_FALSE(events[250].contains("params")) << "a parameterless event carries no params at all";
    EXPECT_EQ(service->pQueue().pCount(), 0u);
}

TEST_F(AnalyticsServiceTest, AFailingCollectorIsAskedAgainLaterAndNothingLeavesTheQueueMeanwhile) {
    double now = 100;
    HttpAnalyticsService::Clocks clocks = HttpAnalyticsService::SystemClocks();
    // The service reads time through this reference, so retry waits pass only when the test moves
    // `now`. The service is declared later and is destroyed first, so `now` outlives it. The
    // requests themselves still take real time, hence the WaitUntil below.
    clocks.steadySeconds = [&] { return now; };
    auto service = Service(collector.Url(), clocks);  // retries after 0.02 s, doubling, at most 0.1 s
    collector.next = Answer::Fail;
    LogNumbered(*service, 3);
    // Each wait is the doubled one, capped, with at most a quarter more for spread.
    for (double wait : {0.02, 0.04, 0.08, 0.1, 0.1}) {
        SCOPED_TRACE(wait);
        int before = collector.requests.load();
        service->Tick();
        ASSERT_TRUE(WaitUntil([&] {
            service->Tick();
            // `now` stands still during this wait, so no retry falls due and the count must be
            // exactly one higher.
            return !service->pUploading() && collector.requests.load() == before + 1;
        }));
        EXPECT_EQ(service->pQueue().pSendableCount(), 3u);
        // For a wait of 0.02 this step moves to 0.0198, just short of the retry. The step below
        // adds 0.0062, which makes 0.026, past the longest spread of 0.02 * 1.25 = 0.025. The next
        // round's first Tick can then send.
        now += wait * 0.99;
        service->Tick();
        EXPECT_FALSE(service->pUploading()) << "not before its wait";
        now += wait * 0.26 + 0.001;
    }
    EXPECT_EQ(service->pFailuresInARow(), 5);
    EXPECT_TRUE(log->Contains("failed (HTTP 500); trying again in", LogLevel::Warning));
    collector.next = Answer::Accept;
    ASSERT_TRUE(TickUntilSent(*service));
    EXPECT_EQ(service->pFailuresInARow(), 0);
    EXPECT_EQ(collector.AcceptedEvents().size(), 3u);
    EXPECT_TRUE(log->Contains("takes events again"));
}

TEST_F(AnalyticsServiceTest, ACollectorThatGoesAwayMidBatchGetsThatBatchAgainAndNothingIsLost) {
    auto service = Service(collector.Url());
    LogNumbered(*service, 120);
    service->Tick();  // the first batch, 100 events, goes out...
    // This wait does not tick, so the second batch is held back until `next` has been changed.
    ASSERT_TRUE(WaitUntil([&] { return collector.requests.load() == 1; }));
    collector.next = Answer::HangUp;  // ...the one after is read and the line dies mid-answer
    ASSERT_TRUE(WaitUntil([&] {
        service->Tick();
        return collector.requests.load() == 2 && !service->pUploading();
    }));
    LogNumbered(*service, 5);  // the game goes on logging while the collector is away
    collector.next = Answer::Fail;
    ASSERT_TRUE(WaitUntil([&] {
        service->Tick();
        // Requests one and two were the accepted batch and the lost one, so four means at least
        // two failed tries with the longer batch.
        return collector.requests.load() >= 4;
    }));
    collector.next = Answer::Accept;
    ASSERT_TRUE(TickUntilSent(*service));

    auto requests = collector.Requests();
    ASSERT_GE(requests.size(), 5u);
    // The batch whose answer was lost goes again, with what was logged since behind it.
    ASSERT_EQ(requests[1]["events"].size(), 20u);
    ASSERT_EQ(requests[2]["events"].size(), 25u);
    // Whole events are compared, ids included, so a repeated event can be recognised as the same
    // one.
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(requests[2]["events"][i], requests[1]["events"][i]);
    std::set<int64_t> ids;
    std::vector<std::string> names;
    for (const nlohmann::json& e : collector.AcceptedEvents()) {
        EXPECT_TRUE(ids.insert(e["id"].get<int64_t>()).second) << "accepted twice: " << e.dump();
        names.push_back(e["name"]);
    }
    // 100 from the first batch, 20 from the lost one and 5 logged while the collector was away.
    EXPECT_EQ(names.size(), 125u) << "every event, once accepted";
    EXPECT_EQ(names[100], "event_100");
    EXPECT_EQ(names[120], "event_0") << "the later ones follow in order";
    EXPECT_EQ(service->pQueue().pCount(), 0u);
}

TEST_F(AnalyticsServiceTest, ABatchLeavesTheQueueOnlyWhenItsBodyReachedTheCollectorThroughARedirect) {
    // Every status a moved collector may answer: the batch goes on as a POST with its body.
    for (std::string status : {"301", "302", "303", "307", "308"}) {
        SCOPED_TRACE(status);
        // The collector is shared by all rounds and keeps what it accepted, so each round counts
        // from here.
        int before = static_cast<int>(collector.AcceptedEvents().size());
        auto service = Service(collector.MovedUrl(status));
        LogNumbered(*service, 3);
        ASSERT_TRUE(TickUntilSent(*service));
        auto events = collector.AcceptedEvents();
        ASSERT_EQ(events.size(), before + 3u) << "the queue was emptied, so the collector must hold all three";
        EXPECT_EQ(events.back()["name"], "event_2");
    }
    // Many HTTP clients turn a POST into a GET without a body after a 301, 302 or 303. A 2xx
    // answer to such a GET would empty the queue although no event was delivered.
    EXPECT_EQ(collector.gets.load(), 0) << "no upload arrived as a body-less GET";

    // A redirect that is not followed to a 2xx is a failed upload: the events stay.
    auto service = Service(collector.MovedUrl("nowhere"));
    LogNumbered(*service, 2);
    ASSERT_TRUE(WaitUntil([&] {
        service->Tick();
        return service->pFailuresInARow() == 1;
    }));
    EXPECT_EQ(service->pQueue().pSendableCount(), 2u);
    EXPECT_TRUE(log->Contains("failed (HTTP 302)", LogLevel::Warning));
}

TEST_F(AnalyticsServiceTest, WithoutACollectorEventsAreKeptAndNothingIsSent) {
    auto service = Service("");
    LogNumbered(*service, 4);
    for (int i = 0; i < 50; ++i) service->Tick();
    EXPECT_FALSE(service->pUploading());
    EXPECT_EQ(service->pQueue().pCount(), 4u);
    EXPECT_EQ(collector.requests.load(), 0);
    EXPECT_TRUE(log->Contains("no collector set (--analytics); events are kept"));
}

TEST_F(AnalyticsServiceTest, AChangedUserPropertyIsSentEvenWhenNoEventWaits) {
    auto service = Service(collector.Url());
    service->SetUserProperty("pr_aim_line_settings", "7");
    ASSERT_TRUE(TickUntilSent(*service));
    auto batches = collector.Accepted();
    ASSERT_EQ(batches.size(), 1u);
    // The key is present with an empty array, not left out.
    EXPECT_EQ(batches[0]["events"], nlohmann::json::array());
    EXPECT_EQ(batches[0]["userProperties"]["pr_aim_line_settings"], "7");
    // Extra ticks give a property wrongly kept as unsent the chance to go out again.
    for (int i = 0; i < 20; ++i) service->Tick();
    EXPECT_EQ(service->pBatchesSent(), 1u) << "nothing new, nothing sent";
}

TEST_F(AnalyticsServiceTest, AtTheEndWhatIsQueuedIsSentWithinTheGrace) {
    auto service = Service(collector.Url());
    LogNumbered(*service, 130);
    // Dispose does the waiting: 130 events take at least two batches, and the checks below read
    // the result as soon as it returns.
    service->Dispose();  // no frame ever ran
    EXPECT_EQ(collector.AcceptedEvents().size(), 130u);
    EXPECT_EQ(service->pQueue().pCount(), 0u);
}

TEST_F(AnalyticsServiceTest, AtTheEndTheFlushTakesOnlyWhatTheSharedLimitHasLeft) {
    double now = 10;
    // Declared before the services that point to it, so it outlives them. With its limit of 2.0 s,
    // the first round has 1.5 s left at Dispose and the second has nothing.
    ShutdownDeadline shared(2.0, [&] { return now; });
    for (double used : {0.5, 2.0}) {
        SCOPED_TRACE(used);
        HttpAnalyticsService::Settings s;
        s.url = collector.Url();
        s.shutdown = &shared;
        auto service = std::make_unique<HttpAnalyticsService>(std::move(s), AnalyticsEventQueue::OpenInMemory());
        LogNumbered(*service, 2);
        int asked = collector.requests.load();
        shared.Begin();
        now += used;  // what the waits before this one took
        service->Dispose();
        if (used < 2.0) {
            EXPECT_EQ(service->pQueue().pCount(), 0u) << "time was left: sent";
        } else {
            EXPECT_EQ(collector.requests.load(), asked) << "nothing left: not even started";
            EXPECT_TRUE(log->Contains("2 events stay queued for a later run"));
        }
    }
}

TEST_F(AnalyticsServiceTest, AtTheEndACollectorThatWasFailingIsNotWaitedFor) {
    auto service = Service(collector.Url());
    collector.next = Answer::Fail;
    LogNumbered(*service, 2);
    ASSERT_TRUE(WaitUntil([&] {
        service->Tick();
        return service->pFailuresInARow() == 1;
    }));
    // Read once the failure has been handled, so a request made by Dispose would show as a higher
    // count. The 5 s grace from the fixture is available but must not be used for a retry.
    int asked = collector.requests.load();
    service->Dispose();
    EXPECT_EQ(collector.requests.load(), asked);
    EXPECT_TRUE(log->Contains("2 events stay queued for a later run"));
}

}  // namespace
}  // namespace Tolva::Glimmer
