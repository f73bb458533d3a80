#pragma once
#include <array>
#include <string>
#include <vector>

namespace Tolva::Glimmer::Levels {

extern const char* const GENERATE_USAGE;

// `glimmer-levels generate` with its arguments after the command word.
int Generate(const std::vector<std::string>& args, const std::string& executable);

// The goals a tuned level ships with: each at most 80 % of the next (rounded down to 50), still
// strictly rising, so the header's stars never overlap on the score bar.
std::array<int, 3> SpacedGoals(std::array<int, 3> goals);

// The goals from the average player's winning scores (each with the end-of-level throw the
// level's quantity leaves): one star for any win, two around the median win, three around the
// top quarter (for a lesson: the lowest quarter and the median), spaced by SpacedGoals.
// `scores` must not be empty.
std::array<int, 3> GoalsFromWins(std::vector<int> scores, int colourCells, bool lesson = false);

}  // namespace Tolva::Glimmer::Levels
