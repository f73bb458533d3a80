#pragma once
// The level the editor works on: the record, every change a designer makes to it, and the undo
// and redo history of those changes. No scene: the editor scene draws it and the tests drive it.
//
// The record is kept in the form the shipped files have: cells sorted by row, then column, and
// `rows` the lowest cell's row + 1 (0 while the board is empty, which the checker refuses), so
// writing it with ToLevelFileText gives a file opened and left unchanged back byte for byte.
#include <optional>
#include <string>
#include <vector>

#include "level/BoardData.h"
#include "platform/core/Result.h"
#include "play/LevelChecker.h"

namespace Tolva::Glimmer::Editor {

// What a palette entry does to the cell it is used on.
enum class PaletteAction {
    Place,   // puts the entry's bubble there (whatever was there goes)
    Half,    // gives a colour bubble the entry's half colour
    Shield,  // gives a colour bubble the entry's shield
    Plain,   // takes the half colour and the shield off a colour bubble
    Erase,   // empties the cell
};

struct PaletteEntry {
    std::string name;  // "Red", "Half Red", "Chains", "Sniper Red", "Metal", "Erase", ...
    PaletteAction action = PaletteAction::Place;
    BoardData_Bubble cell;  // the bubble Place puts, the half colour or shield the modifiers give
};

// Every cell kind the loader accepts: the six colours, metal, diamond, black hole, the six
// snipers, the six half colours and the five shields with behaviour (chains, double chains,
// water, slime, ice) as modifiers of a colour bubble, plain, and the eraser.
const std::vector<PaletteEntry>& Palette();
// The entry named `name`, or nullptr.
const PaletteEntry* PaletteEntryNamed(const std::string& name);

// A new, empty level: 21 columns, the loader's defaults for the numbers.
BoardData EmptyLevel(int columns = 21);

// The record in the shipped form (cells sorted, rows from the lowest cell).
BoardData Canonical(BoardData level);

class LevelDocument {
public:
    explicit LevelDocument(BoardData level);

    const BoardData& pLevel() const { return _level; }
    // The cell at (x, y), if one is there.
    const BoardData_Bubble* CellAt(int x, int y) const;
    // Whether (x, y) is a cell of the grid the editor offers: on the lattice, inside the columns
    // and within the rows a level may have.
    bool IsCell(int x, int y) const;

    // The changes. Each returns false, and changes nothing (no history either), when it would
    // change nothing or is not allowed; `pLastRefusal()` then says why, for those not allowed.
    bool Use(int x, int y, const PaletteEntry& entry);
    // The palette entry on the connected region of cells alike (same bubble, or all empty within
    // the board's rows) around (x, y).
    bool Fill(int x, int y, const PaletteEntry& entry);
    bool MirrorLeftRight();
    // Moves every cell `rows` rows down (negative: up). The honeycomb repeats every second row, so
    // the board shifts by two rows at a time and keeps its shape; refused when a cell would leave
    // the top or the bottom.
    bool ShiftRows(int pairs);
    // Odd, MIN_COLUMNS … MAX_COLUMNS; the cells beyond the new right edge go.
    bool SetColumns(int columns);
    bool SetQuantity(int quantity);
    bool SetGoal(int index, int score);
    bool AddQueueColor(BubbleColor color);
    bool RemoveLastQueueColor();
    // The whole record at once (the quantity the bot proposes, a level read from text).
    bool Replace(const BoardData& level);

    // The changes between these two are one step of the history (a stroke of the pointer over
    // many cells): one undo takes the whole stroke back.
    void BeginStroke();
    void EndStroke();

    bool Undo();
    bool Redo();
    bool pCanUndo() const { return !_undo.empty(); }
    bool pCanRedo() const { return !_redo.empty(); }
    const std::string& pLastRefusal() const { return _refusal; }

private:
    bool Commit(BoardData next);
    bool Refuse(std::string why);
    BoardData_Bubble* FindCell(BoardData& level, int x, int y) const;

    BoardData _level;
    std::vector<BoardData> _undo, _redo;
    std::string _refusal;
    bool _inStroke = false, _strokeRecorded = false;
};

// The checker's verdict on the record, exactly as `glimmer-levels check` gives it for the record
// written as a file named `sourceName`.
LevelReport CheckLevel(const BoardData& level, const std::string& sourceName);

// The cells a checker line names ("cell (x,y): ..."), in order; none for a line about the level.
std::vector<std::pair<int, int>> CellsNamed(const std::vector<std::string>& lines);

// Writes the level to `path` in the shipped form, or refuses naming the first problem the
// checker has with it ("not saved: level_7.json: cell (2,3): ..."). The file is written whole
// or not at all (a temporary file renamed over it).
Platform::Status SaveLevel(const BoardData& level, const std::string& path);
// Writes the level in the hand-authored text format (level/LevelText.h) to `path`, for levels 1
// to `AUTHORED_LEVELS`, refused like SaveLevel and for what the format cannot hold.
inline constexpr int AUTHORED_LEVELS = 12;
Platform::Status SaveLevelText(const BoardData& level, int number, const std::string& path);

// A level read from a file the editor was asked to open: a level file (JSON) or the hand-authored
// text format (a name ending in .txt). An error naming what is wrong.
Platform::Result<BoardData> ReadLevelForEditing(const std::string& path);

}  // namespace Tolva::Glimmer::Editor
