#pragma once
// glimmer-sim map: the stage map's layout as the map scene makes it.
#include <map>
#include <string>

namespace Tolva::Glimmer::Sim {

extern const char* const MAP_USAGE;

// Runs `glimmer-sim map` with its options (selected, unlocked, stars, aspect, camera-y), already
// parsed by name. Prints the JSON result on stdout and returns 0, or prints what is wrong on
// stderr and returns 2.
int StageMap(const std::map<std::string, std::string>& options);

}  // namespace Tolva::Glimmer::Sim
