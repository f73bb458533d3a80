/*
 * Judges level files in stages that each feed the next: the text is read, parsed as JSON, turned
 * into a BoardData by the loading rules, and only then examined for content faults and warnings. A
 * stage that fails before the content checks ends the work with its own problems and leaves the
 * report without a level. Cells are numbered column + row * columns throughout, both for the flood
 * that finds unattached cells and for the ice warnings. FindLevelFiles stands apart: it only turns
 * a path into the sorted list of files to check.
 */
#include "play/LevelChecker.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <set>
#include <tuple>
#include <unordered_map>

#include "board/Board.h"
#include "level/BubbleUtilities.h"
#include "platform/log/Format.h"
#include "platform/resources/JsonRecord.h"
#include "platform/resources/Resources.h"

namespace Tolva::Glimmer {

namespace fs = std::filesystem;
using Platform::Error;
using Platform::Format;
using Platform::Result;

namespace {

// Columns count in half-cell steps: a neighbour in the same row is 2 columns away, one in the row
// above or below is 1. Cell (4,2) touches (3,1), (5,1), (6,2), (5,3), (3,3) and (2,2).
struct Offset {
    int column;
    int row;
};

// The six cells touching a cell, in the board's ring order: top-left,
// top-right, right, bottom-right, bottom-left, left.
constexpr std::array<Offset, 6> NEIGHBOURS{{{-1, -1}, {1, -1}, {2, 0}, {1, 1}, {-1, 1}, {-2, 0}}};

// Tells cells apart only while 0 <= column < columns, so a neighbour's column is tested before it
// is turned into an index. With 20 columns, (3,2) gives 3 + 2 * 20 = 43.
int64_t BoardIndex(int64_t column, int64_t row, int columns) { return column + row * columns; }

// Which cells hang from row 0: a flood from every row-0 cell through touching cells.
std::vector<bool> HangingCells(const BoardData& level) {
    std::unordered_map<int64_t, size_t> cellAt;
    for (size_t i = 0; i < level.bubbles.size(); ++i)
        cellAt.emplace(BoardIndex(level.bubbles[i].x, level.bubbles[i].y, level.columns), i);

    std::vector<bool> hanging(level.bubbles.size(), false);
    std::deque<size_t> pending;
    for (size_t i = 0; i < level.bubbles.size(); ++i) {
        if (level.bubbles[i].y == 0) {
            hanging[i] = true;
            pending.push_back(i);
        }
    }
    while (!pending.empty()) {
        const BoardData_Bubble& cell = level.bubbles[pending.front()];
        pending.pop_front();
        for (const Offset& offset : NEIGHBOURS) {
            const int64_t column = static_cast<int64_t>(cell.x) + offset.column;
            const int64_t row = static_cast<int64_t>(cell.y) + offset.row;
            // Without the column test a step over the edge would land in another row: with 20
            // columns, (20,1) gives 40, the index of (0,2). A row below the last one needs no
            // test, as the lookup finds nothing there.
            if (column < 0 || column >= level.columns || row < 0) continue;
            const auto found = cellAt.find(BoardIndex(column, row, level.columns));
            if (found == cellAt.end() || hanging[found->second]) continue;
            // Marked when queued rather than when taken out, so no cell is queued twice and the
            // flood ends.
            hanging[found->second] = true;
            pending.push_back(found->second);
        }
    }
    return hanging;
}

std::string ColorText(BubbleColor color) { return Format("{0} ({1})", static_cast<int32_t>(color), color); }

// Sort key of a level file: its folder, then its number (level_2 before level_10), then its name.
std::tuple<std::string, int, uint64_t, std::string> LevelOrder(const fs::path& file) {
    // Only for names that IsLevelFileName accepts, because the lengths are subtracted unchecked:
    // "level_10.json" has 13 characters, which leaves 2 for "10".
    const std::string name = file.filename().string();
    const std::string middle = name.substr(6, name.size() - 6 - 5);  // between "level_" and ".json"
    // Eighteen digits fit a uint64_t, so stoull cannot go out of range. Longer or non-digit names
    // sort after the numbered ones of their folder, by name; level_02 and level_2 both count as 2,
    // and the name decides.
    const bool numbered = !middle.empty() && middle.size() <= 18 &&
                          std::all_of(middle.begin(), middle.end(), [](char c) { return c >= '0' && c <= '9'; });
    return {file.parent_path().string(), numbered ? 0 : 1, numbered ? std::stoull(middle) : 0, name};
}

bool IsLevelFileName(const std::string& name) {
    // "level_.json" itself has 11 characters, so a longer name has at least one between the two
    // parts.
    return name.size() > 11 && name.starts_with("level_") && name.ends_with(".json");
}

}  // namespace

std::vector<std::string> CheckLevelContent(const BoardData& level, std::string_view sourceName) {
    std::vector<std::string> problems;
    const std::string source(sourceName);
    const auto levelProblem = [&](const std::string& what) { problems.push_back(source + ": " + what); };

    const std::vector<bool> hanging = HangingCells(level);
    for (size_t i = 0; i < level.bubbles.size(); ++i) {
        if (hanging[i]) continue;
        const BoardData_Bubble& cell = level.bubbles[i];
        problems.push_back(Format("{0}: cell ({1},{2}): does not hang from row 0 through other cells", source, cell.x,
                                  cell.y));
    }

    std::set<BubbleColor> onBoard;
    for (const BoardData_Bubble& cell : level.bubbles) {
        // The main colour counts only for a Color bubble, the half colour for a cell of whatever
        // type. None is kept out below, or a board without colours would not look empty.
        if (cell.bubbleType == BubbleType::Color) onBoard.insert(cell.bubbleColor);
        const BubbleColor half = BubbleUtilities::ConvertHalfColorToBubbleColor(cell.halfColorType);
        if (half != BubbleColor::None) onBoard.insert(half);
    }
    if (onBoard.empty()) levelProblem("bubbles: no colour on the board, so the level is won before the first shot");
    // Each queue entry is judged by itself, so a missing colour is reported once per position it
    // takes. On a board without colours every entry is reported too.
    for (size_t i = 0; i < level.colorInQueue.size(); ++i) {
        if (!onBoard.contains(level.colorInQueue[i]))
            levelProblem(Format("colorInQueue[{0}]: {1} is not on the board", i, ColorText(level.colorInQueue[i])));
    }
    return problems;
}

std::vector<std::string> CheckLevelWarnings(const BoardData& level, std::string_view sourceName) {
    // The map is keyed by x + y * columns and the messages take that index apart again: with 20
    // columns, 43 is column 43 % 20 = 3 and row 43 / 20 = 2. An index below the column count is
    // therefore in row 0.
    Board::CellMap cells(level.bubbles.size());
    for (const BoardData_Bubble& cell : level.bubbles)
        cells.Add(cell.x + cell.y * level.columns,
                  BubbleInBoard(cell.bubbleType, cell.bubbleColor, cell.halfColorType, cell.shieldType));
    std::vector<std::string> warnings;
    for (int index : Board::FindIceThatCannotFall(cells, level.columns)) {
        const BubbleInBoard& cell = *cells.TryGet(index);
        warnings.push_back(Format("{0}: cell ({1},{2}): warning: ice that can never fall ({3}), so its {4} "
                                  "bubble stays and the level cannot be won",
                                  sourceName, index % level.columns, index / level.columns,
                                  index < level.columns ? "it is in row 0"
                                                        : "it hangs from row 0 through ice and diamonds only",
                                  cell.bubbleColor));
    }
    return warnings;
}

LevelReport CheckLevelText(std::string_view text, std::string_view sourceName) {
    LevelReport report;
    Result<nlohmann::json> json = Platform::ParseJson(text, sourceName);
    if (!json.pOk()) {
        report.problems.push_back(json.ErrorMessage());
        return report;
    }
    BoardData level;
    report.problems = ReadBoardData(*json, sourceName, level);
    // Returning here leaves report.level empty, which is how a caller tells a level the game
    // refuses from one that loads with content faults.
    if (!report.problems.empty()) return report;
    report.problems = CheckLevelContent(level, sourceName);
    report.warnings = CheckLevelWarnings(level, sourceName);
    // Moved last, because both checks above still read the record.
    report.level = std::move(level);
    return report;
}

LevelReport CheckLevelFile(const std::string& path) {
    Result<std::string> text = Platform::ReadRegularFile(path, BoardData::MAX_FILE_BYTES);
    if (!text.pOk()) {
        LevelReport unreadable;
        unreadable.problems.push_back(text.ErrorMessage());
        return unreadable;
    }
    return CheckLevelText(*text, path);
}

Result<std::vector<std::string>> FindLevelFiles(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) return Error{Format("{0}: no such file or folder", path)};
    // A folder is searched, unless it carries a level's name: then it was meant as a level file.
    if (!fs::is_directory(status) || IsLevelFileName(fs::path(path).filename().string()))
        return std::vector<std::string>{path};

    std::vector<fs::path> found;
    // Failures arrive in `error` instead of as exceptions. The loop stops at the first one and the
    // test after it discards what was found so far, so a caller never gets a partial list.
    fs::recursive_directory_iterator it(path, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Whatever carries a level's name is checked, so a folder or a pipe named like a level
        // is reported rather than passed over.
        if (IsLevelFileName(it->path().filename().string())) found.push_back(it->path());
    }
    if (error) return Error{Format("{0}: cannot be searched: {1}", path, error.message())};
    // Directory iteration has no fixed order; sorting makes the list repeatable. A folder without
    // level files gives an empty list, not an error.
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return LevelOrder(a) < LevelOrder(b); });
    std::vector<std::string> files;
    files.reserve(found.size());
    for (const fs::path& file : found) files.push_back(file.string());
    return files;
}

}  // namespace Tolva::Glimmer
