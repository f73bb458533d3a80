/*
 * Edits a level in memory with undo and redo, and checks, saves and reads level files. An edit
 * changes a copy of the level and hands it to Commit, which puts it in canonical form, ignores it
 * if nothing differs, and otherwise records the old level for Undo. An edit that breaks a rule
 * leaves level and history alone and keeps the reason as the last refusal. Undo and Redo move
 * whole levels between two stacks. Both save functions run the checker first and write nothing if
 * it finds a problem.
 */
#include "editor/LevelDocument.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

#include "level/BubbleColors.h"
#include "level/LevelText.h"
#include "platform/log/Format.h"

namespace Tolva::Glimmer::Editor {

using namespace Tolva::Platform;

namespace {

// The action decides which fields of the cell matter: Use copies the whole cell for Place, only
// the half colour for Half, only the shield for Shield, and reads nothing from it for Plain and
// Erase.
std::vector<PaletteEntry> MakePalette() {
    std::vector<PaletteEntry> out;
    auto add = [&](std::string name, PaletteAction action, BoardData_Bubble cell) {
        out.push_back({std::move(name), action, cell});
    };
    for (const BubbleColorRow& row : BUBBLE_COLORS) add(row.name, PaletteAction::Place, {.bubbleColor = row.color});
    add("Metal", PaletteAction::Place, {.bubbleType = BubbleType::Metal, .bubbleColor = BubbleColor::None});
    add("Diamond", PaletteAction::Place, {.bubbleType = BubbleType::Diamond, .bubbleColor = BubbleColor::None});
    add("BlackHole", PaletteAction::Place, {.bubbleType = BubbleType::BlackHole, .bubbleColor = BubbleColor::None});
    // A sniper's colour is part of its bubble type, one type per colour row, so the colour field
    // stays None.
    for (const BubbleColorRow& row : BUBBLE_COLORS)
        add(std::string("Sniper") + row.name, PaletteAction::Place, {.bubbleType = row.sniper, .bubbleColor = BubbleColor::None});
    for (const BubbleColorRow& row : BUBBLE_COLORS)
        add(std::string("Half") + row.name, PaletteAction::Half, {.halfColorType = row.half});
    const std::pair<const char*, ShieldType> shields[] = {{"Chains", ShieldType::Chains},
                                                          {"DoubleChains", ShieldType::DoubleChains},
                                                          {"Water", ShieldType::Water},
                                                          {"Slime", ShieldType::Slime},
                                                          {"Ice", ShieldType::Ice}};
    for (auto [name, shield] : shields) add(name, PaletteAction::Shield, {.shieldType = shield});
    add("Plain", PaletteAction::Plain, {});
    add("Erase", PaletteAction::Erase, {});
    return out;
}

// Compares looks and not position, so that Fill can match neighbours with its seed. Two nulls
// count as the same, which makes a run of empty cells a region too; a null and a bubble differ.
bool SameBubble(const BoardData_Bubble* a, const BoardData_Bubble* b) {
    if (!a || !b) return a == b;
    return a->bubbleType == b->bubbleType && a->bubbleColor == b->bubbleColor && a->halfColorType == b->halfColorType &&
           a->shieldType == b->shieldType;
}

// The neighbours of a honeycomb cell in the doubled-width grid.
constexpr std::pair<int, int> NEIGHBOURS[] = {{-2, 0}, {2, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

}  // namespace

const std::vector<PaletteEntry>& Palette() {
    // Built on the first call and constant afterwards, so references and the pointers from
    // PaletteEntryNamed stay valid.
    static const std::vector<PaletteEntry> palette = MakePalette();
    return palette;
}

const PaletteEntry* PaletteEntryNamed(const std::string& name) {
    for (const PaletteEntry& e : Palette())
        if (e.name == name) return &e;
    return nullptr;
}

BoardData EmptyLevel(int columns) {
    BoardData level;
    level.columns = columns;
    level.rows = 0;
    level.bubbleQuantity = 30;
    level.goals = {1000, 2000, 3000};
    return level;
}

// Gives equal boards one representation: bubbles sorted by row, then column, and the row count
// taken from the lowest bubble. Commit's comparison relies on this, since otherwise erasing a
// bubble and placing it again would look like a change. Bubbles down to y = 4 give 5 rows; no
// bubbles give 0.
BoardData Canonical(BoardData level) {
    std::sort(level.bubbles.begin(), level.bubbles.end(),
              [](const BoardData_Bubble& a, const BoardData_Bubble& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    int lowest = -1;
    for (const BoardData_Bubble& b : level.bubbles) lowest = std::max(lowest, b.y);
    level.rows = lowest + 1;
    return level;
}

LevelDocument::LevelDocument(BoardData level) : _level(Canonical(std::move(level))) {}

// The pointer leads into the bubble vector of the level passed in, so adding or erasing bubbles
// there invalidates it. Null means the cell is empty.
BoardData_Bubble* LevelDocument::FindCell(BoardData& level, int x, int y) const {
    for (BoardData_Bubble& b : level.bubbles)
        if (b.x == x && b.y == y) return &b;
    return nullptr;
}

const BoardData_Bubble* LevelDocument::CellAt(int x, int y) const {
    // The cast only lets the const lookup share FindCell, which changes nothing; the result is
    // const again.
    return FindCell(const_cast<BoardData&>(_level), x, y);
}

bool LevelDocument::IsCell(int x, int y) const {
    // Neighbours in a row are two x steps apart and odd rows are offset by one, so a real cell has
    // x + y even: (0,0), (2,0) and (1,1) are cells, (1,0) is not. Rows go up to the board's
    // maximum, not its current row count, so that it can grow downwards.
    return x >= 0 && x < _level.columns && y >= 0 && y < BoardData::MAX_ROWS && (x + y) % 2 == 0;
}

bool LevelDocument::Refuse(std::string why) {
    _refusal = std::move(why);
    return false;
}

// Returns false without touching history when the canonical result equals the current level. A
// real change drops the redo levels, which would no longer follow from the board, and clears the
// last refusal.
bool LevelDocument::Commit(BoardData next) {
    next = Canonical(std::move(next));
    if (next == _level) return false;
    // A stroke keeps the level from before its first change as its one step back.
    if (!_inStroke || !_strokeRecorded) _undo.push_back(std::move(_level));
    // Set by the first change of a stroke, so later ones skip the undo push: a stroke that changes
    // five cells leaves one undo step, and one that changes nothing leaves none. Outside a stroke
    // it stays false.
    _strokeRecorded = _inStroke;
    _redo.clear();
    _level = std::move(next);
    _refusal.clear();
    return true;
}

// False means either a refusal, with its reason stored, or that nothing changed, as when erasing
// an empty cell or painting what is already there.
bool LevelDocument::Use(int x, int y, const PaletteEntry& entry) {
    if (!IsCell(x, y)) return Refuse(Format("({0},{1}) is not a cell of this board", x, y));
    BoardData next = _level;
    BoardData_Bubble* cell = FindCell(next, x, y);
    switch (entry.action) {
        case PaletteAction::Place: {
            BoardData_Bubble placed = entry.cell;
            placed.x = x;
            placed.y = y;
            if (cell) {
                // A colour painted over a colour bubble keeps its half colour and shield.
                if (cell->bubbleType == BubbleType::Color && placed.bubbleType == BubbleType::Color) {
                    // Ice on a blue bubble survives repainting it red. Any other pairing takes the
                    // palette cell whole, so Metal over that bubble drops the ice.
                    placed.halfColorType = cell->halfColorType;
                    placed.shieldType = cell->shieldType;
                }
                *cell = placed;
            } else {
                next.bubbles.push_back(placed);
            }
            break;
        }
        case PaletteAction::Half:
        case PaletteAction::Shield:
        case PaletteAction::Plain:
            if (!cell || cell->bubbleType != BubbleType::Color)
                return Refuse(Format("{0} goes on a colour bubble only", entry.name));
            if (entry.action == PaletteAction::Half) cell->halfColorType = entry.cell.halfColorType;
            if (entry.action == PaletteAction::Shield) cell->shieldType = entry.cell.shieldType;
            if (entry.action == PaletteAction::Plain) {
                cell->halfColorType = HalfColorType::None;
                cell->shieldType = ShieldType::None;
            }
            break;
        case PaletteAction::Erase:
            if (!cell) return false;
            // The pointer's distance from the start of the vector is the bubble's index, which
            // gives the iterator to erase.
            next.bubbles.erase(next.bubbles.begin() + (cell - next.bubbles.data()));
            break;
    }
    return Commit(std::move(next));
}

// Floods outwards from the tapped cell over neighbours that look the same, then applies the entry
// to the whole region or, on a refusal, to none of it.
bool LevelDocument::Fill(int x, int y, const PaletteEntry& entry) {
    if (!IsCell(x, y)) return Refuse(Format("({0},{1}) is not a cell of this board", x, y));
    // Stays valid during the search because the document's own level is not modified until the
    // final Commit.
    const BoardData_Bubble* seed = CellAt(x, y);
    // An empty region stays within the rows the board has (row 0 on an empty board).
    const int lastRow = std::max(0, _level.rows - 1);
    // Without this bound an empty region would spread down to the maximum row count. A region of
    // bubbles needs none, as it ends where the bubbles do.
    if (!seed && y > lastRow) return Refuse("fill an empty region within the board's rows");
    std::set<std::pair<int, int>> seen{{x, y}};
    std::vector<std::pair<int, int>> todo{{x, y}}, region;
    while (!todo.empty()) {
        auto [cx, cy] = todo.back();
        todo.pop_back();
        region.emplace_back(cx, cy);
        for (auto [dx, dy] : NEIGHBOURS) {
            const int nx = cx + dx, ny = cy + dy;
            if (!IsCell(nx, ny) || (!seed && ny > lastRow) || seen.contains({nx, ny})) continue;
            if (!SameBubble(CellAt(nx, ny), seed)) continue;
            // Marked when queued rather than when visited, so a cell reached from several
            // neighbours enters the region once.
            seen.insert({nx, ny});
            todo.emplace_back(nx, ny);
        }
    }
    // Every cell takes the entry as a single use would, all in one change.
    LevelDocument scratch(_level);
    for (auto [cx, cy] : region) {
        // False with no refusal only means this cell already matched the entry, so the fill goes
        // on. A real refusal is passed on, and the scratch copy is dropped with its partial
        // changes.
        if (!scratch.Use(cx, cy, entry) && !scratch.pLastRefusal().empty()) return Refuse(scratch.pLastRefusal());
    }
    return Commit(scratch.pLevel());
}

bool LevelDocument::MirrorLeftRight() {
    BoardData next = _level;
    // With an odd column count, columns - 1 is even, so x keeps its parity and lands on a real
    // cell: on 11 columns x = 3 becomes 7.
    for (BoardData_Bubble& b : next.bubbles) b.x = next.columns - 1 - b.x;
    return Commit(std::move(next));
}

// Moves by two rows at a time because a single row would flip the parity of x + y and put every
// bubble between cells. Positive pairs move down, negative up; a bubble that would leave the board
// refuses the whole shift.
bool LevelDocument::ShiftRows(int pairs) {
    if (pairs == 0 || _level.bubbles.empty()) return false;
    BoardData next = _level;
    for (BoardData_Bubble& b : next.bubbles) {
        b.y += 2 * pairs;
        if (b.y < 0) return Refuse("the top two rows must be empty to shift the board up");
        if (b.y >= BoardData::MAX_ROWS) return Refuse(Format("a board holds at most {0} rows", BoardData::MAX_ROWS));
    }
    return Commit(std::move(next));
}

bool LevelDocument::SetColumns(int columns) {
    if (columns % 2 == 0 || columns < BoardData::MIN_COLUMNS || columns > BoardData::MAX_COLUMNS)
        return Refuse(Format("columns: odd, {0} to {1}", BoardData::MIN_COLUMNS, BoardData::MAX_COLUMNS));
    BoardData next = _level;
    next.columns = columns;
    // Narrowing to 9 columns drops the bubbles at x = 9 and beyond; Undo brings them back, as the
    // recorded level is whole.
    std::erase_if(next.bubbles, [&](const BoardData_Bubble& b) { return b.x >= columns; });
    return Commit(std::move(next));
}

bool LevelDocument::SetQuantity(int quantity) {
    if (quantity < 1 || quantity > 999) return Refuse("bubbles: 1 to 999");
    BoardData next = _level;
    next.bubbleQuantity = quantity;
    return Commit(std::move(next));
}

bool LevelDocument::SetGoal(int index, int score) {
    // A bad index is a plain false without a message, unlike a score out of range.
    if (index < 0 || index > 2) return false;
    if (score < 1 || score > 100000000) return Refuse("a goal is a score from 1 up");
    BoardData next = _level;
    next.goals[static_cast<size_t>(index)] = score;
    return Commit(std::move(next));
}

bool LevelDocument::AddQueueColor(BubbleColor color) {
    if (!ColorRowOf(color)) return Refuse("the queue holds board colours");
    BoardData next = _level;
    next.colorInQueue.push_back(color);
    return Commit(std::move(next));
}

bool LevelDocument::RemoveLastQueueColor() {
    if (_level.colorInQueue.empty()) return false;
    BoardData next = _level;
    next.colorInQueue.pop_back();
    return Commit(std::move(next));
}

// Swaps in a whole level as an ordinary change, so it can be undone.
bool LevelDocument::Replace(const BoardData& level) { return Commit(level); }

// Changes from here to EndStroke collapse into one undo step.
void LevelDocument::BeginStroke() {
    _inStroke = true;
    _strokeRecorded = false;
}

void LevelDocument::EndStroke() { _inStroke = _strokeRecorded = false; }

bool LevelDocument::Undo() {
    // Closes an open stroke first, so that the next edit records its own undo step instead of
    // being merged into a stroke whose start has been undone.
    EndStroke();
    if (_undo.empty()) return false;
    _redo.push_back(std::move(_level));
    _level = std::move(_undo.back());
    _undo.pop_back();
    return true;
}

bool LevelDocument::Redo() {
    EndStroke();
    if (_redo.empty()) return false;
    _undo.push_back(std::move(_level));
    _level = std::move(_redo.back());
    _redo.pop_back();
    return true;
}

// Checks the text that SaveLevel would write rather than the structure in memory, so the verdict
// applies to the saved file.
LevelReport CheckLevel(const BoardData& level, const std::string& sourceName) {
    return CheckLevelText(ToLevelFileText(level), sourceName);
}

// Picks out the board positions that report lines mention, at most one per line and in line order.
// Lines without a position add nothing.
std::vector<std::pair<int, int>> CellsNamed(const std::vector<std::string>& lines) {
    std::vector<std::pair<int, int>> out;
    for (const std::string& line : lines) {
        int x = 0, y = 0, used = 0;
        for (size_t at = line.find("cell ("); at != std::string::npos; at = line.find("cell (", at + 1)) {
            // The %n count is not part of sscanf's result and is stored only once the closing
            // bracket has matched, so testing it rejects "cell (3,4" cut short. The search then
            // goes on to the next "cell (" in the line.
            if (std::sscanf(line.c_str() + at, "cell (%d,%d)%n", &x, &y, &used) == 2 && used > 0) {
                out.emplace_back(x, y);
                break;
            }
        }
    }
    return out;
}

namespace {

// Writes to a temporary file beside the target and renames it over the target, so a failed write
// leaves the earlier file as it was.
Status WriteWhole(const std::string& path, const std::string& text) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    // An error here is not tested, since a missing folder makes the write below fail and be
    // reported.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const fs::path temporary = target.string() + ".saving";
    {
        // The inner scope closes the file before the rename, which Windows can refuse for an open
        // file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) return Status::Fail(Format("not saved: cannot write {0}", temporary.string()));
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return Status::Fail(Format("not saved: cannot replace {0}", path));
    }
    return Status::Ok();
}

Status Refusal(const BoardData& level, const std::string& path) {
    const LevelReport report = CheckLevel(level, std::filesystem::path(path).filename().string());
    if (report.pPasses()) return Status::Ok();
    return Status::Fail("not saved: " + report.problems.front());
}

}  // namespace

Status SaveLevel(const BoardData& level, const std::string& path) {
    if (Status refused = Refusal(level, path); !refused) return refused;
    return WriteWhole(path, ToLevelFileText(level));
}

// Nothing is written until the number, the checker and the conversion to text have all passed; the
// conversion can fail even for a level the checker accepts.
Status SaveLevelText(const BoardData& level, int number, const std::string& path) {
    if (number < 1 || number > AUTHORED_LEVELS)
        return Status::Fail(Format("not saved: the text format is for levels 1 to {0} (this is level {1})",
                                   AUTHORED_LEVELS, number));
    if (Status refused = Refusal(level, path); !refused) return refused;
    const Result<std::string> text = LevelToText(level);
    if (!text) return Status::Fail("not saved: " + text.ErrorMessage());
    return WriteWhole(path, *text);
}

Result<BoardData> ReadLevelForEditing(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (!name.ends_with(".txt")) {
        const LevelReport report = CheckLevelFile(path);
        // Only a level that could not be read is an error. One that was read but has problems
        // still opens, so that it can be repaired in the editor.
        if (!report.level) return Result<BoardData>::Fail(report.problems.empty() ? path : report.problems.front());
        return Canonical(*report.level);
    }
    std::error_code ec;
    // The size is tested before reading, so a huge file is not loaded into memory. If the size
    // cannot be read, file_size returns the largest possible value and the file is refused as
    // well.
    if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > BoardData::MAX_FILE_BYTES)
        return Result<BoardData>::Fail(Format("{0}: not a regular file of at most {1} bytes", path, BoardData::MAX_FILE_BYTES));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Result<BoardData> level = ParseLevelText(text.str(), name);
    if (!level) return level;
    return Canonical(*level);
}

}  // namespace Tolva::Glimmer::Editor
