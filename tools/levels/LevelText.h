#pragma once
// The hand-authored levels' text format lives with the level record (level/LevelText.h), where the
// editor reads and writes it too; the generator's code names it from here.
#include "level/LevelText.h"

namespace Tolva::Glimmer::Levels {

using Glimmer::BoardToText;
using Glimmer::ColorLetter;
using Glimmer::ParseLevelText;

}  // namespace Tolva::Glimmer::Levels
