#pragma once
#include <string>
#include <vector>

namespace Tolva::Glimmer::Levels {

extern const char* const AUDIT_USAGE;

// `glimmer-levels audit [DIR]`: what holds across the whole set of levels.
int Audit(const std::vector<std::string>& args, const std::string& executable);
// `glimmer-levels sample [DIR] [--tries K]`: the bot on a fixed sample, each inside its band.
int Sample(const std::vector<std::string>& args, const std::string& executable);

}  // namespace Tolva::Glimmer::Levels
