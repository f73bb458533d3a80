#pragma once
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/BoardData.h"

namespace Tolva::Glimmer::Levels {

extern const char* const AUDIT_USAGE;

// `glimmer-levels audit [DIR]`: what holds across the whole set of levels.
int Audit(const std::vector<std::string>& args, const std::string& executable);
// The curve's checks over the manifest's entries (level → entry): each block of 100 levels near
// its target, hard levels hard and the levels after them easy on average, the normal levels
// getting harder with the level number. One line per problem.
std::vector<std::string> CurveProblems(const std::map<int, nlohmann::json>& entries);
// The bubble limits of a level by its number and tier.
std::vector<std::string> QuantityProblems(const BoardData& level, int n, const std::string& tier);
// `glimmer-levels sample [DIR] [--tries K]`: the bot on a fixed sample, each inside its band.
int Sample(const std::vector<std::string>& args, const std::string& executable);

}  // namespace Tolva::Glimmer::Levels
