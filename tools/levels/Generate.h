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

}  // namespace Tolva::Glimmer::Levels
