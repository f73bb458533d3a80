// The shot calculations touch only what a shot changes (the copy puts back the cells that
// differ, the drop search looks only around the cells that went). These tests play the same
// random turns on two boards loaded from the same random level, one left to take the bounded
// path and one made to copy and flood the whole board before every step, and require every
// answer to be the same: the actions, the checking board in its enumeration order, its rows,
// the nudges and the colours left.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <string>

#include "board/support/BoardFixture.h"

namespace Tolva::Glimmer {
namespace {

using Testing::Cell;
using Testing::TestSpawner;
using Testing::TestView;

struct Side {
    Tolva::Platform::Scene scene{"game"};
    Tolva::Platform::GameObject& container = scene.CreateObject("Bubbles");
    TestView view{container.transform()};
    TestSpawner spawner{scene};
    Board board{view, spawner};
};

// A random level: `density` of the lattice filled with a few colours, some shields and metal.
// Below 1 it leaves holes, and with them groups that hang from nothing at the start.
BoardData RandomLevel(std::mt19937& random, int columns, int rows, double density) {
    BoardData data;
    data.columns = columns;
    data.rows = rows;
    std::uniform_real_distribution<double> unit(0, 1);
    const int colors = 3 + static_cast<int>(random() % 2);
    for (int y = 0; y < rows; ++y)
        for (int x = y % 2; x < columns; x += 2) {
            if (unit(random) >= density) continue;
            const auto color = static_cast<BubbleColor>(random() % static_cast<unsigned>(colors));
            const double roll = unit(random);
            if (roll < 0.02) data.bubbles.push_back(Testing::Special(x, y, BubbleType::Metal));
            else if (roll < 0.05) data.bubbles.push_back(Cell(x, y, color, ShieldType::Chains));
            else if (roll < 0.07) data.bubbles.push_back(Cell(x, y, color, ShieldType::DoubleChains));
            else if (roll < 0.09) data.bubbles.push_back(Cell(x, y, color, ShieldType::Slime));
            else if (roll < 0.10) data.bubbles.push_back(Cell(x, y, color, ShieldType::Ice));
            else if (roll < 0.12)
                data.bubbles.push_back(Cell(x, y, color, ShieldType::None,
                                            static_cast<HalfColorType>(1 + random() % static_cast<unsigned>(colors + 1))));
            else data.bubbles.push_back(Cell(x, y, color));
        }
    return data;
}

class BoardBoundedShotTest : public Tolva::Platform::Testing::LoopFixture {
protected:
    Side bounded, full;

    void Load(const BoardData& data) {
        auto a = bounded.board.LoadLevel(data);
        auto b = full.board.LoadLevel(data);
        for (int frames = 0; !(a.pIsDone() && b.pIsDone()) && frames < 5000; ++frames) Frames(1);
        a.Result();
        b.Result();
    }

    // A free cell touching a bubble of the current board (or a free cell of row 0), as a shot lands.
    static int LandingCell(const Board& board, std::mt19937& random) {
        std::vector<int> free;
        for (auto [index, cell] : board.pCurrentBoardDict())
            for (int n : board.GetNeighborIndices(index))
                if (n >= 0 && !board.pCurrentBoardDict().Contains(n)) free.push_back(n);
        for (int top = 0; top < board.pColumns(); top += 2)
            if (!board.pCurrentBoardDict().Contains(top)) free.push_back(top);
        return free.empty() ? -1 : free[random() % free.size()];
    }

    enum class Kind { Color, Bomb, Lightning, Rainbow };

    static void Evaluate(Board& board, Kind kind, BubbleColor color, int cell, bool forceFull) {
        if (forceFull) board.ForgetCheckingBookkeeping();
        switch (kind) {
            case Kind::Color:
                board.CalculatePoppingBubblesAfterShooting(9000, -1, BubbleType::Color, color, cell);
                break;
            case Kind::Bomb: board.CalculatePoppingBubblesAfterShootingBomb(9000, -1, cell); break;
            case Kind::Lightning: board.CalculatePoppingBubblesAfterShootingLightning(9000, -1, cell); break;
            case Kind::Rainbow: board.CalculatePoppingBubblesAfterShootingRainbow(9000, -1, cell); break;
        }
        if (forceFull) board.ForgetCheckingBookkeeping();
        board.CalculateDroppableBubblesAfterShooting();
        board.CalculateWavingBubbles(cell);
        board.CalculateUniqueColorsInCheckingBoard();
    }

    static void ExpectSame(const Board& a, const Board& b, const std::string& what) {
        ASSERT_EQ(a.pMatchingActions(), b.pMatchingActions()) << what;
        ASSERT_EQ(a.pCheckingBoardDict().Keys(), b.pCheckingBoardDict().Keys()) << what;
        for (auto [index, cell] : a.pCheckingBoardDict())
            ASSERT_EQ(cell, *b.pCheckingBoardDict().TryGet(index)) << what << " cell " << index;
        ASSERT_EQ(a.pCheckingBoardRows(), b.pCheckingBoardRows()) << what;
        ASSERT_EQ(a.pColorsInBoard(), b.pColorsInBoard()) << what;
        const auto& wa = a.pWavingBubbleDictionary();
        const auto& wb = b.pWavingBubbleDictionary();
        ASSERT_EQ(wa.Keys(), wb.Keys()) << what;
        for (auto [index, wave] : wa) {
            ASSERT_EQ(wave.actionTime, wb.TryGet(index)->actionTime) << what;
            ASSERT_EQ(wave.velocity.x, wb.TryGet(index)->velocity.x) << what;
            ASSERT_EQ(wave.velocity.y, wb.TryGet(index)->velocity.y) << what;
        }
    }

    // Plays the list on the current board as the Matching state does; a shot that matched
    // nothing stays where it landed.
    static void Land(Board& board, Kind kind, BubbleColor color, int cell) {
        const std::vector<MatchingAction>& actions = board.pMatchingActions();
        if (kind == Kind::Color && actions.empty()) {
            BubbleInBoard shot(BubbleType::Color, color, HalfColorType::None, ShieldType::None);
            shot.bubbleId = 9000;
            board.AddBubbleData(cell, shot);
        }
        for (const MatchingAction& a : actions) {
            if (a.type == MatchingActionType::BreakShield) board.BreakBubbleShield(a.bubbleIndexInBoard);
            else if (board.pCurrentBoardDict().Contains(a.bubbleIndexInBoard)) board.RemoveBubble(a.bubbleIndexInBoard);
        }
        board.RecalculateBoardSize();
    }

    // Random turns: a few aim frames at random cells, then a shot that lands.
    void PlayTurns(std::mt19937& random, int turns, const std::string& level) {
        for (int turn = 0; turn < turns; ++turn) {
            const int frames = 1 + static_cast<int>(random() % 4);
            for (int frame = 0; frame < frames; ++frame) {
                const int cell = LandingCell(bounded.board, random);
                if (cell < 0) return;
                const unsigned roll = random() % 10;
                const Kind kind = roll < 7 ? Kind::Color : roll == 7 ? Kind::Bomb : roll == 8 ? Kind::Lightning : Kind::Rainbow;
                const auto color = static_cast<BubbleColor>(random() % 4);
                const std::string what = level + " turn " + std::to_string(turn) + " frame " + std::to_string(frame) +
                                         " cell " + std::to_string(cell);
                Evaluate(bounded.board, kind, color, cell, false);
                Evaluate(full.board, kind, color, cell, true);
                ExpectSame(bounded.board, full.board, what);
                if (frame + 1 == frames) {
                    Land(bounded.board, kind, color, cell);
                    Land(full.board, kind, color, cell);
                    ASSERT_EQ(bounded.board.pCurrentBoardDict().Keys(), full.board.pCurrentBoardDict().Keys()) << what;
                }
            }
        }
    }
};

TEST_F(BoardBoundedShotTest, RandomTurnsOnRandomBoardsUpToTheLargestGiveTheWholeBoardAnswers) {
    struct Size {
        int columns, rows;
        double density;
    };
    // Full boards keep hanging whole from turn to turn (the bounded path); boards with holes
    // start with loose groups (the whole-board path) until the turns have dropped them.
    const std::vector<Size> sizes = {{21, 30, 1.0},  {21, 30, 0.8},  {11, 12, 0.7},  {41, 60, 0.95},
                                     {21, 100, 1.0}, {21, 100, 0.9}, {41, 200, 1.0}, {41, 200, 0.85}};
    for (size_t k = 0; k < sizes.size(); ++k) {
        const Size& size = sizes[k];
        std::mt19937 random(static_cast<unsigned>(1000 + k));
        const std::string level = std::to_string(size.columns) + "x" + std::to_string(size.rows) + " density " +
                                  std::to_string(size.density) + " seed " + std::to_string(1000 + k);
        Load(RandomLevel(random, size.columns, size.rows, size.density));
        PlayTurns(random, size.rows >= 100 ? 25 : 40, level);
        if (HasFatalFailure()) return;
    }
}

// A pop that cuts a group off, aimed at again and again without landing: each copy puts back
// only what the previous aim took away. The cells put back take the freed slots, so the drops
// may come in another order from one aim to the next, but always in the whole-board order.
TEST_F(BoardBoundedShotTest, AimingAgainAndAgainAtTheSameCellPutsBackWhatEachAimTookAway) {
    // The blue cells hang only through the reds the shot pops.
    BoardData data;
    data.columns = Testing::COLUMNS;
    data.rows = 4;
    data.bubbles = {Cell(0, 0, BubbleColor::Red),  Cell(2, 0, BubbleColor::Green), Cell(1, 1, BubbleColor::Red),
                    Cell(0, 2, BubbleColor::Blue), Cell(1, 3, BubbleColor::Blue),  Cell(4, 0, BubbleColor::Green)};
    Load(data);
    const int shot = Testing::Idx(2, 2);
    auto sorted = [](const Board& board) {
        std::vector<std::pair<int, int>> steps;
        for (const MatchingAction& a : board.pMatchingActions())
            steps.emplace_back(static_cast<int>(a.type), a.bubbleIndexInBoard);
        std::sort(steps.begin(), steps.end());
        return steps;
    };
    using P = std::pair<int, int>;
    const auto pop = static_cast<int>(MatchingActionType::PopColorBubble);
    const auto drop = static_cast<int>(MatchingActionType::Drop);
    for (int aim = 0; aim < 4; ++aim) {
        Evaluate(bounded.board, Kind::Color, BubbleColor::Red, shot, false);
        Evaluate(full.board, Kind::Color, BubbleColor::Red, shot, true);
        EXPECT_EQ(sorted(bounded.board),
                  (std::vector<P>{{pop, 0}, {pop, Testing::Idx(1, 1)}, {pop, shot}, {drop, Testing::Idx(0, 2)},
                                  {drop, Testing::Idx(1, 3)}}))
            << "aim " << aim;
        ExpectSame(bounded.board, full.board, "aim " + std::to_string(aim));
        EXPECT_EQ(bounded.board.pCheckingBoardDict().Keys(), (std::vector<int>{2, 4})) << "aim " << aim;
    }
}

// The drop search stops at a cell hanging through its own row or the rows above when no removal
// reached that high. A cell that hangs only through a loop down below must not count: here the
// right arm of a U reaches row 1 but hangs through the U's bottom, which the shot pops, so the arm
// falls. With a pillar from row 0 touching the arm's top, the arm stays.
TEST_F(BoardBoundedShotTest, ACellHangingOnlyThroughALoopBelowFallsWhenTheLoopIsCut) {
    const BubbleColor g = BubbleColor::Green, b = BubbleColor::Blue, r = BubbleColor::Red;
    const std::vector<BoardData_Bubble> u = {
        Cell(0, 0, g), Cell(1, 1, b), Cell(0, 2, g), Cell(1, 3, b), Cell(0, 4, g),  // left arm from the roof
        Cell(1, 5, b), Cell(3, 5, r), Cell(5, 5, r), Cell(7, 5, b),                 // the bottom, two reds in it
        Cell(8, 4, g), Cell(7, 3, b), Cell(8, 2, g), Cell(7, 1, b)};                // right arm, up to row 1
    const std::vector<int> rightArm = {Testing::Idx(7, 5), Testing::Idx(8, 4), Testing::Idx(7, 3),
                                       Testing::Idx(8, 2), Testing::Idx(7, 1)};
    struct Case {
        const char* name;
        bool pillar;  // a cell of row 0 touching the arm's top
    };
    for (const Case& c : {Case{"U alone", false}, Case{"U with a pillar", true}}) {
        BoardData data;
        data.columns = Testing::COLUMNS;
        data.rows = 7;
        data.bubbles = u;
        if (c.pillar) data.bubbles.push_back(Cell(8, 0, g));
        Load(data);
        const int shot = Testing::Idx(4, 6);
        Evaluate(bounded.board, Kind::Color, r, shot, false);
        Evaluate(full.board, Kind::Color, r, shot, true);
        ExpectSame(bounded.board, full.board, c.name);
        std::vector<int> dropped;
        for (const MatchingAction& a : bounded.board.pMatchingActions())
            if (a.type == MatchingActionType::Drop) dropped.push_back(a.bubbleIndexInBoard);
        std::sort(dropped.begin(), dropped.end());
        std::vector<int> expected = c.pillar ? std::vector<int>{} : rightArm;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dropped, expected) << c.name;
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
