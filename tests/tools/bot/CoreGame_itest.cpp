// The bot's game on the board's core plays what the real game scene plays: the golden transcripts
// (tests/tools/transcripts/, printed by `glimmer-sim play` through the game scene) replayed aim by
// aim through CoreGame, every turn's score, bubbles left, board colours and cannon queue compared,
// then the result, the final score (a win's with its throw) and the stars. The queue is where the
// two would part first: the colours are drawn at the scene's reload while its drops animate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CoreGame.h"
#include "bubbles/BubbleFacade.h"
#include "level/BubbleColors.h"
#include "platform/resources/Resources.h"

namespace Tolva::Glimmer::Testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<int> Numbers(const std::string& text) {
    std::vector<int> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) out.push_back(std::stoi(part));
    return out;
}

json ColorsJson(const std::vector<BubbleColor>& colors) {
    json out = json::array();
    for (BubbleColor c : colors) out.push_back(ToText(c));
    return out;
}

json QueueJson(Bot::CoreGame& game) {
    std::vector<BubbleColor> colors;
    const std::vector<BubbleFacade*>& queue = game.Inventory().pBubbleQueue();
    for (size_t i = 0; i < queue.size() && static_cast<int>(i) < game.Inventory().pBubbleQuantity(); ++i)
        if (queue[i]) colors.push_back(queue[i]->pBubbleColor());
    return ColorsJson(colors);
}

// Replays one transcript; returns the turns compared (0 for a transcript that taps boosters,
// which the core game does not play).
int ReplayOnCoreGame(const fs::path& transcript) {
    std::ifstream in(transcript);
    std::string line;
    std::getline(in, line);
    const json header = json::parse(line);
    if (header.contains("press") || header.contains("giveBoosters")) return 0;
    const fs::path levelFile = fs::path(GLIMMER_TEST_ASSET_ROOT) / "Data/Levels" / header.at("level").get<std::string>();
    const Platform::Result<std::string> text = Platform::ReadRegularFile(levelFile.string(), BoardData::MAX_FILE_BYTES);
    if (!text) {
        ADD_FAILURE() << text.ErrorMessage();
        return 0;
    }
    const Platform::Result<BoardData> level = ParseBoardDataText(text.Value(), levelFile.string());
    if (!level) {
        ADD_FAILURE() << level.ErrorMessage();
        return 0;
    }
    const std::vector<int> aims = Numbers(header.at("aim"));
    const std::vector<int> swaps = header.contains("swapBefore") ? Numbers(header.at("swapBefore")) : std::vector<int>{};
    const std::set<int> swapBefore(swaps.begin(), swaps.end());
    Bot::CoreGame game(level.Value(), header.at("seed").get<uint64_t>());
    int turns = 0;
    for (int number = 2; std::getline(in, line); ++number) {
        const json expected = json::parse(line);
        SCOPED_TRACE(transcript.filename().string() + ":" + std::to_string(number));
        if (!expected.contains("turn")) {
            EXPECT_EQ(game.ResultName(), expected.at("result").get<std::string>());
            EXPECT_EQ(game.Score(), expected.at("score").get<int>());
            EXPECT_EQ(game.Stars(), expected.at("stars").get<int>());
            break;
        }
        const int turn = expected.at("turn");
        if (swapBefore.contains(turn)) game.Swap();
        const bool fired = game.Fire(game.TouchTowards(aims.at(static_cast<size_t>(turn - 1))));
        EXPECT_EQ(fired, !expected.contains("refused"));
        if (!fired) continue;
        const json played = {{"score", game.ScoreBeforeEnd()},
                             {"bubblesLeft", game.BubblesLeftAfterLastTurn()},
                             {"colorsInBoard", ColorsJson(game.ColorsAfterLastTurn())}};
        const json wanted = {{"score", expected.at("score")},
                             {"bubblesLeft", expected.at("bubblesLeft")},
                             {"colorsInBoard", expected.at("colorsInBoard")}};
        EXPECT_EQ(played, wanted);
        // After the level's last turn the scene's queue is read once the throw has begun.
        if (!game.Over()) {
            EXPECT_EQ(QueueJson(game), expected.at("queue"));
        }
        ++turns;
        if (played != wanted) break;  // later turns would only repeat the drift
    }
    return turns;
}

TEST(CoreGame, EveryTranscriptWithoutBoostersPlaysTurnByTurnAsTheGameSceneDid) {
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(GLIMMER_TRANSCRIPTS)) {
        if (entry.path().extension() != ".jsonl") continue;
        if (ReplayOnCoreGame(entry.path()) > 0) ++replayed;
    }
    EXPECT_GE(replayed, 3);
}

}  // namespace
}  // namespace Tolva::Glimmer::Testing
