/*
 * Runs the game executable as a child process against two local HTTP servers and checks what the
 * run left behind. One server hands out a small JSON configuration and the other collects the
 * analytics the game posts. Both must be up before the child starts, because their addresses go on
 * its command line. After the child has exited, the same fetched values are followed through the
 * log, the preferences database and the user properties sent with the events.
 */
#include <gtest/gtest.h>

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
    Testing::TestCollector collector;
    Platform::Testing::TestHttpServer config;
    // aim_line_settings is a string that itself holds JSON, hence the escaped quotes; the other
    // three values are plain numbers.
    config.pServer().Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"banner_format": 2.7, "loading_time": 3.5, "show_banner": 0,
                            "aim_line_settings": "{\"id\": 7, \"enableInfinity\": false}"})",
                        "application/json");
    });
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
    // The stored count covers more keys than the four that were fetched.
    EXPECT_NE(log.find("Remote configuration stored: 32 keys"), std::string::npos);

    auto prefs = SqlitePreferences::Open(data.File("prefs.db"));
    ASSERT_TRUE(prefs.pOk()) << prefs.ErrorMessage();
    // The 2.7 sent above reads back as 2: the fraction is dropped, where rounding would give 3.
    EXPECT_EQ(prefs.Value()->GetInt("prefs_banner_ads_type"), 2);
    EXPECT_FLOAT_EQ(prefs.Value()->GetFloat("prefs_loading_time"), 3.5f);
    // The fallback of 1 differs from the 0 sent, so a key that was never stored fails here.
    EXPECT_EQ(prefs.Value()->GetInt("prefs_can_show_banner", 1), 0);
    // The data folder is new, so this start is the first one counted.
    EXPECT_EQ(prefs.Value()->GetInt("prefs_opened_game_count"), 1);

    auto events = collector.AcceptedEvents();
    // Stops before events[0] is read from an empty list.
    ASSERT_FALSE(events.empty()) << "nothing reached the collector";
    EXPECT_EQ(events[0]["name"], "open_game");
    EXPECT_EQ(events[0]["params"], nlohmann::json({{"total_open", 1}})) << "an integer parameter stays one";
    nlohmann::json properties = collector.Accepted().back()["userProperties"];
    EXPECT_EQ(properties["pr_banner_format"], "2");
    EXPECT_EQ(properties["pr_loading_time"], "3.5");
    // Only the id inside the nested JSON string becomes the property.
    EXPECT_EQ(properties["pr_aim_line_settings"], "7");
}

}  // namespace
}  // namespace Tolva::Glimmer
