#pragma once
// glimmer-sim layout: the geometry the game fits to a level on a screen of a given shape.
#include <map>
#include <string>

namespace Tolva::Glimmer::Sim {

// The lines of the tool's usage that describe layout.
extern const char* const LAYOUT_USAGE;

// Runs `glimmer-sim layout` with its options (level, aspect), already parsed by name. Prints the
// JSON result on stdout and returns 0, or prints what is wrong on stderr and returns 2.
int Layout(const std::map<std::string, std::string>& options);

}  // namespace Tolva::Glimmer::Sim
