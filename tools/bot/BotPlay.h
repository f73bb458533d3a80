#pragma once
// glimmer-bot's player: the headless game `glimmer-sim play` plays (tools/driver/), and a policy that reads the scene's own aim trace and board
// calculations to choose each shot, then fires it with the scripted finger.
#include <cstdint>
#include <string>
#include <vector>

#include "level/BoardData.h"

namespace Tolva::Glimmer::Bot {

struct PolicySettings {
    // Softmax temperature over shot values: 0 plays the best shot, larger plays more like a person.
    double noise = 0.6;
    double angleStep = 1.0;  // degrees between aims tried
    // Whether free boosters (earned in play, or given by the level) are played through their buttons.
    bool useBoosters = false;
};

// A booster button tapped before a turn, as `glimmer-sim play --press` takes it.
struct BoosterPress {
    int turn = 0;
    BubbleType button = BubbleType::Bomb;
};

struct TryResult {
    uint64_t seed = 0;
    std::string result;  // Win, GameOver, Dead
    std::string deadReason;
    int shots = 0;
    int score = 0;           // the game's own: a win's includes its end-of-level throw
    int scoreBeforeEnd = 0;  // after the last turn, before the end of level adds to it
    int stars = 0;
    std::vector<float> aims;       // what was pressed, in order
    std::vector<int> swapBefore;   // turns (from 1) before which the swap spot was tapped
    std::vector<BoosterPress> presses;  // after the swap, before the aim
    int bubblesLeft = 0;           // in the cannon after the last turn, before a win throws them out
    std::vector<BubbleColor> colorsInBoard;  // the colours left on the board after the last turn
};

// Plays `level` (written to a throw-away asset root as level `number`) once with the game seeded
// by `seed`. Throws std::runtime_error when the game itself gets stuck.
TryResult PlayOnce(const BoardData& level, const std::string& levelText, int number, uint64_t seed,
                   const PolicySettings& policy);

}  // namespace Tolva::Glimmer::Bot
