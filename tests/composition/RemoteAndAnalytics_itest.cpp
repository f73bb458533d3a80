#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>

#include "composition/RemoteAndAnalyticsInstaller.h"
#include "platform/app/App.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/support/HeadlessSettings.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/analytics/HttpAnalyticsService.h"
#include "services/remote/RemoteController.h"
#include "services/support/TestCollector.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A headless App's settings, both services pointed at the test's servers.
AppSettings WithServers(const Platform::Testing::TempFolder& data, const std::string& config,
                        const std::string& collector) {
    AppSettings settings = Platform::Testing::HeadlessSettings(data.pPath(), 1);
    settings.remoteConfig = config;
    settings.analytics = collector;
    return settings;
}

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
    AppSettings settings = WithServers(data, config.Url("/config.json"), collector.Url());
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

// Quitting against servers that never answer: the configuration's wait takes the whole shared
// limit, so the analytics flush after it gets nothing and the event waits for the next run. Had
// each a limit of its own, the exit would take both, one after the other.
TEST(RemoteAndAnalytics, AtTheEndTheConfigurationWaitAndTheFlushShareOneLimit) {
    AnalyticsHelper::Reset();
    Testing::TestCollector collector;
    collector.next = Testing::TestCollector::Answer::Hold;
    collector.holdSeconds = 30;
    Platform::Testing::TestHttpServer config;
    Platform::Testing::Gate never;
    std::atomic<int> asked{0};
    config.pServer().Get("/config.json", [&](const httplib::Request&, httplib::Response& res) {
        ++asked;
        never.Wait(30);
        res.set_content("{}", "application/json");
    });
    ASSERT_GT(config.Start(), 0);
    Platform::Testing::TempFolder data;
    AppSettings settings = WithServers(data, config.Url("/config.json"), collector.Url());
    std::optional<App> app;
    app.emplace(settings, "");
    InstallRemoteAndAnalytics(app->pProject(), settings, data.pPath());
    app->Start();
    auto start = Clock::now();
    while (asked.load() == 0 && SecondsSince(start) < 20) app->pLoop().RunFrame();
    ASSERT_EQ(asked.load(), 1) << "the fetch is in flight";
    ASSERT_TRUE(AnalyticsHelper::pReadyToUse());
    AnalyticsHelper::LogEvent("last_word");  // logged after the last frame: only the flush could send it
    start = Clock::now();
    app.reset();
    double quitting = SecondsSince(start);
    never.Open();
    EXPECT_EQ(collector.requests.load(), 0) << "the flush had its own time after the configuration's wait";
    auto queue = AnalyticsEventQueue::Open(data.File(AnalyticsEventQueue::FILE_NAME));
    ASSERT_TRUE(queue.pOk()) << queue.ErrorMessage();
    ASSERT_EQ(queue.Value()->pCount(), 1u);
    EXPECT_EQ(queue.Value()->ReadBatch(1)[0].event.name, "last_word");
    // A bound on a hang, not a speed: the limit is 2 s, both waits in turn would be 4 s or more.
    EXPECT_LT(quitting, 3.0);
    AnalyticsHelper::Reset();
}

// The game's own settings (as its command line gives them) keep the preferences and the analytics
// queue in files of the data folder, there in the next run; a tool's scratch game keeps both in
// memory and leaves the folder without either file, so its tries never wait on the disk.
TEST(RemoteAndAnalytics, TheGameKeepsItsStoresInTheDataFolderAndAScratchGameInMemory) {
    struct Case {
        const char* what;
        AppSettings::StoreChoice stores;
        bool kept;
    };
    for (const Case& c : {Case{"the game", AppSettings::StoreChoice::Durable, true},
                          Case{"a tool's scratch game", AppSettings::StoreChoice::Memory, false}}) {
        SCOPED_TRACE(c.what);
        AnalyticsHelper::Reset();
        Platform::Testing::TempFolder data;
        Result<AppSettings> parsed = ParseAppSettings({"glimmer", "--backend", "headless", "--data-dir", data.pPath()},
                                                      [](const char*) -> const char* { return nullptr; });
        ASSERT_TRUE(parsed.pOk()) << parsed.ErrorMessage();
        AppSettings settings = parsed.Value();
        ASSERT_EQ(settings.stores, AppSettings::StoreChoice::Durable) << "the game's command line keeps its stores";
        settings.stores = c.stores;
        settings.logLevel = "error";
        {
            App app(settings, "");
            InstallRemoteAndAnalytics(app.pProject(), settings, data.pPath());
            app.Start();
            for (int i = 0; i < 600 && !AnalyticsHelper::pReadyToUse(); ++i) app.pLoop().RunFrame();
            ASSERT_TRUE(AnalyticsHelper::pReadyToUse());
            AnalyticsHelper::LogEvent("kept_or_not");
            app.pPreferences().SetInt("prefs_current_level_id", 7);
            app.pLoop().RunFrame();
        }
        AnalyticsHelper::Reset();
        EXPECT_EQ(std::filesystem::exists(data.File("prefs.db")), c.kept);
        EXPECT_EQ(std::filesystem::exists(data.File(AnalyticsEventQueue::FILE_NAME)), c.kept);
        if (!c.kept) continue;
        auto prefs = SqlitePreferences::Open(data.File("prefs.db"));
        ASSERT_TRUE(prefs.pOk()) << prefs.ErrorMessage();
        EXPECT_EQ(prefs.Value()->GetInt("prefs_current_level_id"), 7);
        auto queue = AnalyticsEventQueue::Open(data.File(AnalyticsEventQueue::FILE_NAME));
        ASSERT_TRUE(queue.pOk()) << queue.ErrorMessage();
        bool found = false;
        for (const auto& e : queue.Value()->ReadBatch(100)) found = found || e.event.name == "kept_or_not";
        EXPECT_TRUE(found) << "the event is in the next run's queue";
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
