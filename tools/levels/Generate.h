#pragma once
#include <string>
#include <vector>

namespace Tolva::Glimmer::Levels {

extern const char* const GENERATE_USAGE;

// `glimmer-levels generate` with its arguments after the command word.
int Generate(const std::vector<std::string>& args, const std::string& executable);

}  // namespace Tolva::Glimmer::Levels
