#pragma once
// The hand-authored levels, in the text format of LevelText.h.
#include <string_view>

namespace Tolva::Glimmer::Levels {

constexpr int AUTHORED_LEVELS = 12;
constexpr int FINAL_LEVEL = 2500;  // written by hand too: the last level is a set piece

// The text of level 1 … AUTHORED_LEVELS and of FINAL_LEVEL; empty for any other number.
std::string_view AuthoredLevelText(int level);

}  // namespace Tolva::Glimmer::Levels
