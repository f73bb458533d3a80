// A process for the kill -9 test: it logs analytics events into the queue of a data folder the
// way the game does (some before the service is ready, the rest after), says so on stdout and
// waits to be killed.
//
//   analytics_queue_child DATA_DIR COUNT
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "services/analytics/AnalyticsHelper.h"
#include "services/analytics/HttpAnalyticsService.h"

using namespace Tolva::Glimmer;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: analytics_queue_child DATA_DIR COUNT\n");
        return 2;
    }
    auto queue = AnalyticsEventQueue::Open(std::string(argv[1]) + "/" + AnalyticsEventQueue::FILE_NAME);
    if (!queue) {
        std::fprintf(stderr, "%s\n", queue.ErrorMessage().c_str());
        return 1;
    }
    // No collector: everything stays queued until the process dies.
    HttpAnalyticsService service({}, std::move(queue.Value()));
    AnalyticsHelper::AttachService(&service);
    AnalyticsHelper::LogEvent("before_ready", {{"n", int64_t{-1}}});
    AnalyticsHelper::SetReadyToUse();
    int count = std::atoi(argv[2]);
    for (int i = 0; i < count; ++i)
        AnalyticsHelper::LogEvent("child_event", {{"n", int64_t{i}}, {"level_name", std::to_string(i + 1)}});
    AnalyticsHelper::Reset();
    AnalyticsHelper::LogEvent("held_at_death", {{"n", int64_t{count}}});  // never ready again in this run
    AnalyticsHelper::AttachService(&service);
    std::printf("logged\n");
    std::fflush(stdout);
    for (;;) pause();
}
