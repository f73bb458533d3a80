#pragma once
// glimmer-sim fit and queue: the cannon's colour choice on a level's starting board, with the
// game's own inventory.
#include <map>
#include <string>

namespace Tolva::Glimmer::Sim {

// The lines of the tool's usage that describe fit and queue.
extern const char* const FIT_USAGE;
extern const char* const QUEUE_USAGE;

// `glimmer-sim fit` with its options (level), `glimmer-sim queue` with its (level, seed, shots),
// already parsed by name. Each prints its JSON result on stdout and returns 0, or prints what is
// wrong on stderr and returns 2.
int Fit(const std::map<std::string, std::string>& options);
int Queue(const std::map<std::string, std::string>& options);

}  // namespace Tolva::Glimmer::Sim
