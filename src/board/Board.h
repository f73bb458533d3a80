#pragma once
// The board in a scene: the core (boardcore/BoardCore.h) with one entity and one cell collider per
// cell, spawned on load, shown as spreading changes shields, dropped at the end of a level.
//
// A cell whose entity or collider the spawner does not hold is a broken invariant between the
// board and the screen: BoardError with a fixed message, which ends the running task.
#include "boardcore/BoardCore.h"
#include "bubbles/IBubbleSpawner.h"
#include "contracts/IBoardView.h"
#include "platform/tasks/Cancellation.h"
#include "platform/tasks/Task.h"

namespace Tolva::Glimmer {

class Board : public BoardCore {
public:
    Board(IBoardView& view, IBubbleSpawner& spawner, BoardRowSettings rows = {});
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Builds the board from a level: one entity and one collider per cell, spread over frames
    // (one frame after every fifth cell, starting with the first). A load replaces the board: it
    // starts with Reset, which stops a load still running (that task ends cancelled at its next
    // frame) and despawns what it built.
    // The level is taken by value: the task keeps its own copy while it builds.
    Tolva::Platform::Task<void> LoadLevel(BoardData data, Tolva::Platform::CancellationToken token = {});
    // Stops a load still running, despawns every bubble and collider of the current board through
    // the spawner and forgets the level (BoardCore::Reset).
    void Reset();
    // A new cell collider from the spawner, under the board's container at the cell's position,
    // with the cell's index, switched on: what the aim's rays meet for that cell.
    BubbleCollider& SpawnCellCollider(int indexInBoard);
    // The entity and the cell collider of a current cell, through the spawner. A cell missing from
    // the current board, or one whose entity the spawner does not hold, is a broken invariant:
    // BoardError with a fixed message ("Trouble when getting bubble at 12, bubble id 7 is not
    // available in the spawner").
    BubbleFacade& GetBubble(int indexInBoard);
    BubbleCollider& GetCollider(int indexInBoard);
    void EnableBubbleCollidersInBoard(bool enabled);
    // Every current bubble starts to fall and its cell collider goes; then the current board is empty.
    void DropAllBubbles();
    // The core's spreading (BoardCore::CheckAndSpread), each changed shield shown on its entity.
    bool CheckAndSpread();

    Tolva::Platform::Vec3 ToWorld(Tolva::Platform::Vec3 local) const override {
        return _view.pBubbleContainer().TransformPoint(local);
    }

private:
    BubbleFacade& CellBubble(int indexInBoard, const BubbleInBoard& cell, const char* what);
    BubbleCollider& CellCollider(int indexInBoard, const BubbleInBoard& cell, const char* what);

    IBoardView& _view;
    IBubbleSpawner& _spawner;
    Tolva::Platform::CancellationTokenSource _loading;  // the load in progress, if any
};

}  // namespace Tolva::Glimmer
