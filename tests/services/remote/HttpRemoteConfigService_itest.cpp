/*
 * Fetches remote configuration from a local HTTP server, from files and from the bundled defaults,
 * and checks the outcome, the recorded fetch info, the log line and the values that can be read
 * afterwards. A fetch ends in a completion that Tick or Dispose delivers, never the Fetch call
 * itself, and new values become readable only after Activate. The larger tests put a
 * RemoteController on top, which takes the values on into preferences. The fixture's server has
 * one path for each kind of answer, and its fake clock makes fetch times exact.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "platform/log/Log.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/resources/Resources.h"
#include "platform/support/TestHttpServer.h"
#include "platform/support/WaitUntil.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/remote/HttpRemoteConfigService.h"
#include "services/remote/RemoteController.h"
#include "services/remote/RemoteKeyTable.h"
#include "services/support/ServiceFakes.h"
#include "services/support/ServiceTestSupport.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Platform::Testing::Gate;
using Platform::Testing::TestHttpServer;
using Platform::Testing::WaitUntil;

class RemoteServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server.pServer();
        auto json = [](const char* body) {
            // The handler keeps only the pointer and runs later on a server thread, so `body` has
            // to be a string literal or something else that lives as long.
            return [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); };
        };
        s.Get("/config.json", json(R"({"banner_format": 2.7, "ad_network_priority": "{\"networks\":[\"unity\"]}"})"));
        s.Get("/list.json", json("[1, 2]"));
        s.Get("/broken.json", json(R"({"banner_format": )"));
        s.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>maintenance</html>", "text/html");
        });
        s.Get("/huge.json", [](const httplib::Request&, httplib::Response& res) {
            // The padding alone is 1048576 bytes. The JSON around it adds 15, which puts the body
            // just over the limit that the refusal message names.
            res.set_content("{\"padding\": \"" + std::string(1 << 20, 'x') + "\"}", "application/json");
        });
        s.Get("/missing.json", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        s.Get("/throttled.json", [](const httplib::Request&, httplib::Response& res) {
            res.status = 429;
            res.set_header("Retry-After", "120");
        });
        s.Get("/unavailable.json", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_header("Retry-After", "Thu, 01 Jan 2026 12:30:00 GMT");
        });
        s.Get("/down.json", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
        s.Get("/held.json", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the wait, so a test can tell that the request has arrived while its
            // answer is still held back.
            ++heldRequests;
            held.Wait(5);
            res.set_content(R"({"banner_format": 3})", "application/json");
        });
        // Good the first time, cut short after that.
        s.Get("/flaky.json", [this](const httplib::Request&, httplib::Response& res) {
            // The counter is read before it is raised: the first request sees 0 and gets the whole
            // answer, later ones go on to the cut one.
            if (flakyRequests++ == 0) {
                res.set_content(R"({"banner_format": 2})", "application/json");
                return;
            }
            // Announces 200 bytes, writes 19 and then returns false, which makes httplib drop the
            // connection. The client can tell from the length that the answer is not whole.
            res.set_content_provider(200, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
                sink.write(R"({"banner_format": 9)", 19);
                return false;
            });
        });
        ASSERT_GT(server.Start(), 0);
    }
    void TearDown() override {
        // The gate opens first, so that a handler still waiting in /held.json can finish and does
        // not hold up the stop. The server stops here, before the members its handlers use are
        // destroyed.
        held.Open();
        server.Stop();
    }

    // The short default grace lets a test that leaves a fetch hanging finish quickly. Tests that
    // need the answer at exit pass a longer one.
    std::unique_ptr<HttpRemoteConfigService> Service(std::string source, double timeout = 5.0, double grace = 0.2) {
        HttpRemoteConfigService::Settings s;
        s.source = std::move(source);
        s.timeoutSeconds = timeout;
        s.shutdownGraceSeconds = grace;
        return std::make_unique<HttpRemoteConfigService>(std::move(s), clock);
    }

    // Fetches and ticks (as the frames would) until the completion arrives.
    std::optional<RemoteFetchOutcome> FetchNow(HttpRemoteConfigService& service) {
        std::optional<RemoteFetchOutcome> outcome;
        service.Fetch(0, [&](RemoteFetchOutcome o) { outcome = o; });
        EXPECT_FALSE(outcome) << "a completion never arrives inside the call";
        // If the wait runs out, the result stays empty and is unequal to every outcome, so the
        // caller's check fails too.
        EXPECT_TRUE(WaitUntil([&] {
            service.Tick();
            return outcome.has_value();
        }));
        return outcome;
    }

    TestHttpServer server;
    Gate held;
    // Raised on server threads and read by the test, hence atomic.
    std::atomic<int> heldRequests{0}, flakyRequests{0};
    FakeWallClock clock{DateTime{2026, 1, 1, 12, 0, 0}};
    ScopedLogCapture log;
};

TEST_F(RemoteServiceTest, AFetchedObjectIsReadOnlyOnceActivated) {
    auto service = Service(server.Url("/config.json"));
    EXPECT_EQ(service->pLastFetchInfo().status, RemoteLastFetchStatus::Pending);
    EXPECT_EQ(FetchNow(*service), RemoteFetchOutcome::Completed);
    const RemoteFetchInfo& info = service->pLastFetchInfo();
    EXPECT_EQ(info.status, RemoteLastFetchStatus::Success);
    // The fake clock is not moved, so the fetch time is exactly the noon it was built with.
    EXPECT_EQ(info.fetchTime, (DateTime{2026, 1, 1, 12, 0, 0}));
    EXPECT_EQ(service->GetDouble("banner_format"), 0.0) << "not activated yet";
    std::optional<bool> activated;
    // The values switch inside this call, as the reads below show before any Tick. Only the
    // callback waits for the Tick.
    service->Activate([&](bool a) { activated = a; });
    EXPECT_DOUBLE_EQ(service->GetDouble("banner_format").value_or(0), 2.7);
    // The value is a JSON string that itself holds JSON. It comes back as that inner text with the
    // escapes gone, not as an object.
    EXPECT_EQ(service->GetString("ad_network_priority"), R"({"networks":["unity"]})");
    service->Tick();
    EXPECT_EQ(activated, true);
}

TEST_F(RemoteServiceTest, TooManyRequestsOrUnavailableWithRetryAfterIsThrottledUntilThen) {
    struct Case {
        const char* path;
        DateTime until;
    };
    // "120" means seconds from now: 12:00:00 on the fake clock becomes 12:02:00. The second case
    // leaves `until` at its default, whose year 1970 marks it below as having no exact time.
    for (Case c : {Case{"/throttled.json", DateTime{2026, 1, 1, 12, 2, 0}}, Case{"/unavailable.json", {}}}) {
        SCOPED_TRACE(c.path);
        auto service = Service(server.Url(c.path));
        EXPECT_EQ(FetchNow(*service), RemoteFetchOutcome::Faulted);
        const RemoteFetchInfo& info = service->pLastFetchInfo();
        EXPECT_EQ(info.status, RemoteLastFetchStatus::Failure);
        EXPECT_EQ(info.reason, RemoteFetchFailureReason::Throttled);
        // An HTTP date is measured against the real clock: only its being later than now is certain.
        if (c.until.year != 1970) {
            EXPECT_EQ(info.throttledEndTime, c.until);
        } else {
            EXPECT_GE(info.throttledEndTime, clock.UtcNow());
        }
    }
}

TEST_F(RemoteServiceTest, EveryOtherFailureIsOtherWithALogLineNamingIt) {
    struct Case {
        std::string source;
        std::string says;
        double timeout = 5.0;
    };
    // /down.json answers 503 just like /unavailable.json in the test above, but has no
    // Retry-After, so it counts as Other and not as Throttled. The held case gets a 0.3 s timeout
    // of its own, so it does not have to wait out the default 5 s.
    const std::vector<Case> cases = {
        {server.Url("/missing.json"), "HTTP 404"},
        {server.Url("/down.json"), "HTTP 503"},
        {server.Url("/held.json"), "timed out after 0.3 s", 0.3},
        {server.Url("/list.json"), "not a JSON object (it is array)"},
        {server.Url("/broken.json"), "not JSON"},
        {server.Url("/page.html"), "not JSON"},
        {server.Url("/huge.json"), "over 1048576 bytes and was refused"},
        {"http://127.0.0.1:" + std::to_string(Platform::Testing::ClosedPort()) + "/config.json", "Couldn't connect"},
        {"file:///no/such/folder/config.json", "no file at /no/such/folder/config.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Several cases expect the same words, such as "not JSON", so a line left by an earlier
        // case could satisfy a later one.
        log->Clear();
        auto service = Service(c.source, c.timeout);
        EXPECT_EQ(FetchNow(*service), RemoteFetchOutcome::Faulted);
        EXPECT_EQ(service->pLastFetchInfo().status, RemoteLastFetchStatus::Failure);
        EXPECT_EQ(service->pLastFetchInfo().reason, RemoteFetchFailureReason::Other);
        EXPECT_TRUE(log->Contains("the fetch from " + c.source + " failed: ", LogLevel::Warning));
        EXPECT_TRUE(log->Contains(c.says)) << service->pLastFetchInfo().failureText;
    }
}

TEST_F(RemoteServiceTest, ATruncatedAnswerNeverReachesTheValues) {
    auto service = Service(server.Url("/flaky.json"));
    ASSERT_EQ(FetchNow(*service), RemoteFetchOutcome::Completed);
    service->Activate();
    ASSERT_EQ(service->GetInt64("banner_format"), 2);
    EXPECT_EQ(FetchNow(*service), RemoteFetchOutcome::Faulted);
    EXPECT_TRUE(log->Contains("the connection closed before the answer was whole"));
    // Activating after a failed fetch must change nothing: the value stays 2, and the 9 from the
    // cut answer never shows.
    service->Activate();
    EXPECT_EQ(service->GetInt64("banner_format"), 2) << "the last good values stay";
}

TEST_F(RemoteServiceTest, TheBundledDefaultsHoldTheGameValueOfEveryKey) {
    Resources resources(Testing::ShippedAssets().string());
    // With both texts empty, the settings fall back to the bundled file.
    auto settings = HttpRemoteConfigService::SettingsFor("", "", resources);
    ASSERT_FALSE(settings.bundledFile.empty()) << "assets/Data/Remote/defaults.json is shipped";
    HttpRemoteConfigService service(settings, clock);
    Testing::RecordingPreferences prefs;
    RemoteController controller(service, prefs);
    // AnalyticsHelper is used through static calls, so what it holds outlives a test. It is reset
    // before the controller runs and again at the end.
    AnalyticsHelper::Reset();
    controller.Initialize();
    ASSERT_TRUE(WaitUntil([&] {
        service.Tick();
        return controller.pFetchFinished();
    }));
    ASSERT_TRUE(controller.pHasFetched());
    EXPECT_TRUE(log->Contains("fetched 32 values from the bundled defaults"));
    nlohmann::json bundled = nlohmann::json::parse(std::ifstream(settings.bundledFile));
    // Equal counts together with the loop below, which finds each key of the table, show that the
    // file and the table name the same keys. A new key has to be added to both.
    EXPECT_EQ(bundled.size(), REMOTE_KEY_COUNT) << "no key the game does not read";
    for (const RemoteKeyRow& row : RemoteKeyTable()) EXPECT_TRUE(bundled.contains(row.remoteKey)) << row.remoteKey;
    const std::vector<std::pair<const char*, int>> ints = {
        {"prefs_can_show_first_open_ads", 1}, {"prefs_can_show_lost_focus_ads", 1},
        {"prefs_banner_ads_type", 1}, {"prefs_banner_request_failed_time_limit", 1},
        {"prefs_banner_click_time_limit", 10}, {"prefs_interstitial_click_time_limit", 1},
        {"prefs_can_show_banner", 1}, {"prefs_can_show_interstitial", 1},
        {"prefs_banner_start_game_delay_time", 5}, {"prefs_banner_request_after_click_delay_time", 10},
        {"prefs_banner_request_after_invalid_clicks_delay_time", 120},
        {"prefs_valid_duration_between_2_banner_clicks", 60}, {"prefs_banner_can_show_after_invalid_case", 1},
    };
    // A store that never had them reads the same defaults, and the shipped values are in range.
    Testing::RecordingPreferences never;
    for (auto [key, value] : ints) {
        // None of the expected values is -1, so a key that was never written cannot pass.
        EXPECT_EQ(prefs.GetInt(key, -1), value) << key;
        EXPECT_EQ(ReadStoredRemoteInt(never, key), value) << key;
    }
    EXPECT_FLOAT_EQ(prefs.GetFloat("prefs_loading_time"), 8.0f);
    EXPECT_FLOAT_EQ(prefs.GetFloat("prefs_delay_show_popup_complete"), 0.5f);
    EXPECT_FLOAT_EQ(ReadStoredRemoteFloat(never, "prefs_loading_time"), 8.0f);
    EXPECT_FLOAT_EQ(ReadStoredRemoteFloat(never, "prefs_delay_show_popup_complete"), 0.5f);
    EXPECT_FALSE(log->Contains("keeping its default"));
    // The odd space before the brace is kept: the text is stored as it came, not parsed and
    // written out again.
    EXPECT_EQ(prefs.GetString("prefs_out_of_moves_settings"), R"({"videopopup_delay_time":30 })");
    EXPECT_EQ(prefs.GetString("prefs_saved_network_priority"), R"({"networks":["admob","facebook","unity"]})");
    std::string hard = prefs.GetString("prefs_saved_hard_levels");
    // A search with rfind from position 0 can only match at the start, so this checks how the text
    // begins. The next two checks cover its end and the number of levels.
    EXPECT_EQ(hard.rfind(R"({"levels":[38,43,49,)", 0), 0u) << hard.substr(0, 40);
    EXPECT_NE(hard.find(",2001,2004]}"), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(hard)["levels"].size(), 384u);
    for (const char* empty : {"prefs_condition_checking_invalid_click", "prefs_game_over_interstitial_condition",
                              "prefs_aim_line_settings", "prefs_complete_gift_remote_data",
                              "prefs_lucky_wheel_remote_data", "prefs_star_chest_remote_data"}) {
        EXPECT_TRUE(prefs.HasKey(empty)) << empty;
        // The fallback "x" tells a stored empty text from a missing key.
        EXPECT_EQ(prefs.GetString(empty, "x"), "") << "empty: the consumer's own defaults";
    }
    AnalyticsHelper::Reset();
}

// A value nested 100,000 deep (about 200 KB, well under the size limit) under a key the game reads:
// the fetch succeeds, that key alone is refused with an error line naming it, and everything is
// stored as from any other answer, the refused key as an absent payload.
TEST_F(RemoteServiceTest, AValueNestedTooDeepIsRefusedAloneAndTheRestIsStored) {
    Platform::Testing::TempFolder folder;
    // Objects and arrays are both tried. An object level takes six bytes and an array level two,
    // so the values come to about 600 KB and 200 KB. Both stay under 1048576 bytes, which leaves
    // the depth as the reason for the refusal.
    for (const char* open : {"{\"a\":", "["}) {
        std::string value;
        for (int i = 0; i < 100000; ++i) value += open;
        value += "1";
        value += std::string(100000, open[0] == '[' ? ']' : '}');
        SCOPED_TRACE(open);
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the fetch reads it. Truncating removes the first round's longer text.
        std::ofstream(folder.File("config.json"), std::ios::trunc)
            << R"({"loading_time": 3, "show_banner": 0, "hard_levels": )" << value << "}";
        auto service = Service("file://" + folder.File("config.json"));
        Testing::RecordingPreferences prefs;
        // An older list is already stored, so the check below proves that a refused key replaces
        // it with an empty text and does not leave it in place.
        prefs.SetString("prefs_saved_hard_levels", R"({"levels":[5]})");
        RemoteController controller(*service, prefs);
        AnalyticsHelper::Reset();
        log->Clear();
        controller.Initialize();
        ASSERT_TRUE(WaitUntil([&] {
            service->Tick();
            return controller.pFetchFinished();
        }));
        EXPECT_TRUE(controller.pHasFetched());
        EXPECT_TRUE(log->Contains("Remote configuration: the value of 'hard_levels' from file://" +
                                      folder.File("config.json") + " nests deeper than 32 levels and was refused",
                                  LogLevel::Error));
        EXPECT_EQ(prefs.GetString("prefs_saved_hard_levels", "x"), "") << "the hard levels' own default list";
        EXPECT_FLOAT_EQ(prefs.GetFloat("prefs_loading_time"), 3.0f);
        // The fallback is 1, so reading 0 proves that the value from the file was stored.
        EXPECT_EQ(prefs.GetInt("prefs_can_show_banner", 1), 0);
        EXPECT_EQ(prefs.writes.size(), REMOTE_KEY_COUNT + 1);
        AnalyticsHelper::Reset();
    }
}

TEST_F(RemoteServiceTest, ALocalFileIsASourceToo) {
    Platform::Testing::TempFolder folder;
    std::ofstream(folder.File("config.json")) << R"({"show_banner": 0})";
    auto service = Service("file://" + folder.File("config.json"));
    EXPECT_EQ(FetchNow(*service), RemoteFetchOutcome::Completed);
    service->Activate();
    EXPECT_EQ(service->GetInt64("show_banner"), 0);
    EXPECT_TRUE(service->pLastFetchInfo().status == RemoteLastFetchStatus::Success);
}

TEST_F(RemoteServiceTest, AtTheEndAFetchInFlightIsWaitedForBrieflyThenCanceled) {
    auto service = Service(server.Url("/held.json"));
    std::optional<RemoteFetchOutcome> outcome;
    service->Fetch(0, [&](RemoteFetchOutcome o) { outcome = o; });
    // Makes sure the server already holds the request, so Dispose meets a fetch that is truly in
    // flight.
    ASSERT_TRUE(WaitUntil([&] { return heldRequests.load() > 0; }));
    // No Tick follows: Dispose waits out the 0.2 s grace and then delivers Canceled itself, before
    // it returns.
    service->Dispose();
    EXPECT_EQ(outcome, RemoteFetchOutcome::Canceled);
    EXPECT_TRUE(log->Contains("was still running at exit; dropped"));

    // One that answers within the grace is delivered as usual.
    held.Open();
    // With the gate open the handler answers at once, and the 5 s grace leaves ample time for it.
    // Dispose comes right after Fetch, so even a fetch that has barely started must be waited for
    // and its completion delivered.
    auto quick = Service(server.Url("/held.json"), 5.0, 5.0);
    std::optional<RemoteFetchOutcome> delivered;
    quick->Fetch(0, [&](RemoteFetchOutcome o) { delivered = o; });
    quick->Dispose();
    EXPECT_EQ(delivered, RemoteFetchOutcome::Completed);
}

}  // namespace
}  // namespace Tolva::Glimmer
