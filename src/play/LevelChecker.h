#pragma once
// The checks behind `glimmer-levels check`: everything the game refuses when
// it loads a level (ReadBoardData's loading rules), plus the content faults a
// level designer must hear about although the game would load the level:
//   - a cell that does not hang from row 0 through other cells;
//   - a colorInQueue colour that is not on the board (as a colour or half colour);
//   - no colour on the board at all (the level would be won before the first shot);
// and warns, without failing the level, about ice that can never fall.
// Every problem is one line: "<file>: cell (x,y): <what>" or "<file>: <what>".
//
// A level file is read once and parsed once into the record; the content checks
// and the warnings then run on that record.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/BoardData.h"
#include "platform/core/Result.h"

namespace Tolva::Glimmer {

// What the checker makes of one level file.
struct LevelReport {
    // The record, when the game would load it (even with content faults).
    std::optional<BoardData> level;
    // Why the file cannot be read, or the loading rules it breaks, or else its content faults.
    std::vector<std::string> problems;
    // Only for a level the game would load.
    std::vector<std::string> warnings;

    bool pPasses() const { return problems.empty(); }
};

// The content faults of a level that passed the loading rules.
std::vector<std::string> CheckLevelContent(const BoardData& level, std::string_view sourceName);

// What a level designer should hear about although the level loads and plays: an ice-covered
// colour bubble that can never fall (in row 0, or hanging from row 0 through ice and diamonds
// alone — ice never breaks and diamonds never pop), whose colour then stays on the board, so the
// level cannot be won. One line per cell: "<file>: cell (x,y): warning: <what>".
std::vector<std::string> CheckLevelWarnings(const BoardData& level, std::string_view sourceName);

// One level file's text: parsed once, the loading rules first, and only for a level the game
// would load the content faults and the warnings (a level that breaks the loading rules is not
// read far enough to judge its content).
LevelReport CheckLevelText(std::string_view text, std::string_view sourceName);
// The same for a file. A file that is not a regular file of at most BoardData::MAX_FILE_BYTES,
// or cannot be read, fails with one problem that says so, naming the file.
LevelReport CheckLevelFile(const std::string& path);

// The level files a path names: the path itself when it is not a folder (whatever it is: the
// check says what is wrong with it) or is named level_*.json, else everything named
// level_*.json below the folder, sorted by folder and then by level number. An error when
// nothing is at the path or a folder cannot be searched.
Platform::Result<std::vector<std::string>> FindLevelFiles(const std::string& path);

}  // namespace Tolva::Glimmer
