#pragma once
#include <string>
#include <vector>

namespace Tolva::Glimmer::Levels {

extern const char* const PICTURES_USAGE;

// `glimmer-levels sheet --from N --to M --out FILE.png [--dir DIR]`
int Sheet(const std::vector<std::string>& args, const std::string& executable);
// `glimmer-levels plot --out FILE.png [--dir DIR]`
int Plot(const std::vector<std::string>& args, const std::string& executable);

}  // namespace Tolva::Glimmer::Levels
