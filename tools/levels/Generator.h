#pragma once
// The level generator: a profile per level number from the difficulty curve, a board from a shape
// family with its parameters, colours, obstacles from templates, then the content checks. The
// same level number and sub-seed always give the same board (own generator, no std distributions).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "level/BoardData.h"

namespace Tolva::Glimmer::Levels {

constexpr int GENERATOR_VERSION = 2;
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

// The players the levels are tuned and measured for: glimmer-bot's softmax temperature. The
// average player wins the tutorials nearly always and meets each new obstacle as a newcomer would;
// the weak one misses more.
constexpr double AVERAGE_PLAYER_NOISE = 2.0;
constexpr double WEAK_PLAYER_NOISE = 3.5;

// Blue, dark blue and violet look alike on a small screen: no palette holds all three before this
// level (so no six-colour level either).
constexpr int THREE_BLUES_FROM = 1500;

// The average player's target win rate on the smooth curve, before the sawtooth and the tiers:
// 0.85 up to level 50, falling with the logarithm of the level to 0.45 at 2000, then flat.
double CurveWinRate(int level);

struct Profile {
    int level = 1;
    std::string tier;  // tutorial, intro, normal, breather, hard, relief, peak, final
    int colors = 3;
    int rows = 6;
    double obstacleShare = 0;       // of the colour cells
    double targetWinRate = 0.7;     // at the shipped quantity
    double minWinRate = 0.5;        // the tier's band, for the tuning and the tests
    double maxWinRate = 0.95;
    int clusterMin = 2, clusterMax = 4;
    int minQuantity = 10, maxQuantity = 40;  // the bubbles the level may ship with
};

Profile ProfileOf(int level);

struct Candidate {
    BoardData level;
    Profile profile;
    std::string family;
    std::string scheme;  // how it is coloured
    uint64_t seed = 0;
};

// A board for level n ≥ 13 from sub-seed `sub`, or nullopt when that sub-seed makes a board that
// fails the content checks (the caller tries the next one). Levels 1 … 12 come from their text.
std::optional<Candidate> MakeCandidate(int level, int sub);

// Why a board may not ship, beyond the loader's and checker's rules: an obstacle before its
// introduction, ice that can be held to row 0 by permanent cells, snipers of absent colours, too
// many cells. Empty when none applies.
std::vector<std::string> GeneratorProblems(const BoardData& level, int number);

// The board's cell set up to mirroring (positions and types, not colours or shields).
std::string ShapeKey(const BoardData& level);
// The outline alone (positions, mirror included): levels close together must not share one.
std::string OutlineKey(const BoardData& level);
// Positions, types, shields and colours up to mirroring and renaming the colours: two levels with
// the same key are one puzzle painted differently.
std::string PatternKey(const BoardData& level);
// How many levels on either side may not share an outline.
constexpr int OUTLINE_TWIN_DISTANCE = 100;

// The levels seen so far by their keys, to find twins: the same puzzle repainted (PatternKey)
// anywhere, the same outline (OutlineKey) within OUTLINE_TWIN_DISTANCE.
class TwinIndex {
public:
    void Add(int number, const BoardData& level);
    // What `level` (as number `number`) would repeat, or empty when it repeats nothing.
    std::string ClashOf(int number, const BoardData& level) const;

private:
    std::map<std::string, int> _patterns;
    std::map<std::string, std::vector<int>> _outlines;
};

// The look of a board a player would call careless: slime on green (it hardly shows), and blue,
// dark blue and violet together before THREE_BLUES_FROM. Empty when none applies.
std::vector<std::string> DesignProblems(const BoardData& level, int number);

// The level file's text in the shipped layout (one cell a line).
std::string LevelFileText(const BoardData& level);

}  // namespace Tolva::Glimmer::Levels
