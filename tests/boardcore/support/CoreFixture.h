#pragma once
// A board's core loaded from small fixture boards written as cell lists, and the action list
// read back as (type, cell) steps; no scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "boardcore/BoardCore.h"

namespace Tolva::Glimmer::Testing {

inline constexpr int COLUMNS = 21;
constexpr int Idx(int c, int r, int columns = COLUMNS) { return c + r * columns; }

inline BoardData_Bubble Cell(int x, int y, BubbleColor color, ShieldType shield = ShieldType::None,
                             HalfColorType half = HalfColorType::None, BubbleType type = BubbleType::Color) {
    BoardData_Bubble b;
    b.x = x;
    b.y = y;
    b.bubbleType = type;
    b.bubbleColor = type == BubbleType::Color ? color : BubbleColor::None;
    b.shieldType = shield;
    b.halfColorType = half;
    return b;
}
inline BoardData_Bubble Special(int x, int y, BubbleType type) {
    return Cell(x, y, BubbleColor::None, ShieldType::None, HalfColorType::None, type);
}

// Every lattice cell of `rows` rows, in one colour.
inline std::vector<BoardData_Bubble> Filled(int rows, BubbleColor color, int columns = COLUMNS) {
    std::vector<BoardData_Bubble> cells;
    for (int y = 0; y < rows; ++y)
        for (int x = y % 2; x < columns; x += 2) cells.push_back(Cell(x, y, color));
    return cells;
}
// Replaces (or adds) the cell at the same place.
inline std::vector<BoardData_Bubble> With(std::vector<BoardData_Bubble> cells,
                                          const std::vector<BoardData_Bubble>& overrides) {
    for (const BoardData_Bubble& o : overrides) {
        auto it = std::find_if(cells.begin(), cells.end(), [&](const auto& c) { return c.x == o.x && c.y == o.y; });
        if (it != cells.end()) *it = o;
        else cells.push_back(o);
    }
    return cells;
}
inline std::vector<BoardData_Bubble> Without(std::vector<BoardData_Bubble> cells, const std::vector<int>& indices,
                                             int columns = COLUMNS) {
    std::erase_if(cells, [&](const auto& c) {
        return std::find(indices.begin(), indices.end(), c.x + c.y * columns) != indices.end();
    });
    return cells;
}

// The type and cell of each action, in list order: what the playback sees.
struct Step {
    MatchingActionType type;
    int index;
    bool operator==(const Step&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Step& s) { return os << ToText(s.type) << "@" << s.index; }

inline BoardData LevelOf(const std::vector<BoardData_Bubble>& cells, int columns = COLUMNS) {
    BoardData data;
    data.columns = columns;
    data.rows = 0;
    for (const auto& c : cells) data.rows = std::max(data.rows, c.y + 1);
    data.bubbles = cells;
    return data;
}
inline std::vector<Step> StepsOf(const BoardCore& board) {
    std::vector<Step> out;
    for (const MatchingAction& a : board.pMatchingActions()) out.push_back({a.type, a.bubbleIndexInBoard});
    return out;
}
// Plays the list on the current board the way the Matching state does: breaks downgrade the
// shield, every other action takes the cell off (the landing booster's cell is not there).
inline void PlayActions(BoardCore& board) {
    for (const MatchingAction& a : board.pMatchingActions()) {
        if (a.type == MatchingActionType::BreakShield) board.BreakBubbleShield(a.bubbleIndexInBoard);
        else if (a.type == MatchingActionType::PopByBlackHole || a.type == MatchingActionType::PopBySniper) continue;
        else if (board.pCurrentBoardDict().Contains(a.bubbleIndexInBoard)) board.RemoveBubble(a.bubbleIndexInBoard);
    }
    board.RecalculateBoardSize();
}

class CoreFixture : public ::testing::Test {
protected:
    BoardCore board;

    void Load(const std::vector<BoardData_Bubble>& cells, int columns = COLUMNS) {
        board.LoadLevelCells(LevelOf(cells, columns));
    }
    std::vector<Step> Steps() const { return StepsOf(board); }
    void Play() { PlayActions(board); }
    ShieldType CheckingShield(int index) const { return board.pCheckingBoardDict().TryGet(index)->shieldType; }
    ShieldType CurrentShield(int index) const { return board.pCurrentBoardDict().TryGet(index)->shieldType; }
};

}  // namespace Tolva::Glimmer::Testing
