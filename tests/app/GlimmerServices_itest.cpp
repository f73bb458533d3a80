/*
 * Runs the real game executable as a child process against a local HTTP server and judges it from
 * outside, by its exit code, its log, its preferences database and the events that reach a
 * collector. The servers must be running before the game starts, and the log and database are read
 * after it has exited. The data folder carries state from one start to the next, which the second
 * test uses by starting the game twice on the same folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/SqlitePreferences.h"
#include "services/support/ChildProcess.h"
#include "services/support/TestCollector.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// The game itself, started with a remote configuration server and an analytics collector.
TEST(GlimmerServices, AStartFetchesAndStoresTheRemoteValuesAndDeliversItsStartEvent) {
    // The collector, the server and the folder are declared before the child process, so they are
    // destroyed after it and outlive the game that uses them.
    Testing::TestCollector collector;
    Platform::Testing::TestHttpServer config;
    // The aim line settings are a JSON object packed into a string, so the game has to parse that
    // value a second time to reach its id.
    config.pServer().Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"banner_format": 0.7, "loading_time": 3.5, "show_banner": 0,
                            "aim_line_settings": "{\"id\": 7, \"enableInfinity\": false}"})",
                        "application/json");
    });
    // The handler is registered before the server starts, so the first request already finds it.
    ASSERT_GT(config.Start(), 0);
    Platform::Testing::TempFolder data;

    Testing::ChildProcess glimmer({GLIMMER_EXE, "--backend", "headless", "--frames", "120", "--seed", "1",
                                   "--data-dir", data.pPath(), "--remote-config", config.Url("/config.json"),
                                   "--analytics", collector.Url()});
    ASSERT_TRUE(glimmer.pStarted());
    ASSERT_EQ(glimmer.WaitForExit(60), 0) << glimmer.pOutput();

    std::string log = Platform::Testing::ReadBytes(data.File("glimmer.log"));
    EXPECT_NE(log.find("Remote configuration: fetched 4 values from " + config.Url("/config.json")), std::string::npos)
        << log;
    // Four values were fetched but 32 keys are stored, so keys the answer does not mention are
    // written as well.
    EXPECT_NE(log.find("Remote configuration stored: 32 keys"), std::string::npos);

    auto prefs = SqlitePreferences::Open(data.File("prefs.db"));
    ASSERT_TRUE(prefs.pOk()) << prefs.ErrorMessage();
    // 0.7 has to arrive as the integer 0, which is cutting off the fraction; rounding would give
    // 1. The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(prefs.Value()->GetInt("prefs_banner_ads_type", -1), 0);
    EXPECT_FLOAT_EQ(prefs.Value()->GetFloat("prefs_loading_time"), 3.5f);
    // The fallback is 1 here, so a key that was never written would fail the check.
    EXPECT_EQ(prefs.Value()->GetInt("prefs_can_show_banner", 1), 0);
    EXPECT_EQ(prefs.Value()->GetInt("prefs_opened_game_count"), 1);

    auto events = collector.AcceptedEvents();
    // Must stop the test when empty, because the lines below index the first event and take the
    // last accepted delivery.
    ASSERT_FALSE(events.empty()) << "nothing reached the collector";
    EXPECT_EQ(events[0]["name"], "open_game");
    EXPECT_EQ(events[0]["params"], nlohmann::json({{"total_open", 1}})) << "an integer parameter stays one";
    nlohmann::json properties = collector.Accepted().back()["userProperties"];
    EXPECT_EQ(properties["pr_banner_format"], "0");
    EXPECT_EQ(properties["pr_loading_time"], "3.5");
    // Only the id inside the packed settings object is reported, as text like the other
    // properties.
    EXPECT_EQ(properties["pr_aim_line_settings"], "7");
}

// The game against an answer made to crash or stall it: a value nested 100,000 deep (about
// 200 KB) under "hard_levels", a loading time of 1e30, numbers that are no numbers. The start runs as
// usual and says what it refused; the next start, whose fetch fails, leaves the loading screen at
// the default limit.
TEST(GlimmerServices, AHostileAnswerIsRefusedKeyByKeyAndTheNextStartStillLoads) {
    Platform::Testing::TestHttpServer config;
    // 100,000 opening and as many closing brackets: valid JSON whose only difficulty is its depth.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string body = R"({"loading_time": 1e30, "show_banner": [1], "delay_show_popup_complete": "fast",
                                 "hard_levels": )" + deep + "}";
    config.pServer().Get("/config.json", [&body](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/json");
    });
    ASSERT_GT(config.Start(), 0);
    Platform::Testing::TempFolder data;
    // Both starts share the data folder, so what the first stores is what the second reads. The
    // log is removed after reading, so each returned text belongs to one start. EXPECT is used
    // because ASSERT cannot return from a lambda that yields a string.
    auto run = [&](const std::string& source, const char* frames) {
        Testing::ChildProcess glimmer({GLIMMER_EXE, "--backend", "headless", "--frames", frames, "--seed", "1",
                                       "--data-dir", data.pPath(), "--remote-config", source});
        EXPECT_TRUE(glimmer.pStarted());
        EXPECT_EQ(glimmer.WaitForExit(120), 0) << glimmer.pOutput();
        std::string log = Platform::Testing::ReadBytes(data.File("glimmer.log"));
        std::filesystem::remove(data.File("glimmer.log"));
        return log;
    };

    std::string log = run(config.Url("/config.json"), "120");
    EXPECT_NE(log.find("[error] Remote configuration: the value of 'hard_levels' from " + config.Url("/config.json") +
                       " nests deeper than 32 levels and was refused"),
              std::string::npos)
        << log;
    // One value out of range, one of the wrong type and one text; each is refused on its own and
    // its default kept, so one bad key does not cost the others.
    for (const char* line : {"'loading_time' = 1e+30 is outside 0..60; keeping its default 8",
                             "'show_banner' is not a number ([1]); keeping its default 1",
                             "'delay_show_popup_complete' is not a number (fast); keeping its default 0.5"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_NE(log.find("Remote configuration stored: 32 keys"), std::string::npos);
    {
        // The inner block closes the database before the game is started again on the same file.
        auto prefs = SqlitePreferences::Open(data.File("prefs.db"));
        ASSERT_TRUE(prefs.pOk()) << prefs.ErrorMessage();
        EXPECT_FLOAT_EQ(prefs.Value()->GetFloat("prefs_loading_time"), 8.0f);
        // The expected value is the default 1, so the fallback is -1 to show that it was really
        // stored.
        EXPECT_EQ(prefs.Value()->GetInt("prefs_can_show_banner", -1), 1);
        EXPECT_FLOAT_EQ(prefs.Value()->GetFloat("prefs_delay_show_popup_complete"), 0.5f);
        EXPECT_EQ(prefs.Value()->GetString("prefs_saved_hard_levels", "x"), "");
    }

    // 12 s of frames: the wait must have ended at 8 s, with the fetch failing.
    log = run("file:///nonexistent/remote.json", "720");
    // The 8 seconds are the default stored by the first start. Had 1e30 been kept, the wait could
    // not have ended within these 720 frames.
    EXPECT_NE(log.find("Loading: ready after 8"), std::string::npos) << log;
    // Shows that the limit ended the wait, not a fetch that completed.
    EXPECT_NE(log.find("(the time limit passed)"), std::string::npos);
}

}  // namespace
}  // namespace Tolva::Glimmer
