/*
 * Tries each colour at a fan of angles and picks the shot that scores highest. CollectCandidates
 * has to run first: it fills the candidate and angle lists in step, and Evaluate then fills a
 * score list with the same indices, so one index names a candidate in all three.
 */
#include "cannon/BubbleFitSearch.h"

#include "bubbles/BubbleCollider.h"
#include "platform/parallel/ParallelFor.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

BubbleFitSearch::BubbleFitSearch(const Board& board, CannonAimHandler& aim, std::string bubbleColliderTag)
    : _board(board), _aim(aim), _bubbleColliderTag(std::move(bubbleColliderTag)) {
    _candidates.reserve(INITIAL_CANDIDATES);
    _angles.reserve(INITIAL_CANDIDATES);
    _scores.reserve(INITIAL_CANDIDATES);
}

// Every trace goes through the shared aim handler and overwrites its path and hit, so a path meant
// for display has to be calculated again afterwards.
void BubbleFitSearch::CollectCandidates(int64_t bubbleId, std::span<const BubbleColor> colors, Vec3 origin) {
    _colors.assign(colors.begin(), colors.end());
    _candidates.clear();
    _angles.clear();
    _scores.clear();
    const int rows = _board.pCheckingBoardRows();
    const int columns = _board.pColumns();
    for (BubbleColor color : _colors) {
        for (int angle = FIRST_ANGLE; angle <= LAST_ANGLE; angle += ANGLE_STEP) {
            const Vec3 touch = CannonAimHandler::PointTowards(origin, angle, TOUCH_DISTANCE);
            if (!_aim.CalculatePath(touch, false, color, true, origin)) continue;
            const RaycastHit2D& hit = _aim.pHittedPoint();
            if (!hit.collider || hit.collider->tag() != _bubbleColliderTag) continue;
            const BubbleCollider* collider = BubbleCollider::Of(*hit.collider);
            if (!collider || collider->pIndexInBoard() == BubbleCollider::NOT_A_CELL) continue;
            const Vec2 centre = hit.collider->pWorldCenter();
            const int cell = _board.GetIndexIfShootedTo(collider->pIndexInBoard(), {hit.point.x, hit.point.y, 0},
                                                        {centre.x, centre.y, 0});
            // Integer division gives the cell's row. With 20 rows of 18 columns, cell 179 is in
            // row 9 and is dropped, while cell 180 is in row 10 and is kept.
            if (cell < 0 || cell / columns < rows - ROW_REACH) continue;
            _candidates.push_back({bubbleId, color, cell});
            _angles.push_back(angle);
        }
    }
}

BubbleFitChoice BubbleFitSearch::Evaluate(bool parallel) {
    // Sized before the loop, so each worker writes only its own element and needs no lock.
    _scores.assign(_candidates.size(), 0);
    ParallelFor(
        _candidates.size(),
        [this](size_t i) {
            const BubbleFitData& c = _candidates[i];
            _scores[i] = _board.CalculateMatchableBubblesCountIfShootedTo(c.bubbleId, BubbleType::Color,
                                                                         c.checkingColor, c.bubbleIndexInBoard);
        },
        parallel, SERIAL_BELOW);
    const long best = BestIndex(_scores);
    // The index is tested before it is used, since an empty candidate list has no best.
    if (best < 0 || _scores[static_cast<size_t>(best)] <= 0) return {};
    const BubbleFitData& c = _candidates[static_cast<size_t>(best)];
    return {static_cast<int>(best), c.checkingColor, c.bubbleIndexInBoard, _scores[static_cast<size_t>(best)]};
}

}  // namespace Tolva::Glimmer
