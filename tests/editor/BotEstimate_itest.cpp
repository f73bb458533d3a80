/*
 * Checks the bot estimate the editor runs against the command-line bot it is built on. The main
 * test runs one level through BotEstimate, then calls the same executable directly with the same
 * number, seed and tries, and compares wins, win rate, median shots and the proposed quantity. The
 * other tests pin the proposal arithmetic on fixed lists, cancelling a run, and the errors for a
 * bot that cannot be started.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/BotEstimate.h"
#include "editor/LevelDocument.h"

namespace Tolva::Glimmer::Editor {
namespace {

namespace fs = std::filesystem;

// glimmer-bot's own lines for the level and options.
std::vector<nlohmann::json> BotLines(const std::string& level, const std::string& options) {
    const std::string command = std::string(GLIMMER_BOT) + " play --level " + level + " " + options;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::vector<nlohmann::json> lines;
    // Each fgets must bring one whole JSON line: output of 4096 characters or more would arrive in
    // pieces, and parse throws on a piece.
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) lines.push_back(nlohmann::json::parse(buffer));
    if (pipe) {
        // pclose waits for the bot to exit, so a run that printed good lines but ended with an
        // error still fails here.
        EXPECT_EQ(pclose(pipe), 0);
    }
    return lines;
}

// A tutorial level: hand-written, so it stays when the generated levels are made again, and won
// often enough for a proposal.
TEST(EditorBotEstimate, EqualsGlimmerBotOnTheSameLevelAndSeeds) {
    const std::string path = (fs::path(GLIMMER_TEST_ASSET_ROOT) / "Data/Levels/level_10.json").string();
    Platform::Result<BoardData> level = ReadLevelForEditing(path);
    ASSERT_TRUE(level);
    BotEstimate estimate;
    // Seed, tries and number must match the options given to BotLines below, or the two runs play
    // different games.
    const BotEstimateSettings settings{.bot = GLIMMER_BOT, .tries = 8, .seed = 21, .number = 10, .targetWinRate = 0.5};
    ASSERT_TRUE(estimate.Start(*level, settings));
    EXPECT_TRUE(estimate.pRunning());
    estimate.WaitForEnd();
    ASSERT_TRUE(estimate.pOutcome()) << estimate.pError();
    EXPECT_FLOAT_EQ(estimate.pProgress(), 1.0f);

    const std::vector<nlohmann::json> own = BotLines(path, "--number 10 --seed 21 --tries 8");
    // One line for each of the 8 tries, then the summary last.
    ASSERT_EQ(own.size(), 9u);
    const nlohmann::json& summary = own.back();
    const BotOutcome& got = *estimate.pOutcome();
    EXPECT_EQ(got.tries, 8);
    EXPECT_EQ(got.wins, summary["wins"].get<int>());
    EXPECT_DOUBLE_EQ(got.winRate, summary["winRate"].get<double>());
    if (summary["shotsToWin"].is_null()) {
        EXPECT_FALSE(got.medianShotsToWin);
    } else {
        ASSERT_TRUE(got.medianShotsToWin);
        EXPECT_DOUBLE_EQ(*got.medianShotsToWin, summary["shotsToWin"]["p50"].get<double>());
    }
    // The proposal comes from the same tries with 99 bubbles.
    std::vector<int> shots;
    // Only wins give a shot count; losses still weigh in, because ProposeQuantity is told of all 8
    // tries.
    for (const nlohmann::json& line : BotLines(path, "--number 10 --seed 21 --tries 8 --quantity 99"))
        if (line.contains("try") && line["result"] == "Win") shots.push_back(line["shots"].get<int>());
    EXPECT_EQ(got.proposedQuantity, ProposeQuantity(shots, 8, 0.5));
    // Half of 8 tries is 4 wins; with fewer there would be no quantity to propose.
    ASSERT_GE(shots.size(), 4u) << "a tutorial level is won at least half the time with 99 bubbles";
    EXPECT_TRUE(got.proposedQuantity);
}

TEST(EditorBotEstimate, TheProposalIsTheShotsOfTheTargetShareOfWins) {
    // Sorted, the wins are 12, 20, 25, 30, and 0.6 of 5 tries asks for the third.
    EXPECT_EQ(ProposeQuantity({30, 12, 20, 25}, 5, 0.6), 25);  // three of five need 25 shots at most
    EXPECT_EQ(ProposeQuantity({30, 12, 20, 25}, 5, 0.8), 30);
    // 0.9 of 5 is 4.5, rounded up to 5, but the list holds four.
    EXPECT_EQ(ProposeQuantity({30, 12, 20, 25}, 5, 0.9), std::nullopt);  // five wins are not there
    EXPECT_EQ(ProposeQuantity({}, 5, 0), 1);
}

TEST(EditorBotEstimate, CancelStopsTheBotAndKeepsNothing) {
    const std::string path = (fs::path(GLIMMER_TEST_ASSET_ROOT) / "Data/Levels/level_40.json").string();
    Platform::Result<BoardData> level = ReadLevelForEditing(path);
    ASSERT_TRUE(level);
    BotEstimate estimate;
    ASSERT_TRUE(estimate.Start(*level, {.bot = GLIMMER_BOT, .tries = 500, .seed = 1, .number = 40}));
    estimate.Poll();
    estimate.Cancel();
    EXPECT_FALSE(estimate.pRunning());
    EXPECT_FALSE(estimate.pOutcome());
    EXPECT_TRUE(estimate.pError().empty());
}

TEST(EditorBotEstimate, AMissingBotIsSaid) {
    BotEstimate estimate;
    const Platform::Status s = estimate.Start(EmptyLevel(), {.bot = ""});
    EXPECT_EQ(s.ErrorMessage(), "glimmer-bot is not beside this program: build it");
    // A failed launch is reported by Start itself, and the same estimate can be started again
    // after an error.
    const Platform::Status gone = estimate.Start(EmptyLevel(), {.bot = "/nonexistent/glimmer-bot"});
    EXPECT_EQ(gone.ErrorMessage(), "cannot start /nonexistent/glimmer-bot");
}

}  // namespace
}  // namespace Tolva::Glimmer::Editor
