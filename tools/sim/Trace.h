#pragma once
// glimmer-sim trace: where a shot fired from the cannon at a given angle goes on a
// level's starting board, with the game's own aim trace and placement rule.
#include <map>
#include <string>

namespace Tolva::Glimmer::Sim {

// The lines of the tool's usage that describe trace.
extern const char* const TRACE_USAGE;

// Runs `glimmer-sim trace` with its options (level, angle, color, booster), already parsed by
// name. Prints the JSON result on stdout and returns 0, or prints what is wrong on stderr and
// returns 2.
int Trace(const std::map<std::string, std::string>& options);

}  // namespace Tolva::Glimmer::Sim
