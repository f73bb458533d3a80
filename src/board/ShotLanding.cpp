/*
 * Puts a shot into its cell as a board record tied to its entity and collider, and switches off
 * the colliders of bubbles the calculated actions take away.
 */
#include "board/ShotLanding.h"

#include "boardcore/TurnOutcome.h"
#include "bubbles/BubbleCollider.h"
#include "bubbles/BubbleHalfColorFacade.h"
#include "bubbles/ShieldFacade.h"

namespace Tolva::Glimmer {

void LandShot(Board& board, IBoardView& view, BubbleFacade& shot, int target) {
    BubbleCollider& cellCollider = board.SpawnCellCollider(target);
    // Runs before AddBubbleData, while the current board does not yet hold the shot's record.
    CalculateShotLanding(board, shot.pId(), cellCollider.pId(), shot.pBubbleType(), shot.pBubbleColor(), target);
    BubbleInBoard record(shot.pBubbleType(), shot.pBubbleColor(),
                         shot.pHalfColorFacade() ? shot.pHalfColorFacade()->pHalfColorType() : HalfColorType::None,
                         shot.pShieldFacade() ? shot.pShieldFacade()->pShieldType() : ShieldType::None);
    record.bubbleId = shot.pId();
    record.colliderId = cellCollider.pId();
    board.AddBubbleData(target, record);
    shot.SetIndexInBoard(target);
    shot.pTransform().SetParent(&view.pBubbleContainer());
}

void SwitchOffActingColliders(Board& board) {
    for (const MatchingAction& action : board.pMatchingActions()) {
        switch (action.type) {
            case MatchingActionType::BreakShield:
            case MatchingActionType::PopByBlackHole:
            // Black hole and sniper actions carry 0 as their bubble index, so the default branch
            // would look up cell 0, which has nothing to do with the shot.
            case MatchingActionType::PopBySniper: continue;
            default: board.GetCollider(action.bubbleIndexInBoard).SetEnableCollider(false);
        }
    }
}

}  // namespace Tolva::Glimmer
