#pragma once
// The model of the honeycomb hanging from the top of the screen.
//
// Cells are addressed by column c (in half-bubble steps), row r (0 = top) and
// board index c + r × columns. The board requires an odd column count and cells
// with c + r even, so every valid index is even. Two occupancy maps are kept:
// the current board, which always matches the bubbles on screen, and the
// checking board, a scratch copy on which a shot's consequences are worked out
// before anything on screen changes. Both enumerate in insertion order with a
// new entry taking the most recently freed slot (InsertionOrderMap).
//
// A missing cell where one must be is a broken invariant between the board and
// the screen: BoardError with a fixed message, which ends the running task.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "board/BoardIndexSet.h"
#include "board/BubbleInBoard.h"
#include "board/IBoardView.h"
#include "board/InsertionOrderMap.h"
#include "board/MatchingAction.h"
#include "bubbles/IBubbleSpawner.h"
#include "platform/math/Vector.h"
#include "platform/tasks/Task.h"
#include "play/BoardData.h"

namespace Tolva::Glimmer {

class BoardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The scratch lists of one colour-match search. The fit search of the cannon runs
// CalculateMatchableBubblesCountIfShootedTo from several threads at once, each
// with its own scratch; the lists keep their capacity between calls.
struct MatchingScratch {
    std::vector<MatchingAction> actions;
    std::vector<int> queue;
    BoardIndexSet checked;

    MatchingScratch() {
        actions.reserve(40);
        queue.reserve(20);
    }
};

class Board {
public:
    static constexpr float BUBBLE_RADIUS = 0.5f;
    static constexpr float ROW_HEIGHT = BUBBLE_RADIUS * 2 * 0.86602545f;
    static constexpr int BOARD_SORTING_ORDER = 50;
    using CellMap = InsertionOrderMap<int, BubbleInBoard>;

    Board(IBoardView& view, IBubbleSpawner& spawner);

    // Builds the board from a level: one entity and one collider per cell, spread over frames
    // (one frame after every fifth cell, starting with the first).
    Tolva::Platform::Task<void> LoadLevel(const BoardData& data,
                                          Tolva::Platform::CancellationToken token = {});
    // Despawns every bubble and collider of the current board and empties both boards and the
    // spreading bookkeeping.
    void Reset();
    // Brings the checking board back to the current board.
    void CopyCurrentDataToCheckingData();
    // Puts a landed shot on the current board (the checking board is not touched).
    void AddBubbleData(int indexInBoard, const BubbleInBoard& data);
    void RemoveBubble(int indexInBoard);
    int64_t GetBubbleId(int indexInBoard) const;
    int64_t GetColliderId(int indexInBoard) const;
    // DoubleChains becomes Chains; any other shield becomes None.
    void BreakBubbleShield(int indexInBoard);
    void RecalculateBoardSize();
    void CalculateUniqueColorsInCheckingBoard();
    // Distinct colours of the last `rows` rows of the checking board (what the cannon can fit).
    std::vector<BubbleColor> CalculateUniqueColorsOnNearestRowsOfCheckingBoard(int rows) const;
    void EnableBubbleCollidersInBoard(bool enabled);
    std::vector<Tolva::Platform::Vec3> GetAllBubblePositionsWithColor(BubbleColor color) const;
    // Every current bubble starts to fall and its cell collider goes; then the current board is empty.
    void DropAllBubbles();

    // ---- shot placement and colour matching -------------------------------------------------
    // The empty cell in which a shot comes to rest after the aim's ray hit the collider of cell
    // `hittedBubbleIndex` (a roof collider when negative: −1, −3, … is the odd column above row 0)
    // at `hittedPoint`; `hittedBubblePosition` is that collider's world position. Judged on the
    // current board. BoardError when no neighbouring cell can take the shot.
    int GetIndexAfterShooting(int hittedBubbleIndex, Tolva::Platform::Vec3 hittedPoint,
                              Tolva::Platform::Vec3 hittedBubblePosition) const;
    // The same judged on the checking board (the cannon's fit test).
    int GetIndexIfShootedTo(int hittedBubbleIndex, Tolva::Platform::Vec3 hittedPoint,
                            Tolva::Platform::Vec3 hittedBubblePosition) const;
    // The rule both use, for a hit seen at `angle` degrees from the collider's centre (0 = right,
    // 90 = up, counter-clockwise, 0 ≤ angle < 360). `hittedPoint` only goes into the error message.
    int GetIndexForHitAngle(int hittedBubbleIndex, float angle, const CellMap& board,
                            Tolva::Platform::Vec3 hittedPoint = {}) const;
    // Degrees, 0 … 360 counter-clockwise from screen right, of the direction from `from` to `to`.
    static float HitAngle(Tolva::Platform::Vec3 from, Tolva::Platform::Vec3 to);

    // A colour shot landing in `shootedBubbleIndex`: brings the checking board back to the current
    // board, fills pMatchingActions() with the pops and shield breaks of the match (empty when it
    // makes fewer than three actions) and applies them to the checking board. The shot always counts
    // as a colour bubble, whatever `bubbleType` says.
    void CalculatePoppingBubblesAfterShooting(int64_t bubbleId, int64_t colliderId, BubbleType bubbleType,
                                              BubbleColor bubbleColor, int shootedBubbleIndex);
    // How many actions a colour shot into `shootedBubbleIndex` would produce on the checking board as
    // it stands (0 when it would not match). Reads only: safe from several threads at once while the
    // checking board does not change. The first form uses a scratch kept per thread.
    int CalculateMatchableBubblesCountIfShootedTo(int64_t bubbleId, BubbleType bubbleType, BubbleColor bubbleColor,
                                                  int shootedBubbleIndex) const;
    int CalculateMatchableBubblesCountIfShootedTo(int64_t bubbleId, BubbleType bubbleType, BubbleColor bubbleColor,
                                                  int shootedBubbleIndex, MatchingScratch& scratch) const;
    // Empties the action list and the search's queue and checked set.
    void CleanTemporaryMatchingData();

    // ---- connectivity and dropping ------------------------------------------------------------
    // After the pops: every checking cell that no longer hangs from row 0 gets a Drop action
    // (appended, in the checking board's order) and leaves the checking board. Nothing drops when
    // the action list is empty: a shot that pops nothing never drops anything.
    void CalculateDroppableBubblesAfterShooting();
    // Rebuilds the waving map: the neighbours of the landing cell (−1: none) are pushed away from
    // it, and the surviving neighbours of every popped or broken cell away from that cell.
    void CalculateWavingBubbles(int shootedBubbleIndexInBoard);

    // The six neighbours in ring order (top-left, top-right, right, bottom-right, bottom-left,
    // left), −1 where off the grid.
    std::array<int, 6> GetNeighborIndices(int hexIndex) const;

    Tolva::Platform::Vec3 GetLocalPosition(int column, int row) const;
    Tolva::Platform::Vec3 GetWorldPosition(int column, int row) const;
    Tolva::Platform::Vec3 GetWorldPosition(int hexIndex) const;
    // The ring of cells at hex distance `round` around the cell, 6 × round entries, −1 where off
    // the grid; it starts at the top-left corner and runs clockwise on screen. round <= 0: empty.
    std::vector<int> GetValidNeighborIndexArrayByRound(int hexIndex, int round) const;
    // The same into a caller's buffer (no allocation once it has grown); returns out.
    std::vector<int>& GetValidNeighborIndexArrayByRound(int hexIndex, int round, std::vector<int>& out) const;

    int Column(int index) const { return index % _columns; }
    int Row(int index) const { return index / _columns; }
    bool IsOnGrid(int column, int row) const { return column >= 0 && column < _columns && row >= 0; }

    int pColumns() const { return _columns; }
    int pDisplayColumns() const { return _displayColumns; }
    int pCurrentBoardRows() const { return _currentBoardRows; }
    int pCheckingBoardRows() const { return _checkingBoardRows; }
    float pHalfBoardWidth() const { return _boardHalfWidth; }
    const CellMap& pCurrentBoardDict() const { return _currentBoardDict; }
    const CellMap& pCheckingBoardDict() const { return _checkingBoardDict; }
    CellMap& pCheckingBoardDict() { return _checkingBoardDict; }
    const std::vector<BubbleColor>& pColorsInBoard() const { return _colorsInBoard; }
    int pLeftBubbleAmount() const { return static_cast<int>(_currentBoardDict.Count()); }
    const BoardData& pData() const { return _data; }
    const std::vector<MatchingAction>& pMatchingActions() const { return _matchingActions; }
    const InsertionOrderMap<int, WavingBubbleAction>& pWavingBubbleDictionary() const { return _wavingBubbleDictionary; }

private:
    void SearchColorMatch(BubbleColor color, int64_t bubbleId, int64_t colliderId, int shotIndex,
                          std::vector<MatchingAction>& actions, std::vector<int>& queue,
                          BoardIndexSet& checked) const;
    bool MatchesShot(const BubbleInBoard& cell, BubbleColor color) const;
    void RecountCheckingRows();
    BubbleInBoard& CurrentCell(int indexInBoard, const char* what);
    const BubbleInBoard& CurrentCell(int indexInBoard, const char* what) const;

    IBoardView& _view;
    IBubbleSpawner& _spawner;
    BoardData _data;
    int _columns = 21;
    int _displayColumns = 11;
    float _boardHalfWidth = BUBBLE_RADIUS * 11;
    int _currentBoardRows = 0;
    int _checkingBoardRows = 0;
    CellMap _currentBoardDict;
    CellMap _checkingBoardDict;
    std::vector<BubbleColor> _colorsInBoard;

    // Scratch collections of the searches on the board, made once and cleared between shots.
    std::vector<MatchingAction> _matchingActions;
    InsertionOrderMap<int, WavingBubbleAction> _wavingBubbleDictionary;
    std::vector<int> _checkingIndicesQueue;
    BoardIndexSet _checkedIndices;
    BoardIndexSet _checkedIndexDictionary;
    BoardIndexSet _connectedToTopDictionary;
    InsertionOrderMap<int, std::vector<int>> _spreadIceIndices;
    std::vector<int> _canSpreadIceIndices;
    std::vector<int> _canSpreadWaterIndices;
};

}  // namespace Tolva::Glimmer
