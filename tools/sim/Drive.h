#pragma once
// glimmer-sim drive: plays the whole game headless by its buttons from a script, and prints what a
// player would see.
#include <string>
#include <vector>

namespace Tolva::Glimmer::Sim {

// The lines of the tool's usage that describe drive.
extern const char* const DRIVE_USAGE;

// Runs `glimmer-sim drive` with the arguments after the command's name. Returns 0 when every
// command held, 1 when one failed, 2 for bad usage or a script line that does not read.
int Drive(const std::vector<std::string>& args);

}  // namespace Tolva::Glimmer::Sim
