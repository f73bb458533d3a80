#include "play/LevelChecker.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_map>

#include "board/Board.h"
#include "platform/log/Format.h"
#include "platform/resources/JsonRecord.h"
#include "play/BubbleUtilities.h"

namespace Tolva::Glimmer {

namespace fs = std::filesystem;
using Platform::Error;
using Platform::Format;
using Platform::Result;

namespace {

struct Offset {
    int column;
    int row;
};

// The six cells touching a cell, in the board's ring order: top-left,
// top-right, right, bottom-right, bottom-left, left.
constexpr std::array<Offset, 6> NEIGHBOURS{{{-1, -1}, {1, -1}, {2, 0}, {1, 1}, {-1, 1}, {-2, 0}}};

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
            if (column < 0 || column >= level.columns || row < 0) continue;
            const auto found = cellAt.find(BoardIndex(column, row, level.columns));
            if (found == cellAt.end() || hanging[found->second]) continue;
            hanging[found->second] = true;
            pending.push_back(found->second);
        }
    }
    return hanging;
}

std::string ColorText(BubbleColor color) { return Format("{0} ({1})", static_cast<int32_t>(color), color); }

// Sort key of a level file: its folder, then its number (level_2 before level_10), then its name.
std::tuple<std::string, int, uint64_t, std::string> LevelOrder(const fs::path& file) {
    const std::string name = file.filename().string();
    const std::string middle = name.substr(6, name.size() - 6 - 5);  // between "level_" and ".json"
    const bool numbered = !middle.empty() && middle.size() <= 18 &&
                          std::all_of(middle.begin(), middle.end(), [](char c) { return c >= '0' && c <= '9'; });
    return {file.parent_path().string(), numbered ? 0 : 1, numbered ? std::stoull(middle) : 0, name};
}

bool IsLevelFileName(const std::string& name) {
    return name.size() > 11 && name.starts_with("level_") && name.ends_with(".json");
}

}  // namespace

std::vector<std::string> CheckLevelContent(const BoardData& level, std::string_view sourceName) {
    std::vector<std::string> problems;
    const std::string source(sourceName);
    const auto levelProblem = [&](const std::string& what) { problems.push_back(source + ": " + what); };

    const auto& goals = level.goals;
    const bool positive = std::all_of(goals.begin(), goals.end(), [](int goal) { return goal > 0; });
    const bool rising = goals[0] < goals[1] && goals[1] < goals[2];
    if (!positive || !rising)
        levelProblem(Format("goals: must be positive and strictly rising, got {0}, {1}, {2}", goals[0], goals[1],
                            goals[2]));
    if (level.bubbleQuantity < 1)
        levelProblem(Format("bubbleQuantity: must be at least 1, got {0}", level.bubbleQuantity));

    int highestRow = -1;
    for (const BoardData_Bubble& cell : level.bubbles) highestRow = std::max(highestRow, cell.y);
    if (level.rows != highestRow + 1) {
        if (highestRow < 0)
            levelProblem(Format("rows: is {0} but there are no cells, so it should be 0", level.rows));
        else
            levelProblem(Format("rows: is {0} but the lowest cell is in row {1}, so it should be {2}", level.rows,
                                highestRow, highestRow + 1));
    }

    const std::vector<bool> hanging = HangingCells(level);
    for (size_t i = 0; i < level.bubbles.size(); ++i) {
        if (hanging[i]) continue;
        const BoardData_Bubble& cell = level.bubbles[i];
        problems.push_back(Format("{0}: cell ({1},{2}): does not hang from row 0 through other cells", source, cell.x,
                                  cell.y));
    }

    std::set<BubbleColor> onBoard;
    for (const BoardData_Bubble& cell : level.bubbles) {
        if (cell.bubbleType == BubbleType::Color) onBoard.insert(cell.bubbleColor);
        const BubbleColor half = BubbleUtilities::ConvertHalfColorToBubbleColor(cell.halfColorType);
        if (half != BubbleColor::None) onBoard.insert(half);
    }
    if (onBoard.empty()) levelProblem("bubbles: no colour on the board, so the level is won before the first shot");
    for (size_t i = 0; i < level.colorInQueue.size(); ++i) {
        if (!onBoard.contains(level.colorInQueue[i]))
            levelProblem(Format("colorInQueue[{0}]: {1} is not on the board", i, ColorText(level.colorInQueue[i])));
    }
    return problems;
}

std::vector<std::string> CheckLevelText(std::string_view text, std::string_view sourceName) {
    Result<nlohmann::json> json = Platform::ParseJson(text, sourceName);
    if (!json.pOk()) return {json.ErrorMessage()};
    BoardData level;
    std::vector<std::string> problems = ReadBoardData(*json, sourceName, level);
    if (!problems.empty()) return problems;
    return CheckLevelContent(level, sourceName);
}

Result<std::string> ReadLevelFileText(const std::string& path) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{Format("{0}: cannot be read: {1}", path, std::strerror(errno))};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return Error{Format("{0}: cannot be read", path)};
    return text.str();
}

Result<std::vector<std::string>> CheckLevelFile(const std::string& path) {
    Result<std::string> text = ReadLevelFileText(path);
    if (!text) return Error{text.ErrorMessage()};
    return CheckLevelText(*text, path);
}

std::vector<std::string> CheckLevelWarnings(const BoardData& level, std::string_view sourceName) {
    Board::CellMap cells(level.bubbles.size());
    for (const BoardData_Bubble& cell : level.bubbles) {
        const int64_t index = BoardIndex(cell.x, cell.y, level.columns);
        if (index < 0 || index > INT32_MAX) continue;  // the loader refuses such sizes
        cells.Add(static_cast<int>(index),
                  BubbleInBoard(cell.bubbleType, cell.bubbleColor, cell.halfColorType, cell.shieldType));
    }
    std::vector<std::string> warnings;
    for (int index : Board::FindIceThatCannotFall(cells, level.columns))
        warnings.push_back(Format("{0}: cell ({1},{2}): warning: ice that can never fall ({3}), so the level cannot be won",
                                  sourceName, index % level.columns, index / level.columns,
                                  index < level.columns ? "it is in row 0"
                                                        : "it hangs from row 0 through ice and diamonds only"));
    return warnings;
}

std::vector<std::string> CheckLevelTextWarnings(std::string_view text, std::string_view sourceName) {
    Result<nlohmann::json> json = Platform::ParseJson(text, sourceName);
    if (!json.pOk()) return {};
    BoardData level;
    if (!ReadBoardData(*json, sourceName, level).empty()) return {};
    return CheckLevelWarnings(level, sourceName);
}

Result<std::vector<std::string>> CheckLevelFileWarnings(const std::string& path) {
    Result<std::string> text = ReadLevelFileText(path);
    if (!text) return Error{text.ErrorMessage()};
    return CheckLevelTextWarnings(*text, path);
}

Result<std::vector<std::string>> FindLevelFiles(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) return Error{Format("{0}: no such file or folder", path)};
    if (fs::is_regular_file(status)) return std::vector<std::string>{path};
    if (!fs::is_directory(status)) return Error{Format("{0}: neither a file nor a folder", path)};

    std::vector<fs::path> found;
    fs::recursive_directory_iterator it(path, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code fileError;
        if (it->is_regular_file(fileError) && IsLevelFileName(it->path().filename().string()))
            found.push_back(it->path());
    }
    if (error) return Error{Format("{0}: cannot be searched: {1}", path, error.message())};
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return LevelOrder(a) < LevelOrder(b); });
    std::vector<std::string> files;
    files.reserve(found.size());
    for (const fs::path& file : found) files.push_back(file.string());
    return files;
}

}  // namespace Tolva::Glimmer
