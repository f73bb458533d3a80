#pragma once
// The hand-authored levels, in the text format of LevelText.h.
#include <string_view>

namespace Tolva::Glimmer::Levels {

constexpr int AUTHORED_LEVELS = 12;

// The text of level 1 … AUTHORED_LEVELS; empty for any other number.
std::string_view AuthoredLevelText(int level);

}  // namespace Tolva::Glimmer::Levels
