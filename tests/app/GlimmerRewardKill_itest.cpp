// The game killed with SIGKILL in the middle of a reward presentation keeps the whole reward:
// it was stored, in one batch, before the presentation began. So it is for the star chest's
// collect and the piggy bank's break, whose reward and emptied chest or bank are that batch:
// after the kill the coins are there once, and the chest or bank is empty (nothing to hand out
// a second time).
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "app/support/OutputLines.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/SqlitePreferences.h"
#include "services/support/ChildProcess.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::LineAfter;

TEST(GlimmerRewardKill, AGameKilledMidPresentationFindsTheWholeRewardStoredAfterTheRestart) {
    Platform::Testing::TempFolder data;
    // Short frames stretch the presentation over thousands of frames, so the kill lands inside it.
    const std::vector<std::string> common{GLIMMER_EXE, "--backend", "headless", "--level", "1", "--seed", "3",
                                          "--assets", GLIMMER_TEST_ASSET_ROOT, "--data-dir", data.pPath(),
                                          "--log-level", "warning"};
    std::string stored;
    {
        std::vector<std::string> args = common;
        for (const char* a : {"--dt", "0.001", "--frames", "100000", "--grant-reward", "coins=15,Bomb=2,Rainbow=1"})
            args.push_back(a);
        Testing::ChildProcess game(args);
        ASSERT_TRUE(game.pStarted());
        ASSERT_TRUE(game.WaitForLine("Reward grant: presentation running", 60)) << game.pOutput();
        ASSERT_TRUE(game.KillWith(SIGKILL));
        EXPECT_EQ(game.pOutput().find("presentation ended"), std::string::npos) << "killed before its end";
        EXPECT_EQ(LineAfter(game.pOutput(), "Reward grant: wallet before: "),
                  "coins=0 Bomb=0 Lightning=0 Rainbow=0 Fireball=0");
        stored = LineAfter(game.pOutput(), "Reward grant: stored: ");
    }
    EXPECT_EQ(stored.rfind("coins=15 ", 0), 0u) << stored;

    // The file as the next start reads it.
    {
        auto prefs = SqlitePreferences::Open(data.File("prefs.db"));
        ASSERT_TRUE(prefs.pOk()) << prefs.ErrorMessage();
        EXPECT_EQ(prefs.Value()->GetInt("prefs_coins"), 15);
    }
    // The restarted game reads back every stock the killed one had stored, through its own services.
    std::vector<std::string> args = common;
    // Past the loading scene (well under a second of game time), into a scene that presents rewards.
    for (const char* a : {"--frames", "300", "--grant-reward", "coins=0"}) args.push_back(a);
    Testing::ChildProcess again(args);
    ASSERT_TRUE(again.pStarted());
    ASSERT_EQ(again.WaitForExit(60), 0) << again.pOutput();
    EXPECT_EQ(LineAfter(again.pOutput(), "Reward grant: wallet before: "), stored) << again.pOutput();
}

// The real game through glimmer-sim drive on millisecond frames, so the presentation lasts
// thousands of frames and the kill lands inside it.
struct KillCase {
    const char* name;
    const char* script;
    std::vector<std::string> prefs;
    const char* storedLine;  // what the killed game printed as its presentation began
    const char* restarted;   // what the restarted game reads back
};

class FeatureRewardKill : public ::testing::TestWithParam<KillCase> {};

TEST_P(FeatureRewardKill, TheRewardIsThereOnceAfterAKillMidPresentation) {
    const KillCase& c = GetParam();
    Platform::Testing::TempFolder data;
    std::vector<std::string> args{GLIMMER_SIM, "drive", "--script", std::string(GLIMMER_DRIVE_SCRIPTS) + "/" + c.script,
                                  "--assets", GLIMMER_TEST_ASSET_ROOT, "--data-dir", data.pPath(), "--scene", "map",
                                  "--dt", "0.001"};
    for (const std::string& pref : c.prefs) {
        args.push_back("--pref");
        args.push_back(pref);
    }
    {
        Testing::ChildProcess game(args);
        ASSERT_TRUE(game.pStarted());
        ASSERT_TRUE(game.WaitForLine(c.storedLine, 120)) << game.pOutput();
        ASSERT_TRUE(game.KillWith(SIGKILL));
        EXPECT_EQ(game.pOutput().find("\"result\""), std::string::npos) << "killed before its script ended";
    }
    Testing::ChildProcess again({GLIMMER_SIM, "drive", "--script", std::string(GLIMMER_DRIVE_SCRIPTS) + "/prefs_after_kill.drive",
                                 "--assets", GLIMMER_TEST_ASSET_ROOT, "--data-dir", data.pPath(), "--scene", "map"});
    ASSERT_TRUE(again.pStarted());
    ASSERT_EQ(again.WaitForExit(60), 0) << again.pOutput();
    EXPECT_NE(again.pOutput().find(c.restarted), std::string::npos) << again.pOutput();
}

INSTANTIATE_TEST_SUITE_P(
    Features, FeatureRewardKill,
    ::testing::Values(
        KillCase{"StarChestCollect", "kill_star_chest_collect.drive",
                 {"prefs_current_level_id=5", "prefs_star_chest_collected_stars=20"},
                 R"({"prefs":{"prefs_coins":10,"prefs_star_chest_collected_stars":0}})",
                 R"({"prefs":{"prefs_coins":10,"prefs_star_chest_collected_stars":0,"prefs_piggy_bank_collected_coin":null}})"},
        KillCase{"PiggyBankBreak", "kill_piggy_bank_break.drive",
                 {"prefs_current_level_id=15", "prefs_piggy_bank_shown_tutorial=1", "prefs_piggy_bank_collected_coin=800",
                  "prefs_piggy_bank_watched_video_count=20"},
                 R"({"prefs":{"prefs_coins":800,"prefs_piggy_bank_collected_coin":0}})",
                 R"({"prefs":{"prefs_coins":800,"prefs_star_chest_collected_stars":null,"prefs_piggy_bank_collected_coin":0}})"}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Tolva::Glimmer
