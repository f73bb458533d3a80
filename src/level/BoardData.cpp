/*
 * Turns a level's JSON into BoardData and back, and checks it on the way in. Reading gathers
 * problems instead of stopping at the first: the top-level fields are read first, because the
 * cells are checked against them, then each cell, and last the row count against the lowest cell
 * found. ReadBoardData returns the list of problems along with whatever it could fill in; the
 * parse functions above it give either a whole level or one error text. The two JSON writers and
 * the hand-laid file text use the same field names and enum numbers as the reader, so a change to
 * a field has to be made in all of them.
 */
#include "level/BoardData.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include "platform/log/Format.h"
#include "platform/resources/JsonRecord.h"

namespace Tolva::Glimmer {

using nlohmann::json;
using Platform::Error;
using Platform::Format;
using Platform::JsonReader;
using Platform::Result;

namespace {

// The cast comes before the multiplication, so the product is worked out in 64 bits and the check
// itself cannot overflow. The limit is 16,777,216 cells.
static_assert(static_cast<int64_t>(BoardData::MAX_COLUMNS) * BoardData::MAX_ROWS < (int64_t{1} << 24),
              "the largest board's indices leave an int ample room for the rows shots add below it");

// "7", or "21 (Bomb)" when the number is a member, so a designer sees what the number meant.
template <class E>
std::string Described(int value) {
    // Relies on ToText giving back the bare number for a value that is not a member; the
    // comparison then avoids text such as "99 (99)".
    const std::string number = std::to_string(value);
    const std::string name = ToText(static_cast<E>(value));
    return name == number ? number : number + " (" + name + ")";
}

// What the top-level fields allow the cells to be checked against.
struct TopFields {
    // Each flag stays false when its field is missing, unreadable or out of range. The value may
    // still have been stored in the level, so later checks must ask the flag before they trust it.
    bool columnsOk = false;
    bool rowsOk = false;
};

TopFields ReadTopFields(JsonReader& r, BoardData& out) {
    // A bad field adds its error and reading goes on, so one pass reports the problems of all the
    // top-level fields.
    TopFields ok;
    if (r.Required("columns", out.columns)) {
        if (out.columns < BoardData::MIN_COLUMNS || out.columns > BoardData::MAX_COLUMNS)
            r.AddError("columns", Format("must be from {0} to {1}, got {2}", BoardData::MIN_COLUMNS,
                                         BoardData::MAX_COLUMNS, out.columns));
        else if (out.columns % 2 == 0)
            r.AddError("columns", Format("must be odd (the honeycomb alternates rows of even and odd columns), got {0}",
                                         out.columns));
        else
            ok.columnsOk = true;
    }
    if (r.Required("rows", out.rows)) {
        if (out.rows < BoardData::MIN_ROWS || out.rows > BoardData::MAX_ROWS)
            r.AddError("rows", Format("must be from {0} to {1}, got {2}", BoardData::MIN_ROWS, BoardData::MAX_ROWS,
                                      out.rows));
        else
            ok.rowsOk = true;
    }
    // The cannon counts down from it.
    if (r.Required("bubbleQuantity", out.bubbleQuantity) && out.bubbleQuantity < 1)
        r.AddError("bubbleQuantity", Format("must be at least 1, got {0}", out.bubbleQuantity));

    // The stars are the goals reached, placed on the score bar as fractions of the top goal.
    std::vector<int> goals;
    // The count is checked before the copy because the target has a fixed size, and the order test
    // reads three entries. Equal neighbours fail too: 100, 100, 300 is refused since the first
    // goal is not below the second.
    if (r.Required("goals", goals)) {
        if (goals.size() != out.goals.size()) {
            r.AddError("goals", Format("expected 3 scores, got {0}", goals.size()));
        } else {
            std::copy(goals.begin(), goals.end(), out.goals.begin());
            if (goals[0] <= 0 || goals[0] >= goals[1] || goals[1] >= goals[2])
                r.AddError("goals", Format("must be positive and strictly rising, got {0}, {1}, {2}", goals[0],
                                           goals[1], goals[2]));
        }
    }

    std::vector<int> queue;
    if (r.Required("colorInQueue", queue)) {
        // A bad colour is reported under its place in the file and left out, so after an error the
        // stored queue is shorter than the one in the file.
        for (size_t i = 0; i < queue.size(); ++i) {
            const auto color = static_cast<BubbleColor>(queue[i]);
            if (IsBoardColor(color))
                out.colorInQueue.push_back(color);
            else
                r.AddError(Format("colorInQueue[{0}]", i),
                           Format("{0} is not a board colour", Described<BubbleColor>(queue[i])));
        }
    }
    return ok;
}

// The cell's fields other than its position, each checked against the others.
void ReadCellFields(JsonReader& cell, BoardData_Bubble& bubble) {
    // All four fields are read before any is judged, so each missing one gets its own error. The
    // has flags then keep a field that could not be read from causing further errors in the checks
    // that compare it with another.
    int type = 0, color = 0, half = 0, shield = 0;
    const bool hasType = cell.Required("bubbleType", type);
    const bool hasColor = cell.Required("bubbleColor", color);
    const bool hasHalf = cell.Required("halfColorType", half);
    const bool hasShield = cell.Required("shieldType", shield);
    bubble.bubbleType = static_cast<BubbleType>(type);
    bubble.bubbleColor = static_cast<BubbleColor>(color);
    bubble.halfColorType = static_cast<HalfColorType>(half);
    bubble.shieldType = static_cast<ShieldType>(shield);

    if (hasType && !IsLevelCellType(bubble.bubbleType))
        cell.AddError("bubbleType", Format("{0} is not a type a level can place", Described<BubbleType>(type)));
    const bool isColorBubble = bubble.bubbleType == BubbleType::Color;
    // A colour bubble needs a board colour and any other type needs None, so this rule cannot be
    // judged unless both fields were read.
    if (hasType && hasColor) {
        if (isColorBubble && !IsBoardColor(bubble.bubbleColor))
            cell.AddError("bubbleColor", Format("{0} is not a board colour", Described<BubbleColor>(color)));
        else if (!isColorBubble && bubble.bubbleColor != BubbleColor::None)
            cell.AddError("bubbleColor", Format("a {0} bubble has no colour: expected -1 (None), got {1}",
                                                bubble.bubbleType, Described<BubbleColor>(color)));
    }
    // The value is tested on its own first, which works even when the type is missing; just the
    // comparison with the type needs hasType. The shield below follows the same pattern.
    if (hasHalf) {
        if (!IsHalfColor(bubble.halfColorType))
            cell.AddError("halfColorType", Format("{0} is not a half colour", Described<HalfColorType>(half)));
        else if (hasType && !isColorBubble && bubble.halfColorType != HalfColorType::None)
            cell.AddError("halfColorType", Format("a {0} bubble cannot have a half colour, got {1}",
                                                  bubble.bubbleType, Described<HalfColorType>(half)));
    }
    if (hasShield) {
        if (!IsSupportedShield(bubble.shieldType))
            cell.AddError("shieldType",
                          Format("{0} is not a supported shield (None, Chains, DoubleChains, Slime, Water or Ice)",
                                 Described<ShieldType>(shield)));
        else if (hasType && !isColorBubble && bubble.shieldType != ShieldType::None)
            cell.AddError("shieldType", Format("a {0} bubble cannot have a shield, got {1}", bubble.bubbleType,
                                               Described<ShieldType>(shield)));
    }
}

// Whether the cell's row could be read and lies within the rows a level may have.
bool CheckCellPosition(JsonReader& cell, const BoardData_Bubble& bubble, const BoardData& level, bool columnsOk) {
    // Without a valid column count there is no right edge to test, so just the left one is
    // checked. With 11 columns, x may run from 0 to 10.
    if (bubble.x < 0 || (columnsOk && bubble.x >= level.columns)) {
        if (columnsOk)
            cell.AddError("x", Format("{0} is off the grid (0 to {1})", bubble.x, level.columns - 1));
        else
            cell.AddError("x", Format("{0} is off the grid (columns start at 0)", bubble.x));
    }
    // Measured against the largest board and not this level's rows: a mismatch with the level's
    // own count is reported once, after all cells, instead of once per cell.
    const bool rowOk = bubble.y >= 0 && bubble.y < BoardData::MAX_ROWS;
    if (!rowOk) cell.AddError("y", Format("{0} is off the grid (0 to {1})", bubble.y, BoardData::MAX_ROWS - 1));
    // Added in 64 bits because x and y come straight from the file and may be near the limits of
    // int. Example: cell (3,2) gives 5, which is odd, so it is refused; row 2 takes columns 0, 2,
    // 4 and so on.
    const int64_t sum = static_cast<int64_t>(bubble.x) + bubble.y;
    if (sum % 2 != 0)
        cell.AddError("", Format("off the lattice: x + y = {0} is odd (row {1} uses {2} columns)", sum, bubble.y,
                                 bubble.y % 2 == 0 ? "even" : "odd"));
    return rowOk;
}

// The board's row counts start from `rows`: the first copy to the checking board and the
// spreading and rainbow windows scan that many rows, so it must end with the lowest cell.
void CheckRowsEndWithTheLowestCell(JsonReader& r, const BoardData& level, int lowestRow) {
    // lowestRow is still -1 when no cell was counted. Otherwise rows is a count and lowestRow an
    // index, so a lowest cell in row 8 needs rows to be 9.
    if (lowestRow < 0)
        r.AddError("bubbles", "no cells: a level needs at least one, in row 0");
    else if (level.rows != lowestRow + 1)
        r.AddError("rows", Format("is {0} but the lowest cell is in row {1}, so it should be {2}", level.rows,
                                  lowestRow, lowestRow + 1));
}

}  // namespace

std::vector<std::string> ReadBoardData(const json& json, std::string_view sourceName, BoardData& out) {
    // Clears what the caller passed in, since the queue and the bubbles are appended to. When
    // problems are returned, the level may be partly filled or hold refused values.
    out = BoardData{};
    const std::string source(sourceName);
    JsonReader r(json, source);
    const TopFields top = ReadTopFields(r, out);
    int lowestRow = -1;
    // Turns false once a cell's row is unreadable or off the grid. The lowest row is then
    // uncertain, and comparing it with rows could report an error that is not there.
    bool everyRowKnown = true;

    // Cell problems are named by the cell, so each cell is read through its own
    // reader whose source is "<file>: cell (x,y)" once the position is known.
    std::vector<std::string> cellProblems;
    // Maps a position to the index of the first cell found there.
    std::map<std::pair<int, int>, size_t> firstAt;
    const bool everyCellRead = r.Array("bubbles", [&](JsonReader& item, size_t index) {
        BoardData_Bubble bubble;
        // The same item is read by two readers: this one fetches the position under the cell's
        // index, and the next one can then name the cell by its coordinates.
        JsonReader position(item.pJson(), Format("{0}: bubbles[{1}]", source, index));
        const bool hasX = position.Required("x", bubble.x);
        const bool hasY = position.Required("y", bubble.y);
        const bool placed = hasX && hasY;
        everyRowKnown = everyRowKnown && hasY;
        cellProblems.insert(cellProblems.end(), position.pErrors().begin(), position.pErrors().end());

        const std::string where = placed ? Format("{0}: cell ({1},{2})", source, bubble.x, bubble.y)
                                         : Format("{0}: bubbles[{1}]", source, index);
        JsonReader cell(item.pJson(), where);
        ReadCellFields(cell, bubble);
        if (placed) {
            if (CheckCellPosition(cell, bubble, out, top.columnsOk)) lowestRow = std::max(lowestRow, bubble.y);
            else everyRowKnown = false;
            // emplace leaves an existing entry alone, so later duplicates are all reported against
            // the first. If cells 4, 9 and 12 share a place, the errors name 4 and 9, then 4 and
            // 12.
            const auto [it, isNew] = firstAt.emplace(std::make_pair(bubble.x, bubble.y), index);
            if (!isNew) cell.AddError("", Format("duplicate cell: bubbles[{0}] and bubbles[{1}] are both here",
                                                 it->second, index));
        }
        cellProblems.insert(cellProblems.end(), cell.pErrors().begin(), cell.pErrors().end());
        // Stored even when it has errors; ParseBoardData drops the whole level in that case.
        out.bubbles.push_back(bubble);
    });
    // Has to run before the errors of r are copied below, or its own error would be lost. It is
    // skipped when rows was already refused or some cell could not be read.
    if (top.rowsOk && everyCellRead && everyRowKnown) CheckRowsEndWithTheLowestCell(r, out, lowestRow);

    std::vector<std::string> problems = r.pErrors();
    // Top-level problems go first, so they are the last to be cut by the limit.
    problems.insert(problems.end(), cellProblems.begin(), cellProblems.end());
    if (problems.size() > JsonReader::MAX_ERRORS) {
        // Counted before the resize, which would otherwise make it 0. Five problems over the limit
        // leave a full list plus one closing line that says 5 more.
        const size_t dropped = problems.size() - JsonReader::MAX_ERRORS;
        problems.resize(JsonReader::MAX_ERRORS);
        problems.push_back(Format("{0}: {1} more problems are not listed", source, dropped));
    }
    return problems;
}

Result<BoardData> ParseBoardData(const json& json, std::string_view sourceName) {
    BoardData data;
    const std::vector<std::string> problems = ReadBoardData(json, sourceName, data);
    // All or nothing: a single problem turns the result into an error holding every listed line,
    // separated by line breaks.
    if (problems.empty()) return data;
    std::string text;
    for (const std::string& line : problems) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return Error{std::move(text)};
}

Result<BoardData> ParseBoardDataText(std::string_view text, std::string_view sourceName) {
    Result<json> parsed = Platform::ParseJson(text, sourceName);
    // Text that is not JSON ends here with the parser's own message, before any level rule is
    // checked.
    if (!parsed.pOk()) return Error{parsed.ErrorMessage()};
    return ParseBoardData(*parsed, sourceName);
}

json ToJson(const BoardData_Bubble& bubble) {
    // Enums are written as their numbers, which is the form ReadCellFields expects.
    return json{
        {"x", bubble.x},
        {"y", bubble.y},
        {"bubbleType", static_cast<int32_t>(bubble.bubbleType)},
        {"bubbleColor", static_cast<int32_t>(bubble.bubbleColor)},
        {"halfColorType", static_cast<int32_t>(bubble.halfColorType)},
        {"shieldType", static_cast<int32_t>(bubble.shieldType)},
    };
}

json ToJson(const BoardData& data) {
    // Made as arrays from the start: a default json value is null, so an empty list would be
    // written as null instead of [].
    json queue = json::array();
    for (BubbleColor color : data.colorInQueue) queue.push_back(static_cast<int32_t>(color));
    json bubbles = json::array();
    for (const BoardData_Bubble& bubble : data.bubbles) bubbles.push_back(ToJson(bubble));
    return json{
        {"columns", data.columns},
        {"rows", data.rows},
        {"bubbleQuantity", data.bubbleQuantity},
        {"goals", data.goals},
        {"colorInQueue", std::move(queue)},
        {"bubbles", std::move(bubbles)},
    };
}

// Lays the text out by hand to keep a fixed field order and one bubble per line. It does no
// checking, so a level that breaks the rules is written as it stands.
std::string ToLevelFileText(const BoardData& level) {
    std::string out = "{\n";
    out += Format("  \"columns\": {0},\n  \"rows\": {1},\n  \"bubbleQuantity\": {2},\n", level.columns, level.rows,
                  level.bubbleQuantity);
    out += Format("  \"goals\": [{0}, {1}, {2}],\n", level.goals[0], level.goals[1], level.goals[2]);
    out += "  \"colorInQueue\": [";
    for (size_t i = 0; i < level.colorInQueue.size(); ++i)
        out += (i ? ", " : "") + std::to_string(static_cast<int>(level.colorInQueue[i]));
    out += "],\n  \"bubbles\": [\n";
    for (size_t i = 0; i < level.bubbles.size(); ++i) {
        const BoardData_Bubble& b = level.bubbles[i];
        // Doubled braces stand for literal ones in the format string; single ones mark the
        // arguments.
        out += Format("    {{\"x\": {0}, \"y\": {1}, \"bubbleType\": {2}, \"bubbleColor\": {3}, \"halfColorType\": {4}, "
                      "\"shieldType\": {5}}}",
                      b.x, b.y, static_cast<int>(b.bubbleType), static_cast<int>(b.bubbleColor),
                      static_cast<int>(b.halfColorType), static_cast<int>(b.shieldType));
        // JSON allows no comma after the last element, so the final bubble gets just the line
        // break.
        out += i + 1 < level.bubbles.size() ? ",\n" : "\n";
    }
    out += "  ]\n}\n";
    return out;
}

}  // namespace Tolva::Glimmer
