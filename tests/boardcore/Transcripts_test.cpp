// The golden transcripts (tests/tools/transcripts/) through the board's core alone: each turn's
// shot put where the game landed it, the core's calculation and the whole turn played at once,
// and the actions, the score and the colours left compared with what the real game scene
// printed for that turn (the Transcript.cmake test replays the same files through the game).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "boardcore/TurnOutcome.h"
#include "level/BubbleColors.h"

namespace Tolva::Glimmer {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

BubbleType BoosterNamed(const std::string& name) {
    for (BubbleType type : {BubbleType::Bomb, BubbleType::Lightning, BubbleType::Rainbow, BubbleType::Fireball})
        if (ToText(type) == name) return type;
    ADD_FAILURE() << "no booster named " << name;
    return BubbleType::Color;
}

// The drops come in the checking board's enumeration order, which follows what the aim previewed
// before the shot (each preview's copy reuses freed slots): the transcript's game saw previews the
// core does not, so the drops are compared as a set, sorted by cell, after the other actions.
json SortedDrops(json actions) {
    auto drops = std::stable_partition(actions.begin(), actions.end(),
                                       [](const json& a) { return a.at("type") != "Drop"; });
    std::sort(drops, actions.end(), [](const json& a, const json& b) {
        return a.at("bubbleIndexInBoard").get<int>() < b.at("bubbleIndexInBoard").get<int>();
    });
    return actions;
}

json ActionsOf(const std::vector<MatchingAction>& actions) {
    json out = json::array();
    for (const MatchingAction& a : actions) {
        json one = {{"type", ToText(a.type)},
                    {"bubbleIndexInBoard", a.bubbleIndexInBoard},
                    {"matchingBubbleColor", ToText(a.matchingBubbleColor)},
                    {"actionTime", a.actionTime}};
        if (a.type == MatchingActionType::PopByBlackHole) one["blackHoleBubbleIndexInBoard"] = a.blackHoleBubbleIndexInBoard;
        if (a.type == MatchingActionType::PopBySniper) one["sniperBubbleIndexInBoard"] = a.sniperBubbleIndexInBoard;
        out.push_back(std::move(one));
    }
    return out;
}

// Plays one transcript on the core; returns how many turns it compared.
int ReplayOnCore(const fs::path& transcript) {
    std::ifstream in(transcript);
    std::string line;
    std::getline(in, line);
    const json header = json::parse(line);
    const fs::path levelFile = fs::path(GLIMMER_TEST_ASSET_ROOT) / "Data/Levels" / header.at("level").get<std::string>();
    Platform::Result<BoardData> level = ParseBoardDataText(ReadText(levelFile), levelFile.string());
    if (!level) {
        ADD_FAILURE() << level.ErrorMessage();
        return 0;
    }
    BoardCore core;
    core.LoadLevelCells(level.Value());
    int score = 0, turns = 0;
    int64_t nextId = 1'000'000;
    for (int number = 2; std::getline(in, line); ++number) {
        const json turn = json::parse(line);
        if (!turn.contains("turn") || turn.contains("refused")) continue;
        SCOPED_TRACE(transcript.filename().string() + ":" + std::to_string(number));
        const BubbleType type =
            turn.at("booster").is_null() ? BubbleType::Color : BoosterNamed(turn.at("booster").get<std::string>());
        const BubbleColor color = BubbleColorNamed(turn.at("shot").get<std::string>()).value_or(BubbleColor::None);
        const int64_t id = nextId++, colliderId = nextId++;
        if (type == BubbleType::Fireball) {
            ADD_FAILURE() << "a fireball burns the cells the aim's band meets: no transcript may hold one";
            return turns;
        }
        if (turn.at("cell").is_null()) {
            // Taken by a black hole or a sniper: its one action names the zone.
            const json& zone = turn.at("actions").at(0);
            if (zone.contains("blackHoleBubbleIndexInBoard"))
                core.CalculatePoppingBubblesByCollidingWithBlackHole(id, color, zone["blackHoleBubbleIndexInBoard"]);
            else core.CalculatePoppingBubblesByCollidingWithSniper(id, color, zone.at("sniperBubbleIndexInBoard"));
            core.CalculateDroppableBubblesAfterShooting();
            core.CalculateWavingBubbles(-1);
        } else {
            const int cell = turn.at("cell");
            CalculateShotLanding(core, id, colliderId, type, color, cell);
            BubbleInBoard landed(type, color, HalfColorType::None, ShieldType::None);
            landed.bubbleId = id;
            landed.colliderId = colliderId;
            core.AddBubbleData(cell, landed);
        }
        core.CalculateUniqueColorsInCheckingBoard();
        const TurnOutcome outcome = PlayTurn(core);
        score += outcome.points;
        json colors = json::array();
        for (BubbleColor c : outcome.colorsLeft) colors.push_back(ToText(c));
        const json actions = SortedDrops(ActionsOf(outcome.actions)), expected = SortedDrops(turn.at("actions"));
        EXPECT_EQ(actions, expected);
        EXPECT_EQ(score, turn.at("score").get<int>());
        EXPECT_EQ(colors, turn.at("colorsInBoard"));
        ++turns;
        // Later turns would only repeat the drift.
        if (actions != expected || score != turn.at("score").get<int>() || colors != turn.at("colorsInBoard")) break;
    }
    return turns;
}

TEST(TranscriptsTest, EveryTranscriptPlaysTurnByTurnOnTheCoreAsTheGameSceneDid) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(GLIMMER_TRANSCRIPTS))
        if (entry.path().extension() == ".jsonl") files.push_back(entry.path());
    ASSERT_GE(files.size(), 4u);
    for (const fs::path& file : files) EXPECT_GT(ReplayOnCore(file), 0) << file;
}

}  // namespace
}  // namespace Tolva::Glimmer
