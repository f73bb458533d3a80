/*
 * Keeps the spawned bubbles and cell colliders in step with the cells of the core board. LoadLevel
 * spawns both for each cell and stores their ids in the cell's record; every later operation goes
 * from cell to id to entity through the spawner. Reset and DropAllBubbles therefore read the ids
 * before the core forgets its cells. CheckAndSpread lets the core decide first and then shows the
 * result on the entities.
 */
#include "board/Board.h"

#include "platform/log/Format.h"

namespace Tolva::Glimmer {

using Tolva::Platform::CancellationToken;
using Tolva::Platform::Format;
using Tolva::Platform::Task;
using Tolva::Platform::Vec3;

Board::Board(IBoardView& view, IBubbleSpawner& spawner, BoardRowSettings rows)
    : BoardCore(rows), _view(view), _spawner(spawner) {}

Task<void> Board::LoadLevel(BoardData data, CancellationToken token) {
    // A load still running would go on spawning into this board from its own level: it stops at its
    // next frame, and what it built goes.
    Reset();
    // Reset has just cancelled the previous source, so this load needs a fresh one. The linked
    // token ends the load when either the caller cancels or a later Reset does.
    _loading.Replace();
    const Tolva::Platform::CancellationTokenSource linked =
        Tolva::Platform::CancellationTokenSource::CreateLinked({token, _loading.Token()});
    const CancellationToken loadToken = linked.Token();
    BeginLevel(data);
    Tolva::Platform::Transform& container = _view.pBubbleContainer();

    for (size_t i = 0; i < data.bubbles.size(); ++i) {
        const BoardData_Bubble& cell = data.bubbles[i];
        const int index = cell.x + cell.y * pColumns();
        // Tested before anything is spawned for the cell, so a duplicate leaves no entity without
        // a record. With 11 columns, cell (3,2) has index 3 + 2 * 11 = 25.
        if (pCurrentBoardDict().Contains(index))
            throw BoardError(Format("LoadLevel: cell ({0},{1}) is in the level twice", cell.x, cell.y));
        BubbleInBoard record(cell.bubbleType, cell.bubbleColor, cell.halfColorType, cell.shieldType);
        Vec3 position = GetWorldPosition(cell.x, cell.y);

        BubbleFacade& bubble = _spawner.SpawnBubble(record);
        bubble.pTransform().SetParent(&container);
        bubble.pTransform().SetPosition(position);
        bubble.pTransform().SetLocalScale(1.0f);
        bubble.SetIndexInBoard(index);
        bubble.SetSortingOrder(BOARD_SORTING_ORDER);
        bubble.EnableCollider(true);
        // The spawned ids must be in the record before it is handed to the core, as they are the
        // only link from the cell back to its entities.
        record.bubbleId = bubble.pId();

        record.colliderId = SpawnCellCollider(index).pId();
        // The cell joins the board before the task can wait below, so a Reset during that wait
        // finds its ids and can despawn both objects.
        AddLoadedCell(cell, record);

        // Spawning is spread over frames so a big level does not stall one frame.
        if (i % 5 == 0) co_await Tolva::Platform::Yield(loadToken);
    }
    FinishLevel();
}

void Board::Reset() {
    _loading.Cancel();
    // An id the spawner no longer knows (its own Reset came first) has nothing left to despawn.
    for (auto [index, cell] : pCurrentBoardDict()) {
        _spawner.TryDespawnBubble(cell.bubbleId);
        _spawner.TryDespawnCollider(cell.colliderId);
    }
    // Comes last because it forgets the cells whose ids the loop above reads.
    BoardCore::Reset();
}

BubbleCollider& Board::SpawnCellCollider(int indexInBoard) {
    BubbleCollider& collider = _spawner.SpawnCollider();
    collider.pTransform().SetParent(&_view.pBubbleContainer());
    collider.pTransform().SetPosition(GetWorldPosition(indexInBoard));
    collider.SetIndexInBoard(indexInBoard);
    collider.SetEnableCollider(true);
    return collider;
}

BubbleFacade& Board::GetBubble(int indexInBoard) {
    return CellBubble(indexInBoard, CurrentCell(indexInBoard, "getting bubble"), "getting bubble");
}

BubbleCollider& Board::GetCollider(int indexInBoard) {
    return CellCollider(indexInBoard, CurrentCell(indexInBoard, "getting collider"), "getting collider");
}

namespace {
template <class Entity>
Entity& Held(Entity* entity, const char* what, int indexInBoard, const char* kind, int64_t id) {
    // Shared by both lookups: a null from the spawner becomes a BoardError naming the operation,
    // the cell and the id, so callers get a reference and need no null test.
    if (!entity)
        throw BoardError(Format("Trouble when {0} at {1}, {2} id {3} is not available in the spawner", what,
                                indexInBoard, kind, id));
    return *entity;
}
}  // namespace

BubbleFacade& Board::CellBubble(int indexInBoard, const BubbleInBoard& cell, const char* what) {
    return Held(_spawner.TryGetBubble(cell.bubbleId), what, indexInBoard, "bubble", cell.bubbleId);
}

BubbleCollider& Board::CellCollider(int indexInBoard, const BubbleInBoard& cell, const char* what) {
    return Held(_spawner.TryGetCollider(cell.colliderId), what, indexInBoard, "collider", cell.colliderId);
}

void Board::EnableBubbleCollidersInBoard(bool enabled) {
    for (auto [index, cell] : pCurrentBoardDict()) {
        CellBubble(index, cell, "switching colliders").EnableCollider(enabled);
        CellCollider(index, cell, "switching colliders").SetEnableCollider(enabled);
    }
}

void Board::DropAllBubbles() {
    for (auto [index, cell] : pCurrentBoardDict()) {
        CellBubble(index, cell, "dropping all bubbles").Drop();
        // Called only for its check: a missing collider throws here, whereas the result of the
        // despawn below is not looked at.
        CellCollider(index, cell, "dropping all bubbles");
        _spawner.TryDespawnCollider(cell.colliderId);
    }
    // Cleared after the loop, which is still walking this same collection. The bubbles themselves
    // are not despawned here, only set falling.
    ClearCurrentBoard();
}

bool Board::CheckAndSpread() {
    const bool awake = BoardCore::CheckAndSpread();
    for (const ShieldChange& change : pSpreadChanges()) {
        // The core has already applied the change, so this reads the updated cell and needs only
        // its bubble id to show the new shield.
        const BubbleInBoard& cell = CurrentCell(change.cell, "spreading shield");
        CellBubble(change.cell, cell, "spreading shield").SpreadShield(change.to);
    }
    return awake;
}

}  // namespace Tolva::Glimmer
