/*
 * Positions the side walls and ground through the view and keeps a row of pooled roof colliders.
 * The view and board supply the measures, so the level must be loaded and the camera fitted first.
 * _topColliders lists the roof pieces now taken from the pool.
 */
#include "board/BoardBoundController.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

BoardBoundController::BoardBoundController(BoardView& view, const Board& board,
                                           MemoryPool<BubbleCollider>& colliderFactory)
    : _view(view), _board(board), _colliderFactory(colliderFactory) {
    _topColliders.reserve(12);
}

void BoardBoundController::ReleaseRoof() {
    for (BubbleCollider* roof : _topColliders) roof->Despawn();
    _topColliders.clear();
}

void BoardBoundController::UpdateBoundPositionsDependOnLevel() {
    // The old roof goes back first, so repeated calls do not pile up colliders.
    ReleaseRoof();
    PlaceWallsAndGround();

    for (int c = 1; c < _board.pColumns(); c += 2) {
        BubbleCollider& roof = _colliderFactory.Spawn();
        roof.pTransform().SetParent(&_view.pBubbleContainer(), false);
        roof.pTransform().SetLocalPosition(_board.GetLocalPosition(c, -1));
        // Negative indices keep the roof apart from real cells, which start at 0: columns 1, 3 and
        // 5 become -1, -3 and -5.
        roof.SetIndexInBoard(-c);
        roof.SetEnableCollider(true);
        _topColliders.push_back(&roof);
    }
}

void BoardBoundController::PlaceWallsAndGround() {
    const float halfWidth = _board.pHalfBoardWidth();
    _view.SetLeftBoundPosition({Board::BUBBLE_RADIUS - halfWidth, 0, 0});
    _view.SetRightBoundPosition({halfWidth - Board::BUBBLE_RADIUS, 0, 0});
    _view.SetGroundBoundPosition({0, _view.pPlayAreaBottom(), 0});
}

void BoardBoundController::EnableCollider(bool enabled) {
    for (BubbleCollider* roof : _topColliders) roof->SetEnableCollider(enabled);
}

}  // namespace Tolva::Glimmer
