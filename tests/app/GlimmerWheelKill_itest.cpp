// The game killed with SIGKILL at random moments of a coin spin of the lucky wheel: after the
// restart the wallet is either what it was before the spin or before less 50 plus the piece, never
// the price paid without the piece (both are stored in one write when the wheel starts turning).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <random>
#include <string>

#include "app/support/OutputLines.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "services/support/ChildProcess.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::LineAfter;

const char* const BEFORE = "coins=120 Bomb=0 Lightning=0 Rainbow=0 Fireball=0";

std::vector<std::string> Common(const std::string& data) {
    return {GLIMMER_EXE, "--backend", "headless", "--level", "1", "--seed", "3", "--assets", GLIMMER_TEST_ASSET_ROOT,
            "--data-dir", data, "--log-level", "warning"};
}

// The spin, stretched over thousands of short frames so that a kill can land inside it.
std::vector<std::string> Spinning(const std::string& data) {
    std::vector<std::string> args = Common(data);
    for (const char* a : {"--dt", "0.001", "--frames", "100000", "--pref", "prefs_coins=120", "--spin-wheel", "coins"})
        args.push_back(a);
    return args;
}

// The wallet a restarted game reads back through its own services.
std::string WalletAfterRestart(const std::string& data) {
    std::vector<std::string> args = Common(data);
    for (const char* a : {"--frames", "300", "--grant-reward", "coins=0"}) args.push_back(a);
    Testing::ChildProcess again(args);
    EXPECT_TRUE(again.pStarted());
    EXPECT_EQ(again.WaitForExit(60), 0) << again.pOutput();
    return LineAfter(again.pOutput(), "Reward grant: wallet before: ");
}

TEST(GlimmerWheelKill, AGameKilledDuringACoinSpinKeepsEitherTheWholeSpinOrNoneOfIt) {
    // The spin the seed gives, run to its end: the wallet it leaves, and how long it takes here.
    std::string whole;
    double spinSeconds = 0;
    {
        Platform::Testing::TempFolder data;
        Testing::ChildProcess game(Spinning(data.pPath()));
        ASSERT_TRUE(game.pStarted());
        ASSERT_TRUE(game.WaitForLine(std::string("Lucky wheel spin: wallet before: ") + BEFORE, 60)) << game.pOutput();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(game.WaitForLine("Lucky wheel spin: presentation ended", 120)) << game.pOutput();
        spinSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(game.KillWith(SIGKILL));
        whole = LineAfter(game.pOutput(), "Lucky wheel spin: stopped: ");
        EXPECT_EQ(LineAfter(game.pOutput(), "Lucky wheel spin: started, stored: "), whole)
            << "all of it stored as the wheel starts, nothing more when it stops";
    }
    ASSERT_FALSE(whole.empty());
    ASSERT_NE(whole, BEFORE);

    std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_real_distribution<double> moment(0.0, spinSeconds);
    int midSpin = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        Platform::Testing::TempFolder data;
        const double delay = moment(random);
        SCOPED_TRACE("killed " + std::to_string(delay) + " s into the spin");
        bool started = false, stopped = false;
        {
            Testing::ChildProcess game(Spinning(data.pPath()));
            ASSERT_TRUE(game.pStarted());
            ASSERT_TRUE(game.WaitForLine(std::string("Lucky wheel spin: wallet before: ") + BEFORE, 60)) << game.pOutput();
            // Waits while reading what the game prints, so the output is current at the kill.
            EXPECT_FALSE(game.WaitForLine("(a line the game never prints)", delay));
            ASSERT_TRUE(game.KillWith(SIGKILL));
            started = game.pOutput().find("Lucky wheel spin: started") != std::string::npos;
            stopped = game.pOutput().find("Lucky wheel spin: stopped") != std::string::npos;
        }
        midSpin += started && !stopped;
        const std::string after = WalletAfterRestart(data.pPath());
        EXPECT_TRUE(after == BEFORE || after == whole) << after;
        if (started) {
            EXPECT_EQ(after, whole);
        }
    }
    EXPECT_GT(midSpin, 0) << "no kill landed while the wheel was turning";
}

}  // namespace
}  // namespace Tolva::Glimmer
