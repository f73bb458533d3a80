// `glimmer-sim play` played to a level's end, run as the tool itself on a data folder it keeps:
// the progress and the score record it stored are read back from the preferences file, run after
// run on the same folder (a win, an old level won again, a loss).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "contracts/Constants.h"
#include "ingame/LevelScoreHolder.h"
#include "platform/prefs/SqlitePreferences.h"
#include "services/support/ChildProcess.h"

namespace Tolva::Glimmer::Testing {
namespace {

namespace fs = std::filesystem;

const fs::path FIXTURES = fs::path(GLIMMER_TEST_ASSET_ROOT) / "../tests/tools/sim";
const std::string THIRTY_AIMS = "90,80,100,70,110,60,120,85,95,75,105,65,115,55,125,50,130,45,135,88,92,40,140,35,145,30,150,87,93,78";

struct SimRun {
    const char* what;
    std::string level;
    int number;
    std::string aims;
    // What the summary line must hold, and the preferences afterwards.
    std::string summary;
    int unlocked, selected, highestLost;
    nlohmann::json records;
};

TEST(SimPlayEnd, TheProgressAndTheScoreRecordAreInThePreferencesFileAfterEachRun) {
    char pattern[] = "/tmp/glimmer-sim-end-XXXXXX";
    const std::string dataDir = mkdtemp(pattern);
    const std::string stem = (FIXTURES / "level_play_stem.json").string();
    const std::string thirty = (FIXTURES / "level_play_thirty.json").string();
    const std::vector<SimRun> runs = {
        {"level 2 won", stem, 2, "90", R"({"result":"Win","turns":1,"score":4370,"stars":3,"unlocked":3,"highestLost":1})",
         3, 3, 1, {{{"level", 2}, {"score", 4370}, {"starAmount", 3}}}},
        // An old level won again: the selection moves on past it, the highest level stays.
        {"level 1 won", stem, 1, "90", R"({"result":"Win","turns":1,"score":4370,"stars":3,"unlocked":3,"highestLost":1})",
         3, 2, 1,
         {{{"level", 1}, {"score", 4370}, {"starAmount", 3}}, {{"level", 2}, {"score", 4370}, {"starAmount", 3}}}},
        {"level 3 lost", thirty, 3, THIRTY_AIMS, R"("result":"GameOver")", 3, 3, 3,
         {{{"level", 1}, {"score", 4370}, {"starAmount", 3}}, {{"level", 2}, {"score", 4370}, {"starAmount", 3}}}},
    };
    for (const SimRun& run : runs) {
        SCOPED_TRACE(run.what);
        ChildProcess sim({GLIMMER_SIM, "play", "--level", run.level, "--number", std::to_string(run.number), "--aim",
                          run.aims, "--seed", "5", "--data-dir", dataDir});
        ASSERT_TRUE(sim.pStarted());
        ASSERT_EQ(sim.WaitForExit(60), 0) << sim.pOutput();
        EXPECT_NE(sim.pOutput().find(run.summary), std::string::npos) << sim.pOutput();

        auto prefs = Tolva::Platform::SqlitePreferences::Open(dataDir + "/prefs.db");
        ASSERT_TRUE(prefs) << prefs.ErrorMessage();
        EXPECT_EQ(prefs.Value()->GetInt(Constants::PREFS_CURRENT_LEVEL_ID), run.unlocked);
        EXPECT_EQ(prefs.Value()->GetInt(Constants::PREFS_LAST_LEVEL_ID), run.selected);
        EXPECT_EQ(prefs.Value()->GetInt(Constants::PREFS_HIGHEST_LOSE_LEVEL_ID, 1), run.highestLost);
        const nlohmann::json stored =
            nlohmann::json::parse(prefs.Value()->GetString(LevelScoreHolder::PREFS_ALL_SAVED_LEVEL_SCORE, "{}"));
        EXPECT_EQ(stored, (nlohmann::json{{"array", run.records}}));
    }
    fs::remove_all(dataDir);
}

}  // namespace
}  // namespace Tolva::Glimmer::Testing
