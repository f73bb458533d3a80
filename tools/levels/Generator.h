#pragma once
// The level generator: a profile per level number from the difficulty curve, a board from a shape
// family with its parameters, colours, obstacles from templates, then the content checks. The
// same level number and sub-seed always give the same board (own generator, no std distributions).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "level/BoardData.h"

namespace Tolva::Glimmer::Levels {

constexpr int GENERATOR_VERSION = 1;
constexpr int LAST_LEVEL = 2500;

enum class Obstacle { Chains, Metal, HalfColor, DoubleChains, Water, Slime, Diamond, BlackHole, Sniper, Ice };
constexpr int OBSTACLE_KINDS = 10;

const char* ObstacleName(Obstacle o);
// The level that introduces an obstacle: it never appears before.
int IntroductionLevel(Obstacle o);
// The obstacle a level introduces, if any.
std::optional<Obstacle> IntroducedAt(int level);
// The obstacles a level holds.
std::vector<Obstacle> ObstaclesIn(const BoardData& level);

struct Profile {
    int level = 1;
    std::string tier;  // tutorial, intro, normal, hard, relief
    int colors = 3;
    int rows = 6;
    double obstacleShare = 0;       // of the colour cells
    double targetWinRate = 0.7;     // at the shipped quantity
    double minWinRate = 0.5;        // the tier's band, for the tuning and the tests
    double maxWinRate = 0.95;
    int clusterMin = 2, clusterMax = 4;
};

Profile ProfileOf(int level);

struct Candidate {
    BoardData level;
    Profile profile;
    std::string family;
    uint64_t seed = 0;
};

// A board for level n ≥ 13 from sub-seed `sub`, or nullopt when that sub-seed makes a board that
// fails the content checks (the caller tries the next one). Levels 1 … 12 come from their text.
std::optional<Candidate> MakeCandidate(int level, int sub);

// Why a board may not ship, beyond the loader's and checker's rules: an obstacle before its
// introduction, ice that can be held to row 0 by permanent cells, snipers of absent colours, too
// many cells. Empty when none applies.
std::vector<std::string> GeneratorProblems(const BoardData& level, int number);

// The board's cell set up to mirroring (positions and types, not colours or shields): two
// levels with the same key look alike.
std::string ShapeKey(const BoardData& level);

// The level file's text in the shipped layout (one cell a line).
std::string LevelFileText(const BoardData& level);

}  // namespace Tolva::Glimmer::Levels
