/*
 * Proves that logged events survive a process that gets no chance to clean up. A child process
 * fills a queue file and is killed, then this process opens the same file and ticks a service
 * until a local collector has received everything.
 */
#include <gtest/gtest.h>

#include "platform/prefs/PrefsTestSupport.h"
#include "platform/support/WaitUntil.h"
#include "services/analytics/HttpAnalyticsService.h"
#include "services/support/ChildProcess.h"
#include "services/support/TestCollector.h"

namespace Tolva::Glimmer {
namespace {

TEST(AnalyticsDurability, EventsOfAProcessKilledWithSignal9AreSentByTheNextRun) {
    Platform::Testing::TempFolder data;
    {
        Testing::ChildProcess child({ANALYTICS_QUEUE_CHILD, data.pPath(), "50"});
        ASSERT_TRUE(child.pStarted());
        // The child prints this line after its last event, so the kill can't land halfway through
        // the logging and the counts below are exact.
        ASSERT_TRUE(child.WaitForLine("logged", 30)) << "the child logged its events";
        ASSERT_TRUE(child.KillWith(SIGKILL));
    }

    Testing::TestCollector collector;
    auto queue = AnalyticsEventQueue::Open(data.File(AnalyticsEventQueue::FILE_NAME));
    ASSERT_TRUE(queue.pOk()) << queue.ErrorMessage();
    // One event before readiness, 50 numbered ones and one held at the end make 52. All must be in
    // the file before anything is sent.
    EXPECT_EQ(queue.Value()->pCount(), 52u);
    HttpAnalyticsService::Settings settings;
    settings.url = collector.Url();
    HttpAnalyticsService service(settings, std::move(queue.Value()));
    ASSERT_TRUE(Platform::Testing::WaitUntil([&] {
        service.Tick();
        return service.pQueue().pCount() == 0 && !service.pUploading();
    }));

    auto events = collector.AcceptedEvents();
    ASSERT_EQ(events.size(), 52u);
    EXPECT_EQ(events[0]["name"], "before_ready");
    for (int i = 0; i < 50; ++i) {
        const nlohmann::json& e = events[1 + i];
        EXPECT_EQ(e["name"], "child_event");
        EXPECT_EQ(e["params"], nlohmann::json({{"n", i}, {"level_name", std::to_string(i + 1)}}));
    }
    EXPECT_EQ(events[51]["name"], "held_at_death") << "even an event held for readiness survives";
    EXPECT_NE(events[0]["session"], service.pSession()) << "each keeps the run that logged it";
}

}  // namespace
}  // namespace Tolva::Glimmer
