#pragma once
// glimmer-sim trace: where a shot fired from the cannon at a given angle goes on a
// level's starting board, with the game's own aim trace and placement rule.
#include <string>
#include <vector>

namespace Tolva::Glimmer::Sim {

// The lines of the tool's usage that describe trace.
extern const char* const TRACE_USAGE;

// Runs `glimmer-sim trace` with the arguments after the command name. Prints the JSON result
// on stdout and returns 0, or prints what is wrong on stderr and returns 2 (1: internal error).
int TraceCommand(const std::vector<std::string>& args);

}  // namespace Tolva::Glimmer::Sim
