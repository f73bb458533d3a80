#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "composition/RemoteAndAnalyticsInstaller.h"
#include "platform/app/App.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/analytics/HttpAnalyticsService.h"
#include "services/remote/RemoteController.h"
#include "services/support/TestCollector.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Both servers hold their answer for this long; the frames must not notice.
constexpr double HOLD_SECONDS = 1.5;

TEST(RemoteAndAnalytics, FramesKeepComingWhileBothServersHoldTheirAnswers) {
    AnalyticsHelper::Reset();
    Testing::TestCollector collector;
    collector.next = Testing::TestCollector::Answer::Hold;
    collector.holdSeconds = HOLD_SECONDS;
    Platform::Testing::TestHttpServer config;
    Platform::Testing::Gate never;
    config.pServer().Get("/config.json", [&](const httplib::Request&, httplib::Response& res) {
        never.Wait(HOLD_SECONDS);
        res.set_content(R"({"banner_format": 0})", "application/json");
    });
    ASSERT_GT(config.Start(), 0);
    Platform::Testing::TempFolder data;
    AppSettings settings;
    settings.backend = AppSettings::BackendChoice::Headless;
    settings.dataDir = data.pPath();
    settings.logLevel = "error";
    settings.remoteConfig = config.Url("/config.json");
    settings.analytics = collector.Url();
    {
        App app(settings, "");
        InstallRemoteAndAnalytics(app.pProject(), settings, data.pPath());
        app.Start();
        AnalyticsHelper::LogEvent("open_game", {{"total_open", int64_t{1}}});
        auto& remote = app.pProject().Resolve<RemoteController>();
        auto& analytics = app.pProject().Resolve<HttpAnalyticsService>();

        auto start = Clock::now();
        double longestFrame = 0;
        int frames = 0;
        while (!(remote.pHasFetched() && analytics.pQueue().pCount() == 0 && !analytics.pUploading()) &&
               SecondsSince(start) < 20) {
            auto frameStart = Clock::now();
            app.pLoop().RunFrame();
            longestFrame = std::max(longestFrame, SecondsSince(frameStart));
            ++frames;
            // Only the first upload is held (the remote values' user properties follow at once).
            if (collector.requests.load() > 0) collector.next = Testing::TestCollector::Answer::Accept;
        }
        double took = SecondsSince(start);
        EXPECT_TRUE(remote.pHasFetched());
        EXPECT_EQ(collector.AcceptedEvents().size(), 1u);
        EXPECT_GE(took, HOLD_SECONDS * 0.9) << "the answers really were held";
        EXPECT_GT(frames, 60) << "frames ran all through the hold";
        // A frame that waited on either server would take the whole hold.
        EXPECT_LT(longestFrame, HOLD_SECONDS / 3) << frames << " frames, the longest " << longestFrame << " s";
        EXPECT_EQ(app.pPreferences().GetInt("prefs_banner_ads_type", -1), 0);
    }
    AnalyticsHelper::Reset();
}

}  // namespace
}  // namespace Tolva::Glimmer
