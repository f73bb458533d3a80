#pragma once
// A turn decided on the board's core: which calculation a shot takes, what the calculated turn
// does (its actions, the points they add, the colours left, whether spreading follows) and what
// comes after it (the next turn, a win, or out of moves). The game's states play this back over
// frames; a board without a scene plays it at once (PlayTurn).
#include <cstdint>
#include <vector>

#include "boardcore/BoardCore.h"

namespace Tolva::Glimmer {

// A bomb, a lightning or a rainbow takes its own calculation where it lands; every other shot
// takes the colour match.
constexpr bool TakesAreaCalculation(BubbleType type) {
    return type == BubbleType::Bomb || type == BubbleType::Lightning || type == BubbleType::Rainbow;
}

// The calculation of a shot of `type` and `color` landing in `cell`, on the checking board, the
// drops after it and the waving: what the aim's preview shows and what the real shot plays.
// `colliderId` is the landed cell's collider (−1 for a preview).
void CalculateShotLanding(BoardCore& board, int64_t bubbleId, int64_t colliderId, BubbleType type, BubbleColor color,
                          int cell);

// The points of one board action: 100 for a booster's own pop and for a dropped bubble, 0 for a
// shot swallowed by a black hole or a sniper, 30 for everything else that pops or breaks.
constexpr int PointsOf(MatchingActionType type) {
    switch (type) {
        case MatchingActionType::PopColorBubble: return 30;
        case MatchingActionType::PopByBlackHole: return 0;
        case MatchingActionType::PopBySniper: return 0;
        case MatchingActionType::PopBomb: return 100;
        case MatchingActionType::PopByBomb: return 30;
        case MatchingActionType::PopLightning: return 100;
        case MatchingActionType::PopByLightning: return 30;
        case MatchingActionType::PopRainbow: return 100;
        case MatchingActionType::PopByRainbow: return 30;
        case MatchingActionType::PopByFireball: return 30;
        case MatchingActionType::BreakShield: return 30;
        case MatchingActionType::Drop: return 100;
    }
    return 0;
}

// What a calculated shot does to the board.
struct TurnOutcome {
    std::vector<MatchingAction> actions;  // in playing order, each at its actionTime
    int points = 0;                       // what the actions add to the score
    int popped = 0;                       // pops and shield breaks (not a zone's swallowed shot)
    int dropped = 0;
    std::vector<BubbleColor> colorsLeft;  // the board's colours once the actions have played
    // A turn without actions lets ice and water spread once it has played.
    bool spreads() const { return actions.empty(); }
    // The cannon hears how many bubbles a turn popped and dropped, except on the turn that clears the board.
    bool reportsCounts() const { return !actions.empty() && !colorsLeft.empty(); }
    bool cleared() const { return colorsLeft.empty(); }
};

// After a shot's calculation (the action list and the colours on the checking board).
TurnOutcome OutcomeOfShot(const BoardCore& board);

// One action onto the current board: a shield break takes one layer off, a pop or a drop takes the
// cell off, a shot swallowed by a zone changes nothing.
void ApplyAction(BoardCore& board, const MatchingAction& action);

enum class TurnDecision { NextTurn, Win, OutOfMoves };
// What follows a played turn, with `shotsLeft` in the cannon once it has reloaded.
inline TurnDecision Decide(const TurnOutcome& outcome, int shotsLeft) {
    if (outcome.cleared()) return TurnDecision::Win;
    return shotsLeft < 1 ? TurnDecision::OutOfMoves : TurnDecision::NextTurn;
}

// The whole turn at once on a board without a scene, as the game plays it over frames: every
// action, the board's new size, and spreading after a quiet turn (the core's, which touches no
// entity). The waving nudges are forgotten. Returns the outcome it played.
TurnOutcome PlayTurn(BoardCore& board);

}  // namespace Tolva::Glimmer
