/*
 * Converts between the level text, two characters a cell, and BoardData, in both directions.
 * ParseLevelText reads header lines up to '---', then hands each pair of characters to ReadCell,
 * and stops at the first problem. LevelToText refuses cells the format cannot express, writes the
 * header and leaves the rows to BoardToText. ReadCell and BoardToText hold the same cell table
 * from opposite sides, so a new symbol has to go into both, and a new shield into LevelToText's
 * check as well.
 */
#include "level/LevelText.h"

#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "level/BubbleColors.h"
#include "level/BubbleUtilities.h"
#include "platform/log/Format.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// Case matters: the table's letters are lower case, so they cannot collide with the capitals M, X,
// O and S that mark the other cell types.
std::optional<BubbleColor> ColorOf(char c) {
    for (const BubbleColorRow& row : BUBBLE_COLORS)
        if (row.letter == c) return row.color;
    return std::nullopt;
}

// Reads the rest of a header line. One bad word rejects the whole line; an empty rest gives an
// empty list, which the caller's size checks turn away.
std::optional<std::vector<int>> Ints(std::istringstream& in) {
    std::vector<int> out;
    std::string word;
    while (in >> word) {
        try {
            size_t used = 0;
            const int v = std::stoi(word, &used);
            // stoi stops at the first character that does not fit, so "12x" would pass as 12
            // without this comparison.
            if (used != word.size()) return std::nullopt;
            out.push_back(v);
        } catch (...) {
            // stoi throws both for a word that is no number and for one too large for an int.
            return std::nullopt;
        }
    }
    return out;
}

// One cell's two characters, or an error text.
std::optional<std::string> ReadCell(char a, char b, int x, int y, BoardData_Bubble& cell) {
    // The record's default colour is Blue, so every type but Color has to reach the None
    // assignment at the end.
    cell = BoardData_Bubble{.x = x, .y = y};
    if (a == 'M' && b == 'M') {
        cell.bubbleType = BubbleType::Metal;
    } else if (a == 'X' && b == 'X') {
        cell.bubbleType = BubbleType::Diamond;
    } else if (a == 'O' && b == 'O') {
        cell.bubbleType = BubbleType::BlackHole;
    } else if (a == 'S') {
        const std::optional<BubbleColor> c = ColorOf(b);
        if (!c) return Format("'{0}{1}' is not a sniper (S and a colour letter)", a, b);
        // ColorOf only gives colours out of the table, so the row is never null here.
        cell.bubbleType = ColorRowOf(*c)->sniper;
    } else {
        const std::optional<BubbleColor> c = ColorOf(a);
        if (!c) return Format("'{0}{1}' is not a cell", a, b);
        cell.bubbleColor = *c;
        switch (b) {
            case '.': break;
            case '#': cell.shieldType = ShieldType::Chains; break;
            case '=': cell.shieldType = ShieldType::DoubleChains; break;
            case '~': cell.shieldType = ShieldType::Water; break;
            case '%': cell.shieldType = ShieldType::Slime; break;
            case '*': cell.shieldType = ShieldType::Ice; break;
            default: {
                const std::optional<BubbleColor> half = ColorOf(b);
                if (!half) return Format("'{0}{1}': '{1}' is not a modifier (. # = ~ % * or a colour letter)", a, b);
                // Half colour numbers are one above the colours: in "rb" the b is Blue, 0, and
                // becomes HalfColorType::Blue, 1.
                cell.halfColorType = static_cast<HalfColorType>(static_cast<int>(*half) + 1);
            }
        }
        return std::nullopt;
    }
    // Color bubbles have returned above; the loader refuses a colour on the types that get here.
    cell.bubbleColor = BubbleColor::None;
    return std::nullopt;
}

}  // namespace

char ColorLetter(BubbleColor color) {
    const BubbleColorRow* row = ColorRowOf(color);
    return row ? row->letter : '?';
}

Result<BoardData> ParseLevelText(std::string_view text, std::string_view sourceName) {
    BoardData level;
    level.columns = 21;
    level.bubbles.clear();
    level.colorInQueue.clear();
    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNumber = 0;
    bool inBoard = false;
    int row = 0;
    // Captures by reference, so the message carries the number of the line being read at the
    // moment of the call.
    auto fail = [&](const std::string& what) {
        return Result<BoardData>::Fail(Format("{0}:{1}: {2}", sourceName, lineNumber, what));
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (!inBoard) {
            if (line == "---") {
                // From here on an empty line is no longer skipped: it counts as a row without
                // cells.
                inBoard = true;
                continue;
            }
            if (line.empty()) continue;
            std::istringstream words(line);
            std::string key;
            words >> key;
            if (key == "queue") {
                std::string letter;
                while (words >> letter) {
                    // Letters must stand apart: "r b" queues two colours, "rb" is refused.
                    const std::optional<BubbleColor> c = letter.size() == 1 ? ColorOf(letter[0]) : std::nullopt;
                    if (!c) return fail(Format("queue: '{0}' is not a colour letter", letter));
                    level.colorInQueue.push_back(*c);
                }
                continue;
            }
            const std::optional<std::vector<int>> values = Ints(words);
            if (!values) return fail(Format("{0}: expected whole numbers", key));
            // A known key with the wrong number of values matches no branch and ends in the error
            // below.
            if (key == "quantity" && values->size() == 1) {
                level.bubbleQuantity = (*values)[0];
            } else if (key == "goals" && values->size() == 3) {
                level.goals = {(*values)[0], (*values)[1], (*values)[2]};
            } else if (key == "columns" && values->size() == 1) {
                level.columns = (*values)[0];
            } else {
                return fail(Format("'{0}' is not a header line (quantity N, goals A B C, queue L..., columns N)", line));
            }
            continue;
        }
        // Row 1 starts at character 1 and steps by two, so its cells get x = 1, 3, 5 and x + y
        // stays even.
        for (int x = row % 2; x < static_cast<int>(line.size()); x += 2) {
            const char a = line[static_cast<size_t>(x)];
            // When the line ends after a cell's first character the second reads as a space, which
            // ReadCell reports as an error.
            const char b = x + 1 < static_cast<int>(line.size()) ? line[static_cast<size_t>(x) + 1] : ' ';
            if (a == ' ' && b == ' ') continue;
            // Tested after the blank check, so spaces beyond the right edge are accepted.
            if (x >= level.columns) return fail(Format("cell at column {0} is outside {1} columns", x, level.columns));
            BoardData_Bubble cell;
            if (std::optional<std::string> error = ReadCell(a, b, x, row, cell)) return fail(*error);
            level.bubbles.push_back(cell);
        }
        ++row;
    }
    if (!inBoard) return Result<BoardData>::Fail(Format("{0}: no '---' line before the board", sourceName));
    // Rows are counted from the cells, not the lines: blank lines at the end add nothing, and a
    // board without cells gets 0 rows, which the loader refuses.
    int lowest = -1;
    for (const BoardData_Bubble& b : level.bubbles) lowest = std::max(lowest, b.y);
    level.rows = lowest + 1;
    return level;
}

std::string BoardToText(const BoardData& level) {
    // The map points into level.bubbles and so must not outlive it. Of two cells in one place the
    // later one is drawn.
    std::map<std::pair<int, int>, const BoardData_Bubble*> cells;
    int rows = 0;
    for (const BoardData_Bubble& b : level.bubbles) {
        cells[{b.x, b.y}] = &b;
        rows = std::max(rows, b.y + 1);
    }
    std::string out;
    for (int y = 0; y < rows; ++y) {
        // One character wider than the grid: with 21 columns the cell at x = 20 writes its
        // modifier at index 21.
        std::string line(static_cast<size_t>(level.columns + 1), ' ');
        for (int x = y % 2; x < level.columns; x += 2) {
            const auto it = cells.find({x, y});
            if (it == cells.end()) continue;
            const BoardData_Bubble& b = *it->second;
            char a = '?', m = '?';
            switch (b.bubbleType) {
                case BubbleType::Metal: a = m = 'M'; break;
                case BubbleType::Diamond: a = m = 'X'; break;
                case BubbleType::BlackHole: a = m = 'O'; break;
                case BubbleType::Color: {
                    a = ColorLetter(b.bubbleColor);
                    switch (b.shieldType) {
                        case ShieldType::Chains: m = '#'; break;
                        case ShieldType::DoubleChains: m = '='; break;
                        case ShieldType::Water: m = '~'; break;
                        case ShieldType::Slime: m = '%'; break;
                        case ShieldType::Ice: m = '*'; break;
                        default:
                            m = b.halfColorType == HalfColorType::None
                                    ? '.'
                                    : ColorLetter(BubbleUtilities::ConvertHalfColorToBubbleColor(b.halfColorType));
                    }
                    break;
                }
                default: {
                    a = 'S';
                    const BubbleColorRow* sniper = SniperRowOf(b.bubbleType);
                    m = sniper ? sniper->letter : '?';
                }
            }
            line[static_cast<size_t>(x)] = a;
            line[static_cast<size_t>(x) + 1] = m;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // A row without cells still writes its newline, or the rows below it would read back with
        // a smaller y.
        out += line + "\n";
    }
    return out;
}

Result<std::string> LevelToText(const BoardData& level) {
    // Checked before anything is written, because BoardToText would silently drop a half colour
    // under a shield and draw an unlisted shield as if it were not there.
    for (const BoardData_Bubble& b : level.bubbles) {
        const bool lettered = b.shieldType == ShieldType::None || b.shieldType == ShieldType::Chains ||
                              b.shieldType == ShieldType::DoubleChains || b.shieldType == ShieldType::Water ||
                              b.shieldType == ShieldType::Slime || b.shieldType == ShieldType::Ice;
        if (!lettered)
            return Result<std::string>::Fail(Format("cell ({0},{1}): the text format has no letter for shield {2}", b.x,
                                                    b.y, static_cast<int>(b.shieldType)));
        if (b.shieldType != ShieldType::None && b.halfColorType != HalfColorType::None)
            return Result<std::string>::Fail(
                Format("cell ({0},{1}): the text format holds a half colour or a shield on a bubble, not both", b.x, b.y));
    }
    std::string out = Format("quantity {0}\ngoals {1} {2} {3}\nqueue", level.bubbleQuantity, level.goals[0],
                             level.goals[1], level.goals[2]);
    // Each letter brings its own leading space, so an empty queue leaves the bare word "queue",
    // which reads back as empty.
    for (BubbleColor c : level.colorInQueue) out += std::string(" ") + ColorLetter(c);
    out += Format("\ncolumns {0}\n---\n", level.columns);
    return out + BoardToText(level);
}

}  // namespace Tolva::Glimmer
