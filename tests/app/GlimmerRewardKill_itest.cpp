// The game killed with SIGKILL in the middle of a reward presentation keeps the whole reward:
// it was stored, in one batch, before the presentation began.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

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

}  // namespace
}  // namespace Tolva::Glimmer
