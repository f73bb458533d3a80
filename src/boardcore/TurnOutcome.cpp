/*
 * Turns a landed shot into actions, sums them up and carries them out on the board.
 * CalculateShotLanding fills the board's action list, OutcomeOfShot copies and counts it, and
 * PlayTurn feeds the copy through ApplyAction. The calculation has to run first, since PlayTurn
 * only reads the list it left behind.
 */
#include "boardcore/TurnOutcome.h"

namespace Tolva::Glimmer {

void CalculateShotLanding(BoardCore& board, int64_t bubbleId, int64_t colliderId, BubbleType type, BubbleColor color,
                          int cell) {
    switch (type) {
        case BubbleType::Lightning: board.CalculatePoppingBubblesAfterShootingLightning(bubbleId, colliderId, cell); break;
        case BubbleType::Bomb: board.CalculatePoppingBubblesAfterShootingBomb(bubbleId, colliderId, cell); break;
        case BubbleType::Rainbow: board.CalculatePoppingBubblesAfterShootingRainbow(bubbleId, colliderId, cell); break;
        default: board.CalculatePoppingBubblesAfterShooting(bubbleId, colliderId, type, color, cell); break;
    }
    board.CalculateDroppableBubblesAfterShooting();
    board.CalculateWavingBubbles(cell);
}

TurnOutcome OutcomeOfShot(const BoardCore& board) {
    TurnOutcome outcome;
    outcome.actions = board.pMatchingActions();
    outcome.colorsLeft = board.pColorsInBoard();
    // Three PopColorBubble and two Drop actions give 3 × 30 + 2 × 100 = 290 points, popped 3 and
    // dropped 2. A shield break counts as popped.
    for (const MatchingAction& action : outcome.actions) {
        outcome.points += PointsOf(action.type);
        switch (action.type) {
            case MatchingActionType::PopByBlackHole:
            case MatchingActionType::PopBySniper: break;
            case MatchingActionType::Drop: ++outcome.dropped; break;
            default: ++outcome.popped; break;
        }
    }
    return outcome;
}

void ApplyAction(BoardCore& board, const MatchingAction& action) {
    switch (action.type) {
        case MatchingActionType::PopByBlackHole:
        case MatchingActionType::PopBySniper: return;
        case MatchingActionType::BreakShield: board.BreakBubbleShield(action.bubbleIndexInBoard); return;
        default: board.RemoveBubble(action.bubbleIndexInBoard); return;
    }
}

TurnOutcome PlayTurn(BoardCore& board) {
    // The outcome holds its own copy of the actions, so changing the board below cannot disturb
    // the loop over them.
    TurnOutcome outcome = OutcomeOfShot(board);
    board.ClearWavingBubbles();
    for (const MatchingAction& action : outcome.actions) ApplyAction(board, action);
    board.RecalculateBoardSize();
    // Spreading needs an empty action list, so it runs only when the loop above changed nothing.
    if (outcome.spreads()) board.CheckAndSpread();
    return outcome;
}

}  // namespace Tolva::Glimmer
