#pragma once
// The model of the honeycomb hanging from the top of the screen, without a scene.
//
// Cells are addressed by column c (in half-bubble steps), row r (0 = top) and
// board index c + r × columns. The board requires an odd column count and cells
// with c + r even, so every valid index is even. Two occupancy maps are kept:
// the current board, which always matches the bubbles on screen, and the
// checking board, a scratch copy on which a shot's consequences are worked out
// before anything on screen changes. Both enumerate in insertion order with a
// new entry taking the most recently freed slot (InsertionOrderMap).
//
// The core knows nothing of a scene: no entity, no collider, no task. Board (board/Board.h)
// puts a scene around it. A missing cell where one must be is a broken invariant: BoardError
// with a fixed message, which ends the running task.
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "boardcore/BoardIndexSet.h"
#include "boardcore/BoardRowSettings.h"
#include "boardcore/InsertionOrderMap.h"
#include "boardcore/MatchingAction.h"
#include "contracts/BoardMetrics.h"
#include "contracts/BubbleInBoard.h"
#include "level/BoardData.h"
#include "platform/math/Vector.h"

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

// One shield that spreading changed on the current board.
struct ShieldChange {
    int cell = -1;
    ShieldType from = ShieldType::None;
    ShieldType to = ShieldType::None;
    bool operator==(const ShieldChange&) const = default;
};

class BoardCore {
public:
    static constexpr float BUBBLE_RADIUS = BoardMetrics::BUBBLE_RADIUS;
    static constexpr float ROW_HEIGHT = BUBBLE_RADIUS * 2 * 0.86602545f;
    static constexpr int BOARD_SORTING_ORDER = BoardMetrics::BOARD_SORTING_ORDER;
    using CellMap = InsertionOrderMap<int, BubbleInBoard>;

    explicit BoardCore(BoardRowSettings rows = {});
    virtual ~BoardCore() = default;
    BoardCore(const BoardCore&) = default;
    BoardCore& operator=(const BoardCore&) = default;

    // Starts a level: the lattice's size from it, both boards empty (what Reset leaves), ready for
    // its cells one by one through AddLoadedCell, in the level's order.
    void BeginLevel(const BoardData& data);
    // One cell of the level, on both boards. BoardError when the cell is in the level twice.
    void AddLoadedCell(const BoardData_Bubble& cell, const BubbleInBoard& record);
    // Ends a level's load: the colours on the board.
    void FinishLevel() { CalculateUniqueColorsInCheckingBoard(); }
    // The whole level at once, for a board without a scene: cell k (in the level's order) gets
    // bubble id 2k + 1 and collider id 2k + 2.
    void LoadLevelCells(const BoardData& data);
    // Forgets the level: both boards, the row counts, the colours, the action list, the waving
    // map, the search and spreading bookkeeping and the level record, as after construction.
    void Reset();
    // Brings the checking board back to the current board.
    void CopyCurrentDataToCheckingData();
    // The checking board, its row count and the action list exactly as they stand, and putting them back: a caller
    // that works out shots of its own between turns (the level bot) leaves the game's next
    // calculation what it would have met — after a shot taken by a zone, for one, the checking
    // rows are not the current board's.
    struct CheckingSnapshot {
        CellMap cells;
        int rows = 0;
        std::vector<MatchingAction> actions;
    };
    CheckingSnapshot SaveCheckingBoard() const { return {_checkingBoardDict, _checkingBoardRows, _matchingActions}; }
    void RestoreCheckingBoard(const CheckingSnapshot& snapshot) {
        ForgetCheckingBookkeeping();
        _checkingBoardDict = snapshot.cells;
        _checkingBoardRows = snapshot.rows;
        _matchingActions = snapshot.actions;
    }
    // A shot's calculation normally touches only the cells it changes: the copy puts back the
    // cells that differ from the current board, and the drops search only around the cells that
    // went. After this the next copy walks the whole board and the next drop search floods it
    // all, as they do whenever the checking board was handed out for editing; the answers are the
    // same either way (tests compare the two).
    void ForgetCheckingBookkeeping() {
        _differsEverywhere = true;
        _checkingTracked = false;
    }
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
    std::vector<Tolva::Platform::Vec3> GetAllBubblePositionsWithColor(BubbleColor color) const;
    // Empties the current board at once (every cell falls); the checking board is left to the next copy.
    void ClearCurrentBoard();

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
    // Forgets the nudges once they have been played.
    void ClearWavingBubbles() { _wavingBubbleDictionary.Clear(); }

    // ---- boosters and zones ---------------------------------------------------------------------
    // Every booster calculation brings the checking board back to the current board, fills
    // pMatchingActions() (the booster's own pop first), and applies the list to the checking
    // board in order. A shielded cell loses one layer of shield instead of being popped;
    // diamonds and cells under ice are never touched. Drops and waving follow as for a colour shot.

    // A bomb landed in `shootedBubbleIndex`: every cell within two rings of it.
    void CalculatePoppingBubblesAfterShootingBomb(int64_t bubbleId, int64_t colliderId, int shootedBubbleIndex);
    // A lightning landed in `shootedBubbleIndex`: every other cell of its row, left to right.
    void CalculatePoppingBubblesAfterShootingLightning(int64_t bubbleId, int64_t colliderId, int shootedBubbleIndex);
    // A rainbow landed in `shootedBubbleIndex`: it takes the colours and half colours of the colour
    // bubbles it touches, then every colour bubble of one of those colours (or half colours) in the
    // rows on screen (the lowest maxDisplayBubbleRows), in index order.
    void CalculatePoppingBubblesAfterShootingRainbow(int64_t bubbleId, int64_t colliderId, int shootedBubbleIndex);
    // The fireball passes through the board without landing: `hitCells` are the cells whose
    // colliders its band meets, in the order it meets them (repeats and empty cells allowed).
    // Each cell is hit when the fireball reaches it: actionTime = distance from the cannon to
    // the cell / shootingSpeed; the list is ordered by that time.
    void CalculatePoppingBubblesAfterShootingFireball(std::span<const int> hitCells,
                                                      Tolva::Platform::Vec3 cannonPosition, float shootingSpeed);
    // Whether the zone of the black hole or sniper in `zoneCell` takes a shot of that type and
    // colour: a black hole takes every colour shot, a sniper only shots of its own colour, and no
    // zone takes a booster. False also when the cell holds neither.
    bool ZoneTakesShot(int zoneCell, BubbleType shotType, BubbleColor shotColor) const;
    // A shot swallowed by the black hole, or shot down by the sniper, in `zoneCell`: the list
    // becomes that one action; the shot never lands and the board does not change. BoardError when
    // the cell holds no black hole (sniper).
    void CalculatePoppingBubblesByCollidingWithBlackHole(int64_t bubbleId, BubbleColor bubbleColor, int zoneCell);
    void CalculatePoppingBubblesByCollidingWithSniper(int64_t bubbleId, BubbleColor bubbleColor, int zoneCell);

    // ---- spreading and dead ice ---------------------------------------------------------------
    // After a turn that popped and broke nothing: each awake ice source (a cell that had ice in
    // the level, among the lowest minDisplayBubbleRows rows of the checking board) freezes one bare
    // colour bubble next to its newest ice if it can, and each awake water source wets the nearest
    // bare colour bubble within displayColumns − 1 rings. Changes the current board only;
    // pSpreadChanges() lists what changed, in order. True when any source was awake.
    bool CheckAndSpread();
    const std::vector<ShieldChange>& pSpreadChanges() const { return _spreadChanges; }
    // The ice each ice source froze so far, the source first (a source that leaves the lowest rows
    // starts again from itself).
    const InsertionOrderMap<int, std::vector<int>>& pSpreadIceIndices() const { return _spreadIceIndices; }
    // Ice-covered colour bubbles of the current board that can never fall, in index order: ice
    // never breaks, diamonds never pop, so ice joined to row 0 through ice and diamonds alone stays
    // for good, and with it the bubble's colour: the level cannot be won. Empty for a board that
    // can still be cleared of such ice.
    std::vector<int> FindIceThatCannotFall() const;
    static std::vector<int> FindIceThatCannotFall(const CellMap& cells, int columns);

    // The six neighbours in ring order (top-left, top-right, right, bottom-right, bottom-left,
    // left), −1 where off the grid.
    std::array<int, 6> GetNeighborIndices(int hexIndex) const;

    Tolva::Platform::Vec3 GetLocalPosition(int column, int row) const;
    Tolva::Platform::Vec3 GetWorldPosition(int column, int row) const;
    Tolva::Platform::Vec3 GetWorldPosition(int hexIndex) const;
    // Where the board's bubbles hang in the world: without a scene, the local positions moved by
    // an offset (none unless set); Board puts them under its view's container.
    virtual Tolva::Platform::Vec3 ToWorld(Tolva::Platform::Vec3 local) const { return local + _worldOffset; }
    void SetWorldOffset(Tolva::Platform::Vec3 offset) { _worldOffset = offset; }
    // The ring of cells at hex distance `round` around the cell, 6 × round entries, −1 where off
    // the grid; it starts at the top-left corner and runs clockwise on screen. round <= 0: empty.
    std::vector<int> GetValidNeighborIndexArrayByRound(int hexIndex, int round) const;
    // The same into a caller's buffer (no allocation once it has grown); returns out.
    std::vector<int>& GetValidNeighborIndexArrayByRound(int hexIndex, int round, std::vector<int>& out) const;

    // The board index where a row starts. Scans over rows work in 64 bits from here, so their
    // bounds never wrap however far a board grows downwards.
    int64_t RowStart(int row) const { return static_cast<int64_t>(row) * _columns; }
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
    // Handing the checking board out for editing forgets which cells differ from the current board.
    CellMap& pCheckingBoardDict() {
        ForgetCheckingBookkeeping();
        return _checkingBoardDict;
    }
    const std::vector<BubbleColor>& pColorsInBoard() const { return _colorsInBoard; }
    int pLeftBubbleAmount() const { return static_cast<int>(_currentBoardDict.Count()); }
    const BoardData& pData() const { return _data; }
    const BoardRowSettings& pRowSettings() const { return _rowSettings; }
    void SetRowSettings(BoardRowSettings rows) { _rowSettings = rows; }
    const std::vector<MatchingAction>& pMatchingActions() const { return _matchingActions; }
    const InsertionOrderMap<int, WavingBubbleAction>& pWavingBubbleDictionary() const { return _wavingBubbleDictionary; }

protected:
    // Marks a current cell changed (the checking board and the summary catch up at the next copy).
    void CurrentChanged(int index);
    BubbleInBoard& CurrentCell(int indexInBoard, const char* what);
    const BubbleInBoard& CurrentCell(int indexInBoard, const char* what) const;

private:
    using ColorCounts = std::array<int, 8>;

    void SearchColorMatch(BubbleColor color, int64_t bubbleId, int64_t colliderId, int shotIndex,
                          std::vector<MatchingAction>& actions, std::vector<int>& queue,
                          BoardIndexSet& checked) const;
    bool MatchesShot(const BubbleInBoard& cell, BubbleColor color) const;
    void RecountCheckingRows();
    // The bookkeeping of which cells differ between the two boards (see CopyCurrentDataToCheckingData).
    void MarkDiffers(int index);
    void RemoveFromChecking(int index);
    void BreakCheckingShield(int index);
    void RefreshCurrentSummary();
    void RefreshHangs();
    // True when the cell is known to hang on the checking board without a search: it hangs from
    // above on the current board and no removal since the copy reached its row or one above it.
    bool HangsUntouched(int index) const {
        return index < _checkingIntactBelow && _hangsFromAbove[static_cast<size_t>(index)] != 0;
    }
    static bool CountColors(const BubbleInBoard& cell, ColorCounts& counts, int by);
    void DropCellsCutOffByRemovals();
    void DropEveryCellCutOffFromTheTop();
    void ClassifyComponent(int seed);
    // The shared tail of the booster calculations.
    void AddBoosterHit(const BubbleInBoard& cell, int index, MatchingActionType pop, BubbleColor color,
                       float actionTime = 0);
    void ApplyActionsToCheckingBoard();
    bool SpreadIceFrom(std::vector<int>& frozen);
    bool SpreadWaterFrom(int source);
    void SpreadTo(int index, BubbleInBoard& cell, ShieldType shield);

    Tolva::Platform::Vec3 _worldOffset{};
    BoardData _data;
    BoardRowSettings _rowSettings;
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
    std::vector<int> _ringScratch;
    std::vector<ShieldChange> _spreadChanges;

    // Which cells of the checking board may differ from the current board: every even index below
    // the copied rows that is not listed holds the same cell (or none) on both. Everywhere: unknown,
    // the next copy walks the whole board.
    std::vector<int> _differs;
    BoardIndexSet _differsSet;
    bool _differsEverywhere = false;
    // Tracked: the last copy left the checking board equal to the whole current board, and since
    // then it only lost cells (listed in _checkingRemoved, in order) or shield layers.
    bool _checkingTracked = false;
    bool _checkingBaseHangs = false;  // every cell of the board at that copy hung from row 0
    int _checkingHighest = -1;        // at least the highest index of the checking board while tracked
    std::vector<int> _checkingRemoved;
    // The current board's highest index and whether all of it hangs from row 0, worked out once per
    // change of the current board (the aim copies it every frame, a turn changes it once).
    uint64_t _currentVersion = 0;
    uint64_t _summaryVersion = ~uint64_t{0};
    int _currentHighest = -1;
    bool _currentHangs = true;
    bool _currentHasOddCell = false;
    // How many cells show each colour (a bubble colour or a half colour), by colour number: on the
    // current board as of the summary, and on the checking board while it is tracked.
    ColorCounts _currentColorCounts{};
    ColorCounts _checkingColorCounts{};
    bool _currentColorsCounted = true;  // false when a cell shows a colour outside the counts
    // Per index of the current board as of the summary: 1 when the cell hangs from row 0 through
    // cells in its own row or above. A cut made only in lower rows can never drop such a cell, so
    // the drop search stops at one instead of climbing to row 0.
    std::vector<uint8_t> _hangsFromAbove;
    std::vector<int> _hangsParent;      // scratch of the sweep that works them out
    std::vector<uint8_t> _hangsPresent;
    std::vector<uint8_t> _hangsRoof;
    // While tracked: the index from which the checking board may have lost cells (the start of the
    // highest row a removal reached); cells below it hold as at the copy.
    int64_t _checkingIntactBelow = 0;
    // Scratch of the bounded drop search.
    std::vector<int> _componentScratch;
    std::vector<int> _fallingCells;
    std::vector<std::pair<int32_t, int>> _fallingBySlot;
};

}  // namespace Tolva::Glimmer
