#pragma once
// The walls, ground and roof the aim bounces off or stops at, placed for the level's width: the
// side walls one bubble radius in from the board's edges, the ground at the bottom of the play
// area (the screen's bottom, or the top of what the view's screen clearance keeps clear), and
// one roof collider per odd column just above row 0 (board index −column), parented to the board
// container so that it scrolls with the board.
#include <vector>

#include "board/Board.h"
#include "board/BoardView.h"
#include "bubbles/BubbleCollider.h"
#include "platform/container/MemoryPool.h"

namespace Tolva::Glimmer {

class BoardBoundController {
public:
    BoardBoundController(BoardView& view, const Board& board,
                         Tolva::Platform::MemoryPool<BubbleCollider>& colliderFactory);
    BoardBoundController(const BoardBoundController&) = delete;
    BoardBoundController& operator=(const BoardBoundController&) = delete;

    // The previous roof goes back to the pool; walls and ground move; a new roof is put up.
    // Run after the camera has been fitted (the ground is the screen's bottom).
    void UpdateBoundPositionsDependOnLevel();
    // The walls and the ground alone, for the camera's fit of the moment (the roof stays).
    void PlaceWallsAndGround();
    // The roof goes back to the pool (a level's end); the walls and ground stay.
    void ReleaseRoof();
    // Switches every roof collider.
    void EnableCollider(bool enabled);

    const std::vector<BubbleCollider*>& pTopColliders() const { return _topColliders; }

private:
    BoardView& _view;
    const Board& _board;
    Tolva::Platform::MemoryPool<BubbleCollider>& _colliderFactory;
    std::vector<BubbleCollider*> _topColliders;
};

}  // namespace Tolva::Glimmer
