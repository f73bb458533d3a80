#pragma once
// The checks behind `glimmer-levels check`: everything the game refuses when
// it loads a level, plus the content faults a level designer must hear about
// even though the game would load the level:
//   - goals not all positive and strictly rising;
//   - bubbleQuantity below 1;
//   - rows not equal to the highest row + 1;
//   - a cell that does not hang from row 0 through other cells;
//   - a colorInQueue colour that is not on the board (as a colour or half colour);
//   - no colour on the board at all (the level would be won before the first shot);
// and warns, without failing the level, about ice that can never fall.
// Every problem is one line: "<file>: cell (x,y): <what>" or "<file>: <what>".
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "play/BoardData.h"

namespace Tolva::Glimmer {

// The content faults of a level that passed the loader's rules.
std::vector<std::string> CheckLevelContent(const BoardData& level, std::string_view sourceName);

// Every problem of one level file's text: the loader's rules first, and only
// for a level the game would load, the content faults (a level that failed
// the loader's rules is not read far enough to judge its content).
std::vector<std::string> CheckLevelText(std::string_view text, std::string_view sourceName);

// Reads the file and checks it; an error only when the file cannot be read.
Platform::Result<std::vector<std::string>> CheckLevelFile(const std::string& path);
// The whole text of a level file, or an error naming the file and why it cannot be read.
Platform::Result<std::string> ReadLevelFileText(const std::string& path);

// What a level designer should hear about although the level loads and plays: an ice-covered
// bubble that can never fall (in row 0, or hanging from row 0 through ice and diamonds alone —
// ice never breaks and diamonds never pop), which makes the level impossible to win. One line per
// cell: "<file>: cell (x,y): warning: <what>". Levels the loader refuses have no warnings.
std::vector<std::string> CheckLevelWarnings(const BoardData& level, std::string_view sourceName);
std::vector<std::string> CheckLevelTextWarnings(std::string_view text, std::string_view sourceName);
Platform::Result<std::vector<std::string>> CheckLevelFileWarnings(const std::string& path);

// The level files a path names: the path itself when it is a file, else every
// level_*.json below the folder, sorted by folder and then by level number.
// An error when the path does not exist or a folder cannot be searched.
Platform::Result<std::vector<std::string>> FindLevelFiles(const std::string& path);

}  // namespace Tolva::Glimmer
