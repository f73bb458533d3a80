#pragma once
// glimmer-sim play: whole turns of a level through the real game scene, headless on the virtual
// clock, the finger scripted from a list of aims.
#include <map>
#include <string>

namespace Tolva::Glimmer::Sim {

// The lines of the tool's usage that describe play.
extern const char* const PLAY_USAGE;

// `glimmer-sim play` with its options (level, number, seed, aim, swap-before, data-dir), already
// parsed by name. Prints one JSON line per turn and a summary line on stdout and returns 0, or
// prints what is wrong on stderr and returns 2 (1 when the game itself stops: a turn that never
// ends, a level that never reaches its first turn).
int Play(const std::map<std::string, std::string>& options);

}  // namespace Tolva::Glimmer::Sim
