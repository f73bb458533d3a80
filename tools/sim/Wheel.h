#pragma once
// glimmer-sim wheel: one spin of the lucky wheel through the real popup on the map, headless.
#include <map>
#include <string>

namespace Tolva::Glimmer::Sim {

// The lines of the tool's usage that describe wheel.
extern const char* const WHEEL_USAGE;

int Wheel(const std::map<std::string, std::string>& options);

}  // namespace Tolva::Glimmer::Sim
