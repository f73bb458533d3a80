/*
 * Sweeps the aim over whole degrees, lets the board calculate what each shot would do, and returns
 * the middle of the first run of equally good aims. Every trial works on the board's checking
 * state, which is put back before the next angle. The aim handler traces the path, and the board
 * turns the hit into a landing cell.
 */
#include "BestAim.h"

#include <algorithm>
#include <vector>

#include "HeadlessGame.h"
#include "board/Board.h"
#include "boardcore/TurnOutcome.h"
#include "bubbles/BubbleCollider.h"
#include "bubbles/BubbleFacade.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonView.h"

namespace Tolva::Glimmer::Driver {

using namespace Tolva::Platform;

std::optional<Aim> BestAim(Container& game, const BubbleFacade& shot, BubbleColor color) {
    CannonAimHandler& aim = game.Resolve<CannonAimHandler>();
    Board& board = game.Resolve<Board>();
    const Vec3 cannon = game.Resolve<CannonView>().pCannonPosition();
    const bool booster = shot.pBubbleType() != BubbleType::Color;
    const Board::CheckingSnapshot untouched = board.SaveCheckingBoard();
    std::vector<Aim> valued;  // aims that reach the board, in order
    for (int degrees = 25; degrees <= 155; ++degrees) {
        const Vec3 towards = CannonAimHandler::PointTowards(cannon, degrees, PRESS_DISTANCE);
        // A fireball has no landing cell to value, so all its valid aims tie at 1 and the run
        // decides.
        if (shot.pBubbleType() == BubbleType::Fireball) {
            if (aim.CalculatePathByFireball(towards)) valued.push_back({degrees, 1});
            continue;
        }
        if (!aim.CalculatePath(towards, booster, color)) continue;
        const RaycastHit2D& hit = aim.pHittedPoint();
        const BubbleCollider* collider = hit.collider ? BubbleCollider::Of(*hit.collider) : nullptr;
        if (!collider) continue;
        const Vec2 c = hit.collider->pWorldCenter();
        const int target = board.GetIndexAfterShooting(collider->pIndexInBoard(), {hit.point.x, hit.point.y, 0}, {c.x, c.y, 0});
        if (target < 0) continue;
        CalculateShotLanding(board, shot.pId(), -1, shot.pBubbleType(), color, target);
        int value = 0;
        for (const MatchingAction& a : board.pMatchingActions()) value += a.type == MatchingActionType::Drop ? 6 : 2;
        // Without this the next angle would be valued on a board already changed by this shot.
        board.RestoreCheckingBoard(untouched);
        if (value == 0)
            for (int n : board.GetNeighborIndices(target))
                if (const BubbleInBoard* cell = board.pCurrentBoardDict().TryGet(n);
                    cell && cell->bubbleType == BubbleType::Color && cell->bubbleColor == color)
                    ++value;
        valued.push_back({degrees, value});
    }
    // Done before the empty check so that both ways out hide the line.
    aim.HidePath(true);
    if (valued.empty()) return std::nullopt;
    int best = -1;
    for (const Aim& a : valued) best = std::max(best, a.value);
    size_t first = 0;
    while (valued[first].value != best) ++first;
    size_t last = first;
    // Skipped angles leave gaps in the list, so neighbouring entries must also be one degree
    // apart. A run from 60 to 63 gives 61.
    while (last + 1 < valued.size() && valued[last + 1].value == best && valued[last + 1].degrees == valued[last].degrees + 1)
        ++last;
    return valued[(first + last) / 2];
}

}  // namespace Tolva::Glimmer::Driver
