#pragma once
// The level record: one fixed layout of cells plus the numbers that go with it.
//
// A level file is this record as JSON, with the field names below and every
// enum as its integer value:
//
//   {"columns": 21, "rows": 5, "bubbleQuantity": 25, "goals": [900, 1800, 2700],
//    "colorInQueue": [0, 4],
//    "bubbles": [{"x": 0, "y": 0, "bubbleType": 0, "bubbleColor": 0, "halfColorType": 0, "shieldType": 0}, ...]}
//
// Every field is required. Reading refuses what the board cannot play (see
// ReadBoardData) and reports each problem on its own line, naming the file,
// the cell and the field:
//
//   level_12.json: cell (4,2): bubbleColor: 7 is not a board colour
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/BubbleEnums.h"
#include "platform/core/Result.h"

namespace Tolva::Glimmer {

// One occupied cell. x counts half-bubble steps, y rows from the top (see BoardData).
struct BoardData_Bubble {
    int x = 0;
    int y = 0;
    BubbleType bubbleType = BubbleType::Color;
    BubbleColor bubbleColor = BubbleColor::Blue;  // None on anything but a Color bubble
    HalfColorType halfColorType = HalfColorType::None;
    ShieldType shieldType = ShieldType::None;

    bool operator==(const BoardData_Bubble&) const = default;
};

// The grid is a doubled-width honeycomb: two bubbles side by side are two
// columns apart and each row is shifted by one column from the next, so
// `columns` is odd and every cell has x + y even (row 0 uses columns 0, 2, …,
// columns − 1; row 1 uses 1, 3, …, columns − 2). A cell's board index is
// x + y × columns.
struct BoardData {
    // The largest and smallest boards the game honours; the loader refuses anything outside.
    // At least three bubbles side by side, so every row holds two and water has a ring to
    // spread in; at most 21, as narrow as bubbles may get when the camera zooms out to fit.
    static constexpr int MIN_COLUMNS = 5;
    static constexpr int MAX_COLUMNS = 41;
    // A tall board scrolls; every aim evaluation copies the whole board, so its height bounds
    // the work per frame. At most 21 × 100 + 20 × 100 = 4100 cells.
    static constexpr int MIN_ROWS = 1;
    static constexpr int MAX_ROWS = 200;
    // The largest board written out with generous indentation stays well under this.
    static constexpr size_t MAX_FILE_BYTES = 2 * 1024 * 1024;

    int columns = 21;
    int rows = 10;
    int bubbleQuantity = 30;  // bubbles the cannon may shoot
    std::array<int, 3> goals{100, 200, 300};  // score for one, two and three stars
    std::vector<BubbleColor> colorInQueue;  // colours the cannon loads first, in order
    std::vector<BoardData_Bubble> bubbles;

    // Bubbles that fit side by side in a row: 11 for 21 columns (worked out wide, so even a
    // record the loader would refuse gives an answer).
    int displayColumns() const { return static_cast<int>((static_cast<int64_t>(columns) + 1) / 2); }

    bool operator==(const BoardData&) const = default;
};

// Reads a level record into `out` and returns every reason the game cannot
// play it, one line each, starting with `sourceName`; empty when the level is
// fine. These are the loading rules: everything the board and the game need
// to compute right. Refused: a missing or mistyped field; columns even or
// outside MIN_COLUMNS … MAX_COLUMNS; rows outside MIN_ROWS … MAX_ROWS, or not
// the lowest cell's row + 1 (so no cells at all is refused too); bubbleQuantity
// below 1; goals not three positive, strictly rising scores; a cell off the
// lattice (x + y odd) or off the grid; two cells in one place; a type a level
// cannot place; a shield without behaviour, or any shield on anything but a
// Color bubble; a Color bubble without a board colour, or another type with a
// colour other than None; a half colour outside None … Violet, or on anything
// but a Color bubble; a queue colour that is not a board colour.
// On problems `out` holds what could be read and must not be used.
std::vector<std::string> ReadBoardData(const nlohmann::json& json, std::string_view sourceName, BoardData& out);

// The record, or an error listing every problem (one per line).
Platform::Result<BoardData> ParseBoardData(const nlohmann::json& json, std::string_view sourceName);
// The same from the file's text; malformed JSON is reported with its line and column.
Platform::Result<BoardData> ParseBoardDataText(std::string_view text, std::string_view sourceName);

// The record as a level file stores it. ParseBoardData(ToJson(d)) gives d back for any valid d.
nlohmann::json ToJson(const BoardData& data);
nlohmann::json ToJson(const BoardData_Bubble& bubble);

// The level file's text exactly as the shipped files are laid out (two-space indents, the header
// fields one a line, one cell a line, a newline at the end): what the generator and the editor
// write, so a level read and written again unchanged is the same bytes.
std::string ToLevelFileText(const BoardData& level);

}  // namespace Tolva::Glimmer
