// Water and ice spreading after a quiet turn, and the query for ice that can
// never leave the board.
//
// Only cells that carried water or ice in the level are sources; what they
// spread never spreads on. A source is awake only among the lowest rows kept in
// view, so a level designer can park ice higher up and let it wake as the board
// comes down. Spreading changes the current board (Board shows it on the entities); the next
// evaluation copies the new shields onto the checking board.
#include <algorithm>

#include "boardcore/BoardCore.h"

namespace Tolva::Glimmer {

namespace {

bool IsBareColor(const BubbleInBoard& cell) {
    return cell.bubbleType == BubbleType::Color && cell.shieldType == ShieldType::None;
}

}  // namespace

void BoardCore::SpreadTo(int index, BubbleInBoard& cell, ShieldType shield) {
    _spreadChanges.push_back({index, cell.shieldType, shield});
    cell.shieldType = shield;
    CurrentChanged(index);
}

bool BoardCore::SpreadIceFrom(std::vector<int>& frozen) {
    // From the newest ice back to the source: the ice grows on from where it last grew.
    for (size_t k = frozen.size(); k-- > 0;) {
        const int c = Column(frozen[k]), r = Row(frozen[k]);
        // Sideways first, then down, then up.
        const int candidates[6][2] = {{c - 2, r}, {c + 2, r}, {c - 1, r + 1}, {c + 1, r + 1}, {c - 1, r - 1}, {c + 1, r - 1}};
        for (const auto& candidate : candidates) {
            if (!IsOnGrid(candidate[0], candidate[1])) continue;
            const int index = candidate[0] + candidate[1] * _columns;
            BubbleInBoard* cell = _currentBoardDict.TryGet(index);
            if (!cell || !IsBareColor(*cell)) continue;
            SpreadTo(index, *cell, ShieldType::Ice);
            frozen.push_back(index);
            return true;
        }
    }
    return false;
}

bool BoardCore::SpreadWaterFrom(int source) {
    // The nearest bare colour bubble, ring by ring, in ring order within a ring.
    for (int round = 1; round < _displayColumns; ++round) {
        for (int index : GetValidNeighborIndexArrayByRound(source, round, _ringScratch)) {
            if (index < 0) continue;
            BubbleInBoard* cell = _currentBoardDict.TryGet(index);
            if (!cell || !IsBareColor(*cell)) continue;
            SpreadTo(index, *cell, ShieldType::Water);
            return true;
        }
    }
    return false;
}

bool BoardCore::CheckAndSpread() {
    _canSpreadIceIndices.clear();
    _canSpreadWaterIndices.clear();
    _spreadChanges.clear();

    const int64_t from =
        std::max<int64_t>(0, RowStart(_checkingBoardRows) - RowStart(_rowSettings.minDisplayBubbleRows));
    const int64_t to = RowStart(_checkingBoardRows);
    for (int64_t wide = from; wide <= to; ++wide) {
        const int index = static_cast<int>(wide);
        const BubbleInBoard* cell = _checkingBoardDict.TryGet(index);
        if (!cell || !cell->canSpread) continue;
        if (cell->shieldType == ShieldType::Ice) _canSpreadIceIndices.push_back(index);
        else if (cell->shieldType == ShieldType::Water) _canSpreadWaterIndices.push_back(index);
    }

    // A source that fell asleep (or left the board) forgets what it froze; it starts again from
    // itself when it wakes.
    for (auto [source, frozen] : _spreadIceIndices) {
        const int key = source;
        if (std::find(_canSpreadIceIndices.begin(), _canSpreadIceIndices.end(), key) == _canSpreadIceIndices.end())
            _spreadIceIndices.Remove(key);
    }
    for (int source : _canSpreadIceIndices)
        if (!_spreadIceIndices.Contains(source)) _spreadIceIndices.Add(source, std::vector<int>{source});

    for (auto [source, frozen] : _spreadIceIndices) SpreadIceFrom(frozen);
    if (_displayColumns >= 2)
        for (int source : _canSpreadWaterIndices) SpreadWaterFrom(source);

    return !_canSpreadIceIndices.empty() || !_canSpreadWaterIndices.empty();
}

std::vector<int> BoardCore::FindIceThatCannotFall() const { return FindIceThatCannotFall(_currentBoardDict, _columns); }

std::vector<int> BoardCore::FindIceThatCannotFall(const CellMap& cells, int columns) {
    // Nothing removes ice or a diamond but a fall, and what hangs from row 0 through ice and
    // diamonds alone can never be cut off. Flood row 0 through those cells only.
    auto permanent = [&](int index) {
        const BubbleInBoard* cell = cells.TryGet(index);
        return cell && (cell->shieldType == ShieldType::Ice || cell->bubbleType == BubbleType::Diamond);
    };
    BoardIndexSet reached;
    std::vector<int> queue;
    for (int top = 0; top < columns; ++top)
        if (permanent(top) && reached.Add(top)) queue.push_back(top);
    constexpr int RING[6][2] = {{-1, -1}, {1, -1}, {2, 0}, {1, 1}, {-1, 1}, {-2, 0}};
    for (size_t head = 0; head < queue.size(); ++head) {
        const int c = queue[head] % columns, r = queue[head] / columns;
        for (const auto& o : RING) {
            const int column = c + o[0], row = r + o[1];
            if (column < 0 || column >= columns || row < 0) continue;
            const int index = column + row * columns;
            if (permanent(index) && reached.Add(index)) queue.push_back(index);
        }
    }
    // What blocks a win is a colour that can never leave the board: ice on anything else holds
    // others up but keeps no colour there.
    std::vector<int> dead;
    for (int index : queue)
        if (const BubbleInBoard* cell = cells.TryGet(index);
            cell->shieldType == ShieldType::Ice && cell->bubbleType == BubbleType::Color)
            dead.push_back(index);
    std::sort(dead.begin(), dead.end());
    return dead;
}

}  // namespace Tolva::Glimmer
