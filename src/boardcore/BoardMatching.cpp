// The board's shot calculations: where a shot comes to rest, what its colour
// pops and breaks, what falls once the pops are gone, and which neighbours are
// nudged. All of them work on the checking board and on scratch collections
// that keep their capacity, because the aim runs them every frame.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "boardcore/BoardCore.h"
#include "level/BubbleUtilities.h"
#include "platform/log/Format.h"

namespace Tolva::Glimmer {

using Tolva::Platform::Format;
using Tolva::Platform::Vec3;

namespace {

struct Offset {
    int column;
    int row;
};

// Ring order: top-left, top-right, right, bottom-right, bottom-left, left.
constexpr std::array<Offset, 6> RING{{{-1, -1}, {1, -1}, {2, 0}, {1, 1}, {-1, 1}, {-2, 0}}};

// The six cells a shot can settle in around a hit bubble.
constexpr Offset RIGHT{2, 0}, LEFT{-2, 0}, TOP_RIGHT{1, -1}, TOP_LEFT{-1, -1}, BOTTOM_RIGHT{1, 1},
    BOTTOM_LEFT{-1, 1};

constexpr int INVALID_CELL = -1;

// A shot's colour is shared by any colour bubble of that colour or with that half colour.
bool SameColor(const BubbleInBoard& cell, BubbleColor color) {
    return cell.bubbleColor == color || BubbleUtilities::CompareBubbleColorWithHalfColor(color, cell.halfColorType);
}

}  // namespace

std::array<int, 6> BoardCore::GetNeighborIndices(int hexIndex) const {
    const int c = Column(hexIndex), r = Row(hexIndex);
    std::array<int, 6> out;
    for (size_t k = 0; k < RING.size(); ++k) {
        const int column = c + RING[k].column, row = r + RING[k].row;
        out[k] = IsOnGrid(column, row) ? column + row * _columns : -1;
    }
    return out;
}

// ---- shot placement ----------------------------------------------------------------------------

float BoardCore::HitAngle(Vec3 from, Vec3 to) {
    const double degrees =
        std::atan2(static_cast<double>(to.y) - from.y, static_cast<double>(to.x) - from.x) * 180.0 / std::numbers::pi;
    float angle = static_cast<float>(degrees < 0 ? degrees + 360.0 : degrees);
    return angle >= 360.0f ? 0.0f : angle;
}

int BoardCore::GetIndexAfterShooting(int hittedBubbleIndex, Vec3 hittedPoint, Vec3 hittedBubblePosition) const {
    return GetIndexForHitAngle(hittedBubbleIndex, HitAngle(hittedBubblePosition, hittedPoint), _currentBoardDict,
                               hittedPoint);
}

int BoardCore::GetIndexIfShootedTo(int hittedBubbleIndex, Vec3 hittedPoint, Vec3 hittedBubblePosition) const {
    return GetIndexForHitAngle(hittedBubbleIndex, HitAngle(hittedBubblePosition, hittedPoint), _checkingBoardDict,
                               hittedPoint);
}

int BoardCore::GetIndexForHitAngle(int hittedBubbleIndex, float angle, const CellMap& board, Vec3 hittedPoint) const {
    // A roof collider stands above row 0 at the odd column −index: its lower cells are in row 0.
    const bool roof = hittedBubbleIndex < 0;
    const int c = roof ? -hittedBubbleIndex : Column(hittedBubbleIndex);
    const int r = roof ? -1 : Row(hittedBubbleIndex);

    auto cell = [&](Offset o) {
        const int column = c + o.column, row = r + o.row;
        if (column < 0 || column >= _columns || row < 0) return INVALID_CELL;
        return column + row * _columns;
    };
    auto isFree = [&](int index) { return index != INVALID_CELL && !board.Contains(index); };
    auto isBlocked = [&](int index) { return index != INVALID_CELL && board.Contains(index); };
    auto firstFree = [&](std::initializer_list<Offset> order) {
        for (Offset o : order)
            if (int index = cell(o); isFree(index)) return index;
        return INVALID_CELL;
    };
    // Straight down: the side the hit leans to; the other side only when the first is taken by a
    // bubble. An edge of the grid does not send the shot across to the other side.
    auto below = [&](Offset first, Offset second) {
        const int a = cell(first), b = cell(second);
        if (isFree(a)) return a;
        if (isBlocked(a) && isFree(b)) return b;
        return INVALID_CELL;
    };
    auto belowByAngle = [&] {
        return angle < 270.0f ? below(BOTTOM_LEFT, BOTTOM_RIGHT) : below(BOTTOM_RIGHT, BOTTOM_LEFT);
    };

    if (roof) {
        const int index = belowByAngle();
        if (index == INVALID_CELL)
            throw BoardError(Format("Error when hitting row at the roof: hittedBubbleIndex: {0} | hittedPoint: {1} | "
                                    "angle: {2}",
                                    hittedBubbleIndex, hittedPoint, angle));
        return index;
    }

    int index;
    if (angle >= 255.0f && angle <= 285.0f) {
        index = belowByAngle();
        if (index == INVALID_CELL)
            throw BoardError(Format("Error when hitting ball at bottom: hittedBubbleIndex: {0} | hittedPoint: {1} | "
                                    "angle: {2}",
                                    hittedBubbleIndex, hittedPoint, angle));
        return index;
    }
    if (angle <= 30.0f || angle >= 330.0f) index = firstFree({RIGHT, BOTTOM_RIGHT, TOP_RIGHT});
    else if (angle < 90.0f) index = firstFree({TOP_RIGHT, RIGHT});
    else if (angle < 150.0f) index = firstFree({TOP_LEFT, LEFT});
    else if (angle <= 210.0f) index = firstFree({LEFT, BOTTOM_LEFT, TOP_LEFT});
    else if (angle < 255.0f) index = firstFree({BOTTOM_LEFT, LEFT, BOTTOM_RIGHT});
    else index = firstFree({BOTTOM_RIGHT, RIGHT, BOTTOM_LEFT});  // over 285, under 330
    if (index == INVALID_CELL)
        throw BoardError(Format("Error when hit bubble: hittedBubbleIndex: {0} | hittedPoint: {1} | angle: {2}",
                                hittedBubbleIndex, hittedPoint, angle));
    return index;
}

// ---- colour matching ---------------------------------------------------------------------------

bool BoardCore::MatchesShot(const BubbleInBoard& cell, BubbleColor color) const {
    return cell.bubbleType == BubbleType::Color && SameColor(cell, color);
}

void BoardCore::SearchColorMatch(BubbleColor color, int64_t bubbleId, int64_t colliderId, int shotIndex,
                             std::vector<MatchingAction>& actions, std::vector<int>& queue,
                             BoardIndexSet& checked) const {
    actions.clear();
    queue.clear();
    checked.Clear();

    // Slime only gives way when the shot lands right against a bare bubble of its colour.
    int nearby = 0;
    for (int n : GetNeighborIndices(shotIndex)) {
        if (n < 0) continue;
        const BubbleInBoard* cell = _checkingBoardDict.TryGet(n);
        if (cell && cell->shieldType == ShieldType::None && MatchesShot(*cell, color)) ++nearby;
    }

    queue.push_back(shotIndex);
    checked.Add(shotIndex);
    actions.push_back({MatchingActionType::PopColorBubble, color, bubbleId, colliderId, shotIndex});

    // Breadth first: the queue is read from the front and never shrinks during one search.
    for (size_t head = 0; head < queue.size(); ++head) {
        const int index = queue[head];
        if (index != shotIndex && !_checkingBoardDict.Contains(index)) continue;
        for (int n : GetNeighborIndices(index)) {
            if (n < 0 || checked.Contains(n)) continue;
            const BubbleInBoard* cell = _checkingBoardDict.TryGet(n);
            if (!cell) continue;
            checked.Add(n);
            if (!MatchesShot(*cell, color)) continue;
            switch (cell->shieldType) {
                case ShieldType::None:
                    queue.push_back(n);
                    actions.push_back({MatchingActionType::PopColorBubble, color, cell->bubbleId, cell->colliderId, n});
                    break;
                case ShieldType::Slime:
                    if (nearby < 1) break;
                    [[fallthrough]];
                case ShieldType::Chains:
                case ShieldType::DoubleChains:
                case ShieldType::Water:
                    queue.push_back(n);
                    actions.push_back({MatchingActionType::BreakShield, static_cast<BubbleColor>(0), cell->bubbleId, -1, n});
                    break;
                case ShieldType::Ice:
                    // Ice joins the group without being popped or broken.
                    queue.push_back(n);
                    break;
                default:
                    break;
            }
        }
    }
    // A match needs three actions, the shot's own and shield breaks included.
    if (actions.size() <= 2) actions.clear();
}

void BoardCore::CalculatePoppingBubblesAfterShooting(int64_t bubbleId, int64_t colliderId, BubbleType /*bubbleType*/,
                                                 BubbleColor bubbleColor, int shootedBubbleIndex) {
    CopyCurrentDataToCheckingData();
    SearchColorMatch(bubbleColor, bubbleId, colliderId, shootedBubbleIndex, _matchingActions, _checkingIndicesQueue,
                     _checkedIndices);
    for (const MatchingAction& action : _matchingActions) {
        if (action.type == MatchingActionType::BreakShield) BreakCheckingShield(action.bubbleIndexInBoard);
        else if (action.type == MatchingActionType::PopColorBubble)
            RemoveFromChecking(action.bubbleIndexInBoard);  // the shot's own cell is not there yet
    }
    _checkedIndices.Clear();
    RecountCheckingRows();
}

int BoardCore::CalculateMatchableBubblesCountIfShootedTo(int64_t bubbleId, BubbleType bubbleType, BubbleColor bubbleColor,
                                                     int shootedBubbleIndex) const {
    // One scratch per thread: the fit search's workers each warm theirs up once.
    thread_local MatchingScratch scratch;
    return CalculateMatchableBubblesCountIfShootedTo(bubbleId, bubbleType, bubbleColor, shootedBubbleIndex, scratch);
}

int BoardCore::CalculateMatchableBubblesCountIfShootedTo(int64_t bubbleId, BubbleType /*bubbleType*/,
                                                     BubbleColor bubbleColor, int shootedBubbleIndex,
                                                     MatchingScratch& scratch) const {
    SearchColorMatch(bubbleColor, bubbleId, -1, shootedBubbleIndex, scratch.actions, scratch.queue, scratch.checked);
    return static_cast<int>(scratch.actions.size());
}

void BoardCore::CleanTemporaryMatchingData() {
    _matchingActions.clear();
    _checkingIndicesQueue.clear();
    _checkedIndices.Clear();
}

void BoardCore::RecountCheckingRows() {
    if (_checkingTracked) {
        // Cells only went since the copy: the highest one is found from the old highest row upwards.
        for (int row = _checkingHighest < 0 ? -1 : _checkingHighest / _columns; row >= 0; --row)
            for (int64_t index = RowStart(row + 1) - 1; index >= RowStart(row); --index)
                if (_checkingBoardDict.Contains(static_cast<int>(index))) {
                    _checkingHighest = static_cast<int>(index);
                    _checkingBoardRows = row + 1;
                    return;
                }
        _checkingHighest = -1;
        _checkingBoardRows = 0;
        return;
    }
    int highest = -1;
    for (auto [index, cell] : _checkingBoardDict) highest = std::max(highest, index);
    _checkingBoardRows = highest < 0 ? 0 : highest / _columns + 1;
}

// ---- connectivity and dropping -----------------------------------------------------------------

void BoardCore::CalculateDroppableBubblesAfterShooting() {
    _checkingIndicesQueue.clear();
    _checkedIndexDictionary.Clear();
    _connectedToTopDictionary.Clear();
    if (_matchingActions.empty()) return;
    // When the whole board hung at the copy, only cells next to one that went can have been cut
    // off; otherwise (a level with loose cells, or a checking board edited from outside) the
    // whole board is flooded.
    if (_checkingTracked && _checkingBaseHangs) DropCellsCutOffByRemovals();
    else DropEveryCellCutOffFromTheTop();
    RecountCheckingRows();
}

void BoardCore::DropEveryCellCutOffFromTheTop() {
    // Flood from every cell of row 0 through touching cells: what it reaches still hangs.
    for (int top = 0; top < _columns; top += 2) {
        if (!_checkingBoardDict.Contains(top) || _checkedIndexDictionary.Contains(top)) continue;
        _checkingIndicesQueue.clear();
        _checkingIndicesQueue.push_back(top);
        _checkedIndexDictionary.Add(top);
        _connectedToTopDictionary.Add(top);
        for (size_t head = 0; head < _checkingIndicesQueue.size(); ++head) {
            for (int n : GetNeighborIndices(_checkingIndicesQueue[head])) {
                if (n < 0 || !_checkedIndexDictionary.Add(n)) continue;
                if (!_checkingBoardDict.Contains(n)) continue;
                _checkingIndicesQueue.push_back(n);
                _connectedToTopDictionary.Add(n);
            }
        }
    }
    _checkingIndicesQueue.clear();

    // Removing the current entry while walking keeps the walk valid (the slot is only marked free),
    // and nothing is added, so this visits exactly the cells a snapshot of the keys would.
    for (auto [index, cell] : _checkingBoardDict) {
        if (_connectedToTopDictionary.Contains(index)) continue;
        const int cellIndex = index;
        _matchingActions.push_back(
            {MatchingActionType::Drop, static_cast<BubbleColor>(0), cell.bubbleId, cell.colliderId, cellIndex});
        RemoveFromChecking(cellIndex);
    }
}

// Every cell cut off lies in a group touching a cell that went, so only those groups are searched;
// the drops then go in the board's enumeration order, as the whole-board walk lists them.
void BoardCore::DropCellsCutOffByRemovals() {
    _fallingCells.clear();
    const size_t removed = _checkingRemoved.size();
    for (size_t k = 0; k < removed; ++k)
        for (int n : GetNeighborIndices(_checkingRemoved[k]))
            if (n >= 0 && !_checkedIndexDictionary.Contains(n) && _checkingBoardDict.Contains(n)) ClassifyComponent(n);

    _fallingBySlot.clear();
    for (int index : _fallingCells) _fallingBySlot.emplace_back(_checkingBoardDict.SlotOf(index), index);
    std::sort(_fallingBySlot.begin(), _fallingBySlot.end());
    for (auto [slot, index] : _fallingBySlot) {
        const BubbleInBoard& cell = *_checkingBoardDict.TryGet(index);
        _matchingActions.push_back(
            {MatchingActionType::Drop, static_cast<BubbleColor>(0), cell.bubbleId, cell.colliderId, index});
        RemoveFromChecking(index);
    }
}

// Searches the group of touching cells around `seed`, upwards first, until it meets row 0 or a
// cell already known to hang (found so by an earlier search, or hanging from above the rows any
// removal reached): then everything it met hangs. A search that runs out of cells has
// found a whole group that no longer hangs: those cells fall.
void BoardCore::ClassifyComponent(int seed) {
    std::vector<int>& stack = _checkingIndicesQueue;
    stack.clear();
    _componentScratch.clear();
    stack.push_back(seed);
    _checkedIndexDictionary.Add(seed);
    bool hangs = false;
    while (!stack.empty() && !hangs) {
        const int index = stack.back();
        stack.pop_back();
        _componentScratch.push_back(index);
        if (index < _columns || HangsUntouched(index)) {
            hangs = true;
            break;
        }
        const std::array<int, 6> ring = GetNeighborIndices(index);
        // Lower cells go on the stack first, so the upper ones are taken first.
        for (int k : {3, 4, 2, 5, 1, 0}) {
            const int n = ring[static_cast<size_t>(k)];
            if (n < 0) continue;
            if (_connectedToTopDictionary.Contains(n) || HangsUntouched(n)) {
                hangs = true;
                break;
            }
            if (_checkedIndexDictionary.Contains(n) || !_checkingBoardDict.Contains(n)) continue;
            _checkedIndexDictionary.Add(n);
            stack.push_back(n);
        }
    }
    if (hangs) {
        // What waits on the stack touches the group too: it hangs as well.
        for (int index : _componentScratch) _connectedToTopDictionary.Add(index);
        for (int index : stack) _connectedToTopDictionary.Add(index);
    } else {
        _fallingCells.insert(_fallingCells.end(), _componentScratch.begin(), _componentScratch.end());
    }
    stack.clear();
}

void BoardCore::CalculateWavingBubbles(int shootedBubbleIndexInBoard) {
    _wavingBubbleDictionary.Clear();
    if (shootedBubbleIndexInBoard >= 0) {
        const Vec3 landing = GetWorldPosition(shootedBubbleIndexInBoard);
        for (int n : GetNeighborIndices(shootedBubbleIndexInBoard))
            if (n >= 0 && _checkingBoardDict.Contains(n))
                _wavingBubbleDictionary.Set(n, WavingBubbleAction{0, GetWorldPosition(n) - landing});
    }
    for (const MatchingAction& action : _matchingActions) {
        if (action.type == MatchingActionType::Drop || action.type == MatchingActionType::PopBySniper ||
            action.type == MatchingActionType::PopByBlackHole)
            continue;
        const Vec3 from = GetWorldPosition(action.bubbleIndexInBoard);
        for (int n : GetNeighborIndices(action.bubbleIndexInBoard)) {
            if (n < 0 || !_checkingBoardDict.Contains(n)) continue;
            const Vec3 push = GetWorldPosition(n) - from;
            if (WavingBubbleAction* wave = _wavingBubbleDictionary.TryGet(n)) {
                wave->actionTime = action.actionTime;
                wave->velocity = wave->velocity + push;
            } else {
                _wavingBubbleDictionary.Add(n, WavingBubbleAction{action.actionTime, push});
            }
        }
    }
}

}  // namespace Tolva::Glimmer
