#include "boardcore/BoardCore.h"

#include <algorithm>
#include <cstdint>

#include "level/BubbleUtilities.h"
#include "platform/log/Format.h"

namespace Tolva::Glimmer {

using Tolva::Platform::Format;
using Tolva::Platform::Vec3;

BoardCore::BoardCore(BoardRowSettings rows)
    : _rowSettings(rows),
      _currentBoardDict(100),
      _checkingBoardDict(100),
      _wavingBubbleDictionary(20),
      _checkedIndices(100),
      _checkedIndexDictionary(100),
      _connectedToTopDictionary(100) {
    _colorsInBoard.reserve(6);
    _matchingActions.reserve(40);
    _checkingIndicesQueue.reserve(100);
    _canSpreadIceIndices.reserve(10);
    _canSpreadWaterIndices.reserve(10);
    _ringScratch.reserve(60);
    _spreadChanges.reserve(10);
}

void BoardCore::BeginLevel(const BoardData& data) {
    Reset();
    _data = data;
    _columns = data.columns;
    _displayColumns = data.displayColumns();
    _boardHalfWidth = BUBBLE_RADIUS * static_cast<float>(_displayColumns);
    _currentBoardRows = data.rows;
    _checkingBoardRows = data.rows;
}

void BoardCore::AddLoadedCell(const BoardData_Bubble& cell, const BubbleInBoard& record) {
    const int index = cell.x + cell.y * _columns;
    if (_currentBoardDict.Contains(index))
        throw BoardError(Format("LoadLevel: cell ({0},{1}) is in the level twice", cell.x, cell.y));
    _currentBoardDict.Add(index, record);
    _checkingBoardDict.Add(index, record);
    ++_currentVersion;
}

void BoardCore::LoadLevelCells(const BoardData& data) {
    BeginLevel(data);
    int64_t id = 0;
    for (const BoardData_Bubble& cell : data.bubbles) {
        BubbleInBoard record(cell.bubbleType, cell.bubbleColor, cell.halfColorType, cell.shieldType);
        record.bubbleId = ++id;
        record.colliderId = ++id;
        AddLoadedCell(cell, record);
    }
    FinishLevel();
}

void BoardCore::Reset() {
    _currentBoardDict.Clear();
    _checkingBoardDict.Clear();
    // Both boards are empty, so equal.
    _differs.clear();
    _differsSet.Clear();
    _differsEverywhere = false;
    _checkingTracked = false;
    _checkingRemoved.clear();
    ++_currentVersion;
    _data = BoardData{};
    _columns = _data.columns;
    _displayColumns = _data.displayColumns();
    _boardHalfWidth = BUBBLE_RADIUS * static_cast<float>(_displayColumns);
    _currentBoardRows = 0;
    _checkingBoardRows = 0;
    _colorsInBoard.clear();
    CleanTemporaryMatchingData();
    _wavingBubbleDictionary.Clear();
    _checkedIndexDictionary.Clear();
    _connectedToTopDictionary.Clear();
    _spreadIceIndices.Clear();
    _canSpreadIceIndices.clear();
    _canSpreadWaterIndices.clear();
    _spreadChanges.clear();
}

// Puts back only the cells listed as differing, in index order: the same additions and removals,
// in the same order, as a walk over every index makes (the cells it skips are equal already), so
// the checking board's enumeration order comes out the same. A cell beyond the copied rows stays
// listed until the rows reach it, as the walk would leave it too.
void BoardCore::CopyCurrentDataToCheckingData() {
    const int64_t end = RowStart(std::max(_currentBoardRows, _checkingBoardRows));
    auto copyCell = [&](int index) {
        if (const BubbleInBoard* current = _currentBoardDict.TryGet(index)) {
            if (BubbleInBoard* checking = _checkingBoardDict.TryGet(index)) checking->Copy(*current);
            else _checkingBoardDict.Add(index, *current);
        } else if (_checkingBoardDict.Contains(index)) {
            _checkingBoardDict.Remove(index);
        }
    };
    RefreshCurrentSummary();
    bool exact;
    if (_differsEverywhere) {
        for (int64_t wide = 0; wide < end; wide += 2) copyCell(static_cast<int>(wide));
        // The walk leaves odd indices and those past the rows alone: equal only when neither board has any.
        exact = !_currentHasOddCell && _currentHighest < end && _checkingBoardDict.Count() == _currentBoardDict.Count();
        if (exact)
            for (auto [index, cell] : _checkingBoardDict)
                if (index % 2 != 0 || index >= end) exact = false;
        if (exact) {
            _differsEverywhere = false;
            _differs.clear();
            _differsSet.Clear();
        }
    } else {
        std::sort(_differs.begin(), _differs.end());
        size_t kept = 0;
        _differsSet.Clear();
        for (int index : _differs) {
            if (index % 2 != 0 || index >= end) {
                _differs[kept++] = index;
                _differsSet.Add(index);
            } else {
                copyCell(index);
            }
        }
        _differs.resize(kept);
        exact = kept == 0;
    }
    _checkingBoardRows = _currentBoardRows;
    _checkingTracked = exact && _currentColorsCounted;
    _checkingColorCounts = _currentColorCounts;
    _checkingRemoved.clear();
    _checkingBaseHangs = _currentHangs;
    _checkingIntactBelow = _currentHangs ? static_cast<int64_t>(_hangsFromAbove.size()) : 0;
    _checkingHighest = _currentHighest;
}

void BoardCore::MarkDiffers(int index) {
    if (_differsEverywhere) return;
    if (index < 0) {
        _differsEverywhere = true;
        return;
    }
    if (_differsSet.Add(index)) _differs.push_back(index);
}

void BoardCore::CurrentChanged(int index) {
    MarkDiffers(index);
    ++_currentVersion;
}

void BoardCore::RemoveFromChecking(int index) {
    const BubbleInBoard* cell = _checkingBoardDict.TryGet(index);
    if (!cell) return;
    if (_checkingTracked) {
        CountColors(*cell, _checkingColorCounts, -1);
        _checkingRemoved.push_back(index);
        _checkingIntactBelow = std::min(_checkingIntactBelow, RowStart(Row(index)));
    }
    _checkingBoardDict.Remove(index);
    MarkDiffers(index);
}

// Adds `by` to the count of each colour the cell shows; false when one is outside the counts.
bool BoardCore::CountColors(const BubbleInBoard& cell, ColorCounts& counts, int by) {
    bool counted = true;
    auto count = [&](BubbleColor color) {
        if (color == BubbleColor::None) return;
        const auto number = static_cast<size_t>(static_cast<int32_t>(color));
        if (number < counts.size()) counts[number] += by;
        else counted = false;
    };
    count(cell.bubbleColor);
    count(BubbleUtilities::ConvertHalfColorToBubbleColor(cell.halfColorType));
    return counted;
}

void BoardCore::BreakCheckingShield(int index) {
    if (BubbleInBoard* cell = _checkingBoardDict.TryGet(index)) {
        cell->shieldType = cell->shieldType == ShieldType::DoubleChains ? ShieldType::Chains : ShieldType::None;
        MarkDiffers(index);
    }
}

// Once per change of the current board: its highest index, whether it holds an odd index (no
// valid cell does), whether every cell hangs from row 0 through touching cells, and which hang
// from above.
void BoardCore::RefreshCurrentSummary() {
    if (_summaryVersion == _currentVersion) return;
    _summaryVersion = _currentVersion;
    _currentHighest = -1;
    _currentHasOddCell = false;
    _currentColorCounts = {};
    _currentColorsCounted = true;
    for (auto [index, cell] : _currentBoardDict) {
        _currentHighest = std::max(_currentHighest, index);
        if (index % 2 != 0) _currentHasOddCell = true;
        if (!CountColors(cell, _currentColorCounts, 1)) _currentColorsCounted = false;
    }
    RefreshHangs();
}

// Rows from the top down, joining each cell with its neighbours in its own row and the row above:
// after row r the joined groups are those of rows 0..r alone, and a cell of row r hangs from above
// when its group holds a cell of row 0; after the last row, the whole board hangs when every group
// does. Linear in the board, once per change of it.
void BoardCore::RefreshHangs() {
    const size_t end = static_cast<size_t>(_currentHighest + 1);
    _hangsFromAbove.assign(end, 0);
    _hangsPresent.assign(end, 0);
    _hangsRoof.assign(end, 0);
    _hangsParent.resize(end);
    for (auto [index, cell] : _currentBoardDict) {
        const auto i = static_cast<size_t>(index);
        _hangsParent[i] = index;
        _hangsPresent[i] = 1;
        _hangsRoof[i] = index < _columns && index % 2 == 0 ? 1 : 0;  // what hangs from the roof
    }
    auto present = [&](int index) { return index >= 0 && static_cast<size_t>(index) < end && _hangsPresent[static_cast<size_t>(index)]; };
    auto root = [&](int index) {
        while (_hangsParent[static_cast<size_t>(index)] != index) {
            int& up = _hangsParent[static_cast<size_t>(index)];
            up = _hangsParent[static_cast<size_t>(up)];
            index = up;
        }
        return index;
    };
    auto join = [&](int a, int b) {
        a = root(a);
        b = root(b);
        if (a == b) return;
        _hangsParent[static_cast<size_t>(a)] = b;
        _hangsRoof[static_cast<size_t>(b)] |= _hangsRoof[static_cast<size_t>(a)];
    };
    const int rows = _currentHighest < 0 ? 0 : Row(_currentHighest) + 1;
    for (int row = 0; row < rows; ++row) {
        const int64_t first = RowStart(row), last = std::min<int64_t>(RowStart(row + 1), static_cast<int64_t>(end));
        // Each touching pair once, from its later cell: the left neighbour and the two above.
        for (int64_t i = first; i < last; ++i) {
            const int index = static_cast<int>(i), column = static_cast<int>(i - first);
            if (!present(index)) continue;
            if (column >= 2 && present(index - 2)) join(index, index - 2);
            if (row == 0) continue;
            if (column >= 1 && present(index - _columns - 1)) join(index, index - _columns - 1);
            if (column + 1 < _columns && present(index - _columns + 1)) join(index, index - _columns + 1);
        }
        // Only once the whole row has joined: a cell may reach row 0 through one further along it.
        for (int64_t i = first; i < last; ++i)
            if (present(static_cast<int>(i))) _hangsFromAbove[static_cast<size_t>(i)] = _hangsRoof[static_cast<size_t>(root(static_cast<int>(i)))];
    }
    _currentHangs = true;
    for (auto [index, cell] : _currentBoardDict)
        if (!_hangsRoof[static_cast<size_t>(root(index))]) _currentHangs = false;
}

void BoardCore::AddBubbleData(int indexInBoard, const BubbleInBoard& data) {
    if (BubbleInBoard* existing = _currentBoardDict.TryGet(indexInBoard)) existing->Copy(data);
    else _currentBoardDict.Add(indexInBoard, data);
    CurrentChanged(indexInBoard);
    int rows = static_cast<int>(static_cast<float>(indexInBoard) / static_cast<float>(_columns) + 1.0f);
    _currentBoardRows = std::max(_currentBoardRows, rows);
}

BubbleInBoard& BoardCore::CurrentCell(int indexInBoard, const char* what) {
    BubbleInBoard* cell = _currentBoardDict.TryGet(indexInBoard);
    if (!cell)
        throw BoardError(Format("Trouble when {0} at {1}, bubble index is not available in @_currentBoardDict", what,
                                indexInBoard));
    return *cell;
}

const BubbleInBoard& BoardCore::CurrentCell(int indexInBoard, const char* what) const {
    return const_cast<BoardCore*>(this)->CurrentCell(indexInBoard, what);
}

void BoardCore::RemoveBubble(int indexInBoard) {
    CurrentCell(indexInBoard, "removing bubble");
    _currentBoardDict.Remove(indexInBoard);
    CurrentChanged(indexInBoard);
}

int64_t BoardCore::GetBubbleId(int indexInBoard) const { return CurrentCell(indexInBoard, "getting bubble id").bubbleId; }

int64_t BoardCore::GetColliderId(int indexInBoard) const {
    return CurrentCell(indexInBoard, "getting collider id").colliderId;
}

void BoardCore::BreakBubbleShield(int indexInBoard) {
    BubbleInBoard& cell = CurrentCell(indexInBoard, "breaking bubble shield");
    cell.shieldType = cell.shieldType == ShieldType::DoubleChains ? ShieldType::Chains : ShieldType::None;
    CurrentChanged(indexInBoard);
}

void BoardCore::RecalculateBoardSize() {
    if (_currentBoardDict.Empty()) {
        _currentBoardRows = 0;
        return;
    }
    int highest = 0;
    for (auto [index, cell] : _currentBoardDict) highest = std::max(highest, index);
    _currentBoardRows = highest / _columns + 1;
}

namespace {
void AddColorsOf(const BubbleInBoard& cell, std::vector<BubbleColor>& colors) {
    auto add = [&](BubbleColor c) {
        if (std::find(colors.begin(), colors.end(), c) == colors.end()) colors.push_back(c);
    };
    if (cell.bubbleColor != BubbleColor::None) add(cell.bubbleColor);
    BubbleColor half = BubbleUtilities::ConvertHalfColorToBubbleColor(cell.halfColorType);
    if (half != BubbleColor::None) add(half);
}
}  // namespace

void BoardCore::CalculateUniqueColorsInCheckingBoard() {
    _colorsInBoard.clear();
    // While the colour counts are kept, the walk stops once it has met every colour still there:
    // the rest of it would add nothing.
    size_t present = SIZE_MAX;
    if (_checkingTracked)
        present = static_cast<size_t>(std::count_if(_checkingColorCounts.begin(), _checkingColorCounts.end(),
                                                    [](int n) { return n > 0; }));
    for (auto [index, cell] : _checkingBoardDict) {
        if (_colorsInBoard.size() >= present) break;
        AddColorsOf(cell, _colorsInBoard);
    }
}

std::vector<BubbleColor> BoardCore::CalculateUniqueColorsOnNearestRowsOfCheckingBoard(int rows) const {
    std::vector<BubbleColor> colors;
    colors.reserve(5);
    const int64_t from = std::max<int64_t>(0, RowStart(_checkingBoardRows) - RowStart(rows));
    const int64_t to = RowStart(_checkingBoardRows);
    for (int64_t index = from; index <= to; ++index) {
        const BubbleInBoard* cell = _checkingBoardDict.TryGet(static_cast<int>(index));
        if (cell) AddColorsOf(*cell, colors);
    }
    return colors;
}

std::vector<Vec3> BoardCore::GetAllBubblePositionsWithColor(BubbleColor color) const {
    std::vector<Vec3> positions;
    for (auto [index, cell] : _currentBoardDict)
        if (cell.bubbleColor == color) positions.push_back(GetWorldPosition(index));
    return positions;
}

void BoardCore::ClearCurrentBoard() {
    _currentBoardDict.Clear();
    _differsEverywhere = true;
    ++_currentVersion;
}

Vec3 BoardCore::GetLocalPosition(int column, int row) const {
    float x = BUBBLE_RADIUS - _boardHalfWidth + BUBBLE_RADIUS * static_cast<float>(column);
    float y = (-static_cast<float>(row) - BUBBLE_RADIUS) * ROW_HEIGHT - (BUBBLE_RADIUS - 0.5f * ROW_HEIGHT);
    return {x, y, 0};
}

Vec3 BoardCore::GetWorldPosition(int column, int row) const {
    return ToWorld(GetLocalPosition(column, row));
}

Vec3 BoardCore::GetWorldPosition(int hexIndex) const { return GetWorldPosition(Column(hexIndex), Row(hexIndex)); }

std::vector<int> BoardCore::GetValidNeighborIndexArrayByRound(int hexIndex, int round) const {
    std::vector<int> out;
    GetValidNeighborIndexArrayByRound(hexIndex, round, out);
    return out;
}

std::vector<int>& BoardCore::GetValidNeighborIndexArrayByRound(int hexIndex, int round, std::vector<int>& out) const {
    out.clear();
    if (round <= 0) return out;
    int c = Column(hexIndex), r = Row(hexIndex);
    auto push = [&](int column, int row) { out.push_back(IsOnGrid(column, row) ? column + row * _columns : -1); };
    for (int k = 0; k < round; ++k) push(c - round + 2 * k, r - round);      // top edge, left to right
    for (int k = 0; k < round; ++k) push(c + round + k, r - round + k);      // upper right, downwards
    for (int k = 0; k < round; ++k) push(c + 2 * round - k, r + k);          // lower right, downwards
    for (int k = 0; k < round; ++k) push(c + round - 2 * k, r + round);      // bottom edge, right to left
    for (int k = 0; k < round; ++k) push(c - round - k, r + round - k);      // lower left, upwards
    for (int k = 0; k < round; ++k) push(c - 2 * round + k, r - k);          // upper left, upwards
    return out;
}

}  // namespace Tolva::Glimmer
