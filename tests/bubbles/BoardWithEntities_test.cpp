/*
 * Runs a Board against pooled entities and checks that loading, winning, resetting and reloading
 * leave the right entities on the board and in the pools. LoadLevel returns a task that advances
 * as frames are run, so a test either pumps frames until it is done or interrupts it halfway. The
 * checks then follow a cell from its index to the ids the board keeps, and from those through the
 * spawner to the bubble and collider. Active pool counts show whether an entity was left behind.
 */
#include <gtest/gtest.h>

#include "bubbles/support/EntityScene.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

BoardData_Bubble Cell(int x, int y, BubbleType type, BubbleColor color = BubbleColor::None,
                      HalfColorType half = HalfColorType::None, ShieldType shield = ShieldType::None) {
    return BoardData_Bubble{x, y, type, color, half, shield};
}

class BoardWithEntities : public Testing::EntityScene {
protected:
    // The base fixture is constructed before this member, so its view and spawner already exist
    // when the board takes them.
    Board board{view, spawner()};

    // Runs one frame at a time and stops as soon as the task is done, with 200 frames as the limit
    // so that a stuck load cannot hang the test. Result() rethrows what the load threw, which
    // makes a failed build fail the test here.
    void Load(const BoardData& data) {
        auto task = board.LoadLevel(data);
        for (int i = 0; i < 200 && !task.pIsDone(); ++i) Frames(1);
        task.Result();
    }
};

TEST_F(BoardWithEntities, ALevelIsFilledWithTheRightKindsOverlaysPositionsAndOrders) {
    // With the container away from the origin, a mix-up of local and world positions shows in the
    // position checks below.
    containerObject.transform().SetPosition({0, 3, 0});
    BoardData data;
    data.rows = 4;
    // Row 0: twelve colour bubbles (more than the colour pool holds at first), one with each half colour.
    const BubbleColor colors[] = {BubbleColor::Blue, BubbleColor::DarkBlue, BubbleColor::Green,
                                  BubbleColor::Yellow, BubbleColor::Red, BubbleColor::Violet};
    // Adds eleven bubbles on the even columns 0 to 20; the twelfth plain one is the single cell in
    // row 3. The half colour formula gives the values 2, 3, 4, 5, 6 and 1 for i = 0 to 5, so six
    // different ones are used and none repeats, and the other five bubbles get None.
    for (int i = 0; i < 11; ++i)
        data.bubbles.push_back(Cell(2 * i, 0, BubbleType::Color, colors[i % 6],
                                    i < 6 ? static_cast<HalfColorType>(((i + 1) % 6) + 1) : HalfColorType::None));
    // Row 1: the five shields, metal, diamond, black hole.
    const ShieldType shields[] = {ShieldType::Chains, ShieldType::DoubleChains, ShieldType::Slime, ShieldType::Water,
                                  ShieldType::Ice};
    // Odd rows use the odd columns, here 1, 3, 5, 7 and 9, since neighbouring rows are shifted by
    // one column.
    for (int i = 0; i < 5; ++i)
        data.bubbles.push_back(Cell(1 + 2 * i, 1, BubbleType::Color, BubbleColor::Green, HalfColorType::None, shields[i]));
    data.bubbles.push_back(Cell(11, 1, BubbleType::Metal));
    data.bubbles.push_back(Cell(13, 1, BubbleType::Diamond));
    data.bubbles.push_back(Cell(15, 1, BubbleType::BlackHole));
    // Row 2: the six snipers; row 3: one more colour bubble.
    for (int i = 0; i < 6; ++i)
        data.bubbles.push_back(Cell(2 * i, 2, static_cast<BubbleType>(int(BubbleType::Sniper_Blue) + i)));
    data.bubbles.push_back(Cell(1, 3, BubbleType::Color, BubbleColor::Red));
    Load(data);

    // The level has 11 + 8 + 6 + 1 = 26 cells, and each needs one bubble and one collider.
    ASSERT_EQ(board.pLeftBubbleAmount(), static_cast<int>(data.bubbles.size()));
    EXPECT_EQ(spawner().pBubbleCount(), data.bubbles.size());
    EXPECT_EQ(spawner().pColliderCount(), data.bubbles.size());
    // Row 0 gives 11 colour bubbles, the shielded cells 5 and row 3 one more, which makes 17
    // against an initial pool of 10.
    EXPECT_EQ(PoolOf<BubbleColorFacade>().pTotalCount(), 17u) << "the colour pool grew";
    EXPECT_EQ(PoolOf<BubbleCollider>().pTotalCount(), data.bubbles.size());
    const BubbleSettings& settings = container.Resolve<BubbleSettings>();
    const ShieldSettings& shieldSettings = container.Resolve<ShieldSettings>();
    const HalfColorSettings& halfSettings = container.Resolve<HalfColorSettings>();

    for (const BoardData_Bubble& cell : data.bubbles) {
        // Cells are numbered row by row. With 21 columns, the cell at column 1 of row 3 has index
        // 1 + 3 * 21 = 64.
        int index = cell.x + cell.y * data.columns;
        SCOPED_TRACE(testing::Message() << "cell (" << cell.x << "," << cell.y << ") " << ToText(cell.bubbleType));
        BubbleFacade* bubble = spawner().TryGetBubble(board.GetBubbleId(index));
        BubbleCollider* collider = spawner().TryGetCollider(board.GetColliderId(index));
        ASSERT_NE(bubble, nullptr);
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(bubble->pBubbleType(), cell.bubbleType);
        EXPECT_EQ(bubble->pBubbleColor(), cell.bubbleColor);
        EXPECT_EQ(bubble->pIndexInBoard(), index);
        EXPECT_EQ(collider->pIndexInBoard(), index);
        EXPECT_EQ(bubble->pView().pRenderer().GetSprite(), settings.GetBubbleByType(cell.bubbleType, cell.bubbleColor)->icon);
        Vec3 where = board.GetWorldPosition(cell.x, cell.y);
        EXPECT_NEAR(bubble->pTransform().GetPosition().y, where.y, 1e-5);
        EXPECT_NEAR(bubble->pTransform().GetPosition().x, where.x, 1e-5);
        EXPECT_EQ(bubble->pTransform().pParent(), &containerObject.transform());
        EXPECT_EQ(collider->pTransform().GetPosition(), bubble->pTransform().GetPosition());
        EXPECT_TRUE(bubble->pView().pIsColliderEnabled());
        EXPECT_TRUE(collider->pEnableCollider());
        // The range test relies on the sniper types being consecutive in the enum, as does the
        // loop that filled row 2. Snipers are drawn 5 above the order they are given, so 50
        // becomes 55.
        bool sniper = cell.bubbleType >= BubbleType::Sniper_Blue && cell.bubbleType <= BubbleType::Sniper_Violet;
        EXPECT_EQ(bubble->pView().pRenderer().GetSortingOrder(), sniper ? 55 : 50);
        if (cell.halfColorType != HalfColorType::None) {
            ASSERT_NE(bubble->pHalfColorFacade(), nullptr);
            EXPECT_EQ(bubble->pHalfColorFacade()->pRenderer().GetSprite(),
                      halfSettings.GetHalfColorByType(cell.halfColorType)->icon);
            // The half colour is drawn one above its bubble and the shield two above, so a shield
            // covers the half colour as well.
            EXPECT_EQ(bubble->pHalfColorFacade()->pRenderer().GetSortingOrder(), 51);
            EXPECT_EQ(bubble->pHalfColorFacade()->pTransform().GetPosition(), bubble->pTransform().GetPosition());
        } else {
            EXPECT_EQ(bubble->pHalfColorFacade(), nullptr);
        }
        if (cell.shieldType != ShieldType::None) {
            ASSERT_NE(bubble->pShieldFacade(), nullptr);
            EXPECT_EQ(bubble->pShieldFacade()->pShieldType(), cell.shieldType);
            EXPECT_EQ(bubble->pShieldFacade()->pRenderer().GetSprite(),
                      shieldSettings.GetShieldByType(cell.shieldType)->icon);
            EXPECT_EQ(bubble->pShieldFacade()->pRenderer().GetSortingOrder(), 52);
        } else {
            EXPECT_EQ(bubble->pShieldFacade(), nullptr);
        }
    }

    // Reset gives everything back; the next level numbers from 0 again.
    board.Reset();
    // The spawner's Reset restarts both id sequences. The first cell of the data is index 0, so
    // after the second load its bubble and its collider must both have id 0.
    spawner().Reset();
    EXPECT_EQ(PoolOf<BubbleColorFacade>().pActiveCount(), 0u);
    EXPECT_EQ(PoolOf<BubbleHalfColorFacade>().pActiveCount(), 0u);
    EXPECT_EQ(PoolOf<BubbleCollider>().pActiveCount(), 0u);
    Load(data);
    EXPECT_EQ(board.GetBubbleId(0), 0);
    EXPECT_EQ(board.GetColliderId(0), 0);
}

TEST_F(BoardWithEntities, AWinDropsEveryBubbleAndTheyAllComeBackToTheirPools) {
    matching.droppingGroundPositionY = -8;
    BoardData data;
    data.rows = 2;
    for (int i = 0; i < 8; ++i) data.bubbles.push_back(Cell(2 * i, 0, BubbleType::Color, BubbleColor::Blue));
    data.bubbles.push_back(Cell(1, 1, BubbleType::Sniper_Red));
    Load(data);
    board.DropAllBubbles();
    EXPECT_EQ(board.pLeftBubbleAmount(), 0);
    // The colliders are released at once, while the bubbles stay active in their pools until their
    // fall is over. That is why the board is already empty when eight colour bubbles still count
    // as active.
    EXPECT_EQ(spawner().pColliderCount(), 0u);
    EXPECT_EQ(PoolOf<BubbleColorFacade>().pActiveCount(), 8u) << "falling";
    // Gives the falls time to end. Nothing despawns the bubbles from here, so the zero counts show
    // that they went back by themselves and that the spawner forgot their ids.
    Frames(600);
    EXPECT_EQ(PoolOf<BubbleColorFacade>().pActiveCount(), 0u);
    EXPECT_EQ(PoolOf<BubbleSniperFacade>().pActiveCount(), 0u);
    EXPECT_EQ(spawner().pBubbleCount(), 0u);
}

// A 21-column level of two full rows: blue on top, green under it (21 cells, five frames to build).
BoardData TwoRows() {
    BoardData data;
    data.rows = 2;
    // Columns 0 to 20 give 11 blue cells and columns 1 to 19 give 10 green ones, 21 in total.
    for (int c = 0; c < 21; c += 2) data.bubbles.push_back(Cell(c, 0, BubbleType::Color, BubbleColor::Blue));
    for (int c = 1; c < 21; c += 2) data.bubbles.push_back(Cell(c, 1, BubbleType::Color, BubbleColor::Green));
    return data;
}

// A 7-column level of three red cells in row 0.
BoardData ThreeRed() {
    BoardData data;
    data.columns = 7;
    data.rows = 1;
    for (int c : {0, 2, 4}) data.bubbles.push_back(Cell(c, 0, BubbleType::Color, BubbleColor::Red));
    return data;
}

// True only for a finished task whose result throws the cancellation. Result() is not asked for
// while the task is still running, a normal end gives false, and another exception passes through
// and fails the calling test.
bool EndedCancelled(Task<void>& task) {
    if (!task.pIsDone()) return false;
    try {
        task.Result();
    } catch (const OperationCanceledException&) {
        return true;
    }
    return false;
}

TEST_F(BoardWithEntities, ResetLeavesNothingOfTheOldLevel) {
    Load(TwoRows());
    // Index 2 + 2 * 21 = 44 is column 2 of row 2, the empty cell just below the greens at columns
    // 1 and 3. A green shot landing there gives the board matching and waving state to clear.
    board.CalculatePoppingBubblesAfterShooting(-1, -1, BubbleType::Color, BubbleColor::Green, 2 + 2 * 21);
    board.CalculateWavingBubbles(2 + 2 * 21);
    // Without these two checks, the emptiness checks after Reset could pass on state that was
    // never filled.
    ASSERT_FALSE(board.pMatchingActions().empty());
    ASSERT_FALSE(board.pWavingBubbleDictionary().Empty());

    board.Reset();
    EXPECT_EQ(board.pLeftBubbleAmount(), 0);
    EXPECT_TRUE(board.pCheckingBoardDict().Empty());
    EXPECT_EQ(board.pCurrentBoardRows(), 0);
    EXPECT_EQ(board.pCheckingBoardRows(), 0);
    EXPECT_TRUE(board.pColorsInBoard().empty());
    EXPECT_TRUE(board.pMatchingActions().empty());
    EXPECT_TRUE(board.pWavingBubbleDictionary().Empty());
    EXPECT_TRUE(board.pData().bubbles.empty());
    EXPECT_EQ(PoolOf<BubbleColorFacade>().pActiveCount(), 0u);
    EXPECT_EQ(PoolOf<BubbleCollider>().pActiveCount(), 0u);

    // A reset in the middle of a load stops it where it stands.
    auto loading = board.LoadLevel(TwoRows());
    // The level takes several frames to build, so after one frame the load is still under way.
    Frames(1);
    ASSERT_FALSE(loading.pIsDone());
    board.Reset();
    // These frames give the stopped load the chance to go on. If it did, cells would appear on the
    // board again and the count below would not be 0.
    Frames(10);
    EXPECT_TRUE(EndedCancelled(loading));
    EXPECT_EQ(board.pLeftBubbleAmount(), 0);
    EXPECT_EQ(PoolOf<BubbleColorFacade>().pActiveCount(), 0u);
}

TEST_F(BoardWithEntities, ASecondLoadStopsTheFirstAndReplacesWhatItBuilt) {
    auto first = board.LoadLevel(TwoRows());
    Frames(2);
    ASSERT_FALSE(first.pIsDone());
    ASSERT_GT(board.pLeftBubbleAmount(), 0) << "half built";
    // Starts while the first load is half built, and uses 7 columns instead of 21, so leftovers
    // would show as a wrong grid, colour or cell count.
    auto second = board.LoadLevel(ThreeRed());
    for (int i = 0; i < 20 && !second.pIsDone(); ++i) Frames(1);
    second.Result();
    // The first task notices that it was stopped when it is next resumed, so it gets some frames
    // before its end is checked.
    Frames(10);
    EXPECT_TRUE(EndedCancelled(first)) << "the first load ends at its next frame";

    // Only the second level is on the board, on its own grid, with one entity and collider per cell.
    EXPECT_EQ(board.pColumns(), 7);
    EXPECT_EQ(board.pCurrentBoardRows(), 1);
    EXPECT_EQ(board.pColorsInBoard(), std::vector<BubbleColor>{BubbleColor::Red});
    ASSERT_EQ(board.pLeftBubbleAmount(), 3);
    // The three red cells are in row 0, so their indices equal their columns.
    for (int index : {0, 2, 4}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(board.pCurrentBoardDict().Contains(index));
        ASSERT_TRUE(board.pCheckingBoardDict().Contains(index));
        BubbleFacade* bubble = spawner().TryGetBubble(board.GetBubbleId(index));
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->pBubbleColor(), BubbleColor::Red);
        EXPECT_LT((bubble->pTransform().GetPosition() - board.GetWorldPosition(index)).Length(), 1e-5f);
    }
    // Three active entities in each pool means that neither the half-built first level nor its
    // late end left one out.
    EXPECT_EQ(PoolOf<BubbleColorFacade>().pActiveCount(), 3u) << "what the first load built went back";
    EXPECT_EQ(PoolOf<BubbleCollider>().pActiveCount(), 3u);
    EXPECT_EQ(spawner().pBubbleCount(), 3u);
}

TEST_F(BoardWithEntities, AnUnsupportedCellStopsTheBuild) {
    BoardData data;
    data.rows = 1;
    // The first cell is valid and the second is a booster type, which cannot be a level cell, so
    // the failure comes during the build and not before it.
    data.bubbles = {Cell(0, 0, BubbleType::Color, BubbleColor::Red), Cell(2, 0, BubbleType::Bomb)};
    auto task = board.LoadLevel(data);
    Frames(3);
    ASSERT_TRUE(task.pIsDone());
    try {
        task.Result();
        // Reached when nothing was thrown. FAIL records the failure and returns from the test, so
        // the catch below does not see it.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unsupported bubble type: Bomb");
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
