// The boosters fired from the cannon and the zones of black holes and snipers.
// Each replaces the colour match with its own list of actions on the checking
// board; drops and waving follow as after any shot. They run every frame while
// the player aims a booster, so they use the board's scratch and allocate
// nothing once it is warm.
#include <algorithm>

#include "boardcore/BoardCore.h"
#include "level/BubbleColors.h"
#include "level/BubbleUtilities.h"
#include "platform/log/Format.h"

namespace Tolva::Glimmer {

using Tolva::Platform::Format;
using Tolva::Platform::Vec3;

namespace {

// A range test on the enumerators: a type inserted between Lightning and Fireball counts as a
// booster here.
bool IsBooster(BubbleType type) { return type >= BubbleType::Lightning && type <= BubbleType::Fireball; }

// Diamonds never give way and ice never breaks: no booster touches either.
bool BoosterSkips(const BubbleInBoard& cell) {
    return cell.bubbleType == BubbleType::Diamond || cell.shieldType == ShieldType::Ice;
}

constexpr BubbleColor NO_COLOR = static_cast<BubbleColor>(0);

}  // namespace

// Only records the hit. The board stays as it was until ApplyActionsToCheckingBoard, so the
// callers' cell pointers stay valid during a scan and each cell is judged by its state before the
// shot.
void BoardCore::AddBoosterHit(const BubbleInBoard& cell, int index, MatchingActionType pop, BubbleColor color,
                          float actionTime) {
    MatchingAction action;
    action.matchingBubbleColor = color;
    action.bubbleId = cell.bubbleId;
    action.bubbleIndexInBoard = index;
    action.actionTime = actionTime;
    action.blackHoleBubbleIndexInBoard = 0;
    action.sniperBubbleIndexInBoard = 0;
    // A shield costs the hit that would have popped the bubble.
    if (cell.shieldType != ShieldType::None) {
        action.type = MatchingActionType::BreakShield;
        // The bubble stays in its cell, so the action names no collider.
        action.colliderId = -1;
    } else {
        action.type = pop;
        action.colliderId = cell.colliderId;
    }
    _matchingActions.push_back(action);
}

// Plays the finished action list onto the checking board: a shield break takes one layer
// (DoubleChains becomes Chains, anything else None) and every other action empties its cell. It
// suits only lists whose bubbleIndexInBoard is a real cell, which the zone actions below do not
// have.
void BoardCore::ApplyActionsToCheckingBoard() {
    for (const MatchingAction& action : _matchingActions) {
        if (action.type == MatchingActionType::BreakShield) {
            BreakCheckingShield(action.bubbleIndexInBoard);
        } else {
            // The booster's own cell is not on the board yet, so its removal changes nothing.
            RemoveFromChecking(action.bubbleIndexInBoard);
        }
    }
    // Comes after the last removal, since any of them may have emptied the lowest rows.
    RecountCheckingRows();
}

namespace {
// Builds the action of the booster itself. Bomb, lightning and rainbow push it before their hits,
// so it leads the list; the fireball comes to rest in no cell and has none.
MatchingAction BoosterLanding(MatchingActionType type, int64_t bubbleId, int64_t colliderId, int cell) {
    MatchingAction action;
    action.type = type;
    action.matchingBubbleColor = NO_COLOR;
    action.bubbleId = bubbleId;
    action.colliderId = colliderId;
    action.bubbleIndexInBoard = cell;
    action.blackHoleBubbleIndexInBoard = 0;
    action.sniperBubbleIndexInBoard = 0;
    return action;
}
}  // namespace

// Starts from a fresh copy of the current board, so a result left by an earlier aim does not carry
// over. The cells to test are gathered first, then turned into hits, and the board changes only at
// the end.
void BoardCore::CalculatePoppingBubblesAfterShootingBomb(int64_t bubbleId, int64_t colliderId, int shootedBubbleIndex) {
    _matchingActions.clear();
    _checkingIndicesQueue.clear();
    CopyCurrentDataToCheckingData();
    _matchingActions.push_back(BoosterLanding(MatchingActionType::PopBomb, bubbleId, colliderId, shootedBubbleIndex));
    // The two rings around the bomb, the nearer first, each in ring order.
    for (int round = 1; round <= 2; ++round) {
        // A ring has 6 * round places, so the two give 6 + 12 = 18 at most. The scratch vector is
        // refilled each round, hence the copy into the queue.
        GetValidNeighborIndexArrayByRound(shootedBubbleIndex, round, _ringScratch);
        _checkingIndicesQueue.insert(_checkingIndicesQueue.end(), _ringScratch.begin(), _ringScratch.end());
    }
    for (int index : _checkingIndicesQueue) {
        // Ring places off the grid come as -1.
        if (index < 0) continue;
        const BubbleInBoard* cell = _checkingBoardDict.TryGet(index);
        if (!cell || BoosterSkips(*cell)) continue;
        AddBoosterHit(*cell, index, MatchingActionType::PopByBomb, NO_COLOR);
    }
    _checkingIndicesQueue.clear();
    ApplyActionsToCheckingBoard();
}

// Hits the whole row of the landing cell, from left to right, however far a bubble is from the
// booster. Shielded bubbles other than iced ones lose a layer instead of popping.
void BoardCore::CalculatePoppingBubblesAfterShootingLightning(int64_t bubbleId, int64_t colliderId,
                                                          int shootedBubbleIndex) {
    _matchingActions.clear();
    _checkingIndicesQueue.clear();
    CopyCurrentDataToCheckingData();
    _matchingActions.push_back(
        BoosterLanding(MatchingActionType::PopLightning, bubbleId, colliderId, shootedBubbleIndex));
    // The walk covers all _columns indices of the row; those that hold no bubble simply fail the
    // lookup. The 64-bit counter keeps the row's end from overflowing an int.
    const int64_t rowStart = RowStart(Row(shootedBubbleIndex));
    for (int64_t wide = rowStart; wide < rowStart + _columns; ++wide) {
        const int index = static_cast<int>(wide);
        // The booster's own cell already has its landing action.
        if (index == shootedBubbleIndex) continue;
        const BubbleInBoard* cell = _checkingBoardDict.TryGet(index);
        if (!cell || BoosterSkips(*cell)) continue;
        AddBoosterHit(*cell, index, MatchingActionType::PopByLightning, NO_COLOR);
    }
    ApplyActionsToCheckingBoard();
}

// Works in two passes: the neighbours of the landing cell choose the colours, then the rows on
// screen are searched for them. If no coloured bubble is touched, the list holds the landing
// action alone and no bubble is hit.
void BoardCore::CalculatePoppingBubblesAfterShootingRainbow(int64_t bubbleId, int64_t colliderId, int shootedBubbleIndex) {
    _matchingActions.clear();
    _checkingIndicesQueue.clear();
    CopyCurrentDataToCheckingData();
    _matchingActions.push_back(
        BoosterLanding(MatchingActionType::PopRainbow, bubbleId, colliderId, shootedBubbleIndex));

    // The colours it touches, shielded bubbles included; at most the six board colours.
    std::array<BubbleColor, 12> chosen{};
    // Counts the filled part of the fixed array, which needs no allocation. The searches stop at
    // this count, and the size check in choose keeps a further colour from being written past the
    // end.
    size_t chosenCount = 0;
    auto choose = [&](BubbleColor color) {
        if (color == BubbleColor::None) return;
        if (std::find(chosen.begin(), chosen.begin() + static_cast<long>(chosenCount), color) !=
            chosen.begin() + static_cast<long>(chosenCount))
            return;
        if (chosenCount < chosen.size()) chosen[chosenCount++] = color;
    };
    for (int n : GetNeighborIndices(shootedBubbleIndex)) {
        if (n < 0) continue;
        const BubbleInBoard* cell = _checkingBoardDict.TryGet(n);
        // Only plain coloured bubbles choose; a diamond, black hole or sniper next to the rainbow
        // adds nothing.
        if (!cell || cell->bubbleType != BubbleType::Color) continue;
        choose(cell->bubbleColor);
        // A two-coloured bubble adds both its colours, so one neighbour can choose two.
        choose(BubbleUtilities::ConvertHalfColorToBubbleColor(cell->halfColorType));
    }
    auto isChosen = [&](BubbleColor color) {
        return color != BubbleColor::None &&
               std::find(chosen.begin(), chosen.begin() + static_cast<long>(chosenCount), color) !=
                   chosen.begin() + static_cast<long>(chosenCount);
    };

    if (chosenCount > 0) {
        // Only the rows on screen: the lowest maxDisplayBubbleRows of the board.
        const int64_t from = RowStart(std::max(0, _checkingBoardRows - _rowSettings.maxDisplayBubbleRows));
        // Rows count from the top: with 20 rows and 12 on screen, rows 8 to 19 are searched. With
        // 5 rows the start is held at 0 and the whole board is searched.
        const int64_t to = RowStart(_checkingBoardRows);
        for (int64_t wide = from; wide < to; ++wide) {
            const int index = static_cast<int>(wide);
            const BubbleInBoard* cell = _checkingBoardDict.TryGet(index);
            // An iced bubble is not hit, though as a neighbour it still helped to choose the
            // colours.
            if (!cell || cell->bubbleType != BubbleType::Color || cell->shieldType == ShieldType::Ice) continue;
            if (!isChosen(cell->bubbleColor) &&
                !isChosen(BubbleUtilities::ConvertHalfColorToBubbleColor(cell->halfColorType)))
                continue;
            // The action carries the bubble's main colour even when only its half colour was
            // chosen.
            AddBoosterHit(*cell, index, MatchingActionType::PopByRainbow, cell->bubbleColor);
        }
    }
    ApplyActionsToCheckingBoard();
}

// Takes the cells the fireball meets, which may repeat or be negative, and gives each hit the time
// the ball needs to reach it. The list is then put in time order before it is applied.
void BoardCore::CalculatePoppingBubblesAfterShootingFireball(std::span<const int> hitCells, Vec3 cannonPosition,
                                                         float shootingSpeed) {
    _matchingActions.clear();
    _checkingIndicesQueue.clear();
    _checkedIndices.Clear();
    CopyCurrentDataToCheckingData();
    for (int index : hitCells) {
        if (index < 0 || _checkedIndices.Contains(index)) continue;
        const BubbleInBoard* cell = _checkingBoardDict.TryGet(index);
        if (!cell || BoosterSkips(*cell)) continue;
        _checkedIndices.Add(index);  // a collider met twice is hit once
        // Straight-line time from the cannon to the cell's centre: a distance of 6 at speed 12
        // gives 0.5. A speed of zero or less gives every hit time 0, which leaves them in the
        // order of hitCells.
        const float distance = (GetWorldPosition(index) - cannonPosition).Length();
        AddBoosterHit(*cell, index, MatchingActionType::PopByFireball, NO_COLOR,
                      shootingSpeed > 0 ? distance / shootingSpeed : 0.0f);
    }
    _checkedIndices.Clear();
    // By the time the fireball reaches each cell. The list is short and insertion sort keeps the
    // band's order among equal times, allocating nothing.
    for (size_t i = 1; i < _matchingActions.size(); ++i) {
        // Held as a copy because the shifting overwrites its slot. The strict comparison keeps
        // ties in order: times 0.3, 0.1, 0.3 become 0.1, then the first 0.3, then the second.
        const MatchingAction moving = _matchingActions[i];
        size_t j = i;
        for (; j > 0 && _matchingActions[j - 1].actionTime > moving.actionTime; --j)
            _matchingActions[j] = _matchingActions[j - 1];
        _matchingActions[j] = moving;
    }
    ApplyActionsToCheckingBoard();
}

// Reads the current board, so it needs no calculation beforehand. A black hole takes a shot of any
// colour, a sniper only one of its own colour; boosters pass both, and an empty cell takes
// nothing.
bool BoardCore::ZoneTakesShot(int zoneCell, BubbleType shotType, BubbleColor shotColor) const {
    if (IsBooster(shotType)) return false;
    const BubbleInBoard* cell = _currentBoardDict.TryGet(zoneCell);
    if (!cell) return false;
    if (cell->bubbleType == BubbleType::BlackHole) return true;
    return IsSniper(cell->bubbleType) && BubbleUtilities::CompareBubbleColorWithSniperType(shotColor, cell->bubbleType);
}

// The zone swallows the shot, so the list is one action and the checking board stays a plain copy
// of the current one.
void BoardCore::CalculatePoppingBubblesByCollidingWithBlackHole(int64_t bubbleId, BubbleColor /*bubbleColor*/,
                                                            int zoneCell) {
    _matchingActions.clear();
    CopyCurrentDataToCheckingData();
    const BubbleInBoard* cell = _checkingBoardDict.TryGet(zoneCell);
    // By this point the old actions are already cleared, so a caller that catches the error finds
    // an empty list.
    if (!cell || cell->bubbleType != BubbleType::BlackHole)
        throw BoardError(Format("Calculate popping bubbles by colliding with BlackHole, but we got BlackHole null. "
                                "Cell: {0}",
                                zoneCell));
    MatchingAction action;
    action.type = MatchingActionType::PopByBlackHole;
    action.matchingBubbleColor = NO_COLOR;
    action.bubbleId = bubbleId;
    action.colliderId = 0;
    // A filler, not cell 0: the zone's cell is in blackHoleBubbleIndexInBoard. Applying this
    // action to the checking board would remove whatever bubble stands in cell 0.
    action.bubbleIndexInBoard = 0;
    action.blackHoleBubbleIndexInBoard = zoneCell;
    action.sniperBubbleIndexInBoard = 0;
    _matchingActions.push_back(action);
}

// Works as for the black hole, with the zone's cell in the sniper field. The shot's colour is not
// compared here; ZoneTakesShot makes that test, so it has to be asked first.
void BoardCore::CalculatePoppingBubblesByCollidingWithSniper(int64_t bubbleId, BubbleColor /*bubbleColor*/,
                                                         int zoneCell) {
    _matchingActions.clear();
    CopyCurrentDataToCheckingData();
    const BubbleInBoard* cell = _checkingBoardDict.TryGet(zoneCell);
    if (!cell || !IsSniper(cell->bubbleType))
        throw BoardError(
            Format("Calculate popping bubbles by colliding with sniper, but we got Sniper null. Cell: {0}", zoneCell));
    MatchingAction action;
    action.type = MatchingActionType::PopBySniper;
    action.matchingBubbleColor = NO_COLOR;
    action.bubbleId = bubbleId;
    action.colliderId = 0;
    action.bubbleIndexInBoard = 0;
    action.blackHoleBubbleIndexInBoard = 0;
    action.sniperBubbleIndexInBoard = zoneCell;
    _matchingActions.push_back(action);
}

}  // namespace Tolva::Glimmer
