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
    std::vector<int> _checkedIndices;
    InsertionOrderMap<int, bool> _checkedIndexDictionary;
    InsertionOrderMap<int, bool> _connectedToTopDictionary;
    InsertionOrderMap<int, std::vector<int>> _spreadIceIndices;
    std::vector<int> _canSpreadIceIndices;
    std::vector<int> _canSpreadWaterIndices;
};

}  // namespace Tolva::Glimmer
