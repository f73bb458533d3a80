// The board's core alone: this program links the core and the level reader, and no scene type.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "boardcore/BoardCore.h"

namespace Tolva::Glimmer {
namespace {

using T = MatchingActionType;

// A parse error is recorded as a failure with its message, and an empty level is returned, so the
// caller goes on to its own checks without reading a value that is not there.
BoardData Level(const std::string& text) {
    Platform::Result<BoardData> level = ParseBoardDataText(text, "core test");
    EXPECT_TRUE(level) << level.ErrorMessage();
    return level ? level.Value() : BoardData{};
}

// Three columns of colours in row 0, a lone blue below; water on the left.
const char* const SMALL = R"({"columns": 21, "rows": 2, "bubbleQuantity": 10, "goals": [10, 20, 30], "colorInQueue": [2],
    "bubbles": [
    {"x": 0, "y": 0, "bubbleType": 0, "bubbleColor": 1, "shieldType": 33, "halfColorType": 0},
    {"x": 2, "y": 0, "bubbleType": 0, "bubbleColor": 1, "shieldType": 0, "halfColorType": 0},
    {"x": 4, "y": 0, "bubbleType": 0, "bubbleColor": 2, "shieldType": 0, "halfColorType": 0},
    {"x": 3, "y": 1, "bubbleType": 0, "bubbleColor": 2, "shieldType": 0, "halfColorType": 0},
    {"x": 7, "y": 1, "bubbleType": 0, "bubbleColor": 3, "shieldType": 0, "halfColorType": 0}]})";

// Follows one level from text to a worked-out turn. Five cells give ten ids, and bubble ids and
// collider ids share one set, so an id used for both kinds would be caught too.
TEST(BoardCoreTest, ALevelLoadsWithDistinctIdsAndPlaysAMatchWithoutAScene) {
    BoardCore core;
    core.LoadLevelCells(Level(SMALL));
    ASSERT_EQ(core.pLeftBubbleAmount(), 5);
    std::set<int64_t> ids;
    for (auto [index, cell] : core.pCurrentBoardDict()) {
        EXPECT_TRUE(ids.insert(cell.bubbleId).second) << index;
        EXPECT_TRUE(ids.insert(cell.colliderId).second) << index;
    }
    EXPECT_EQ(core.pColorsInBoard().size(), 3u);

    // A colour 2 shot under (4,0) and (3,1) pops all three; the lone (7,1) no longer hangs.
    const int shot = 5 + 21;
    core.CalculatePoppingBubblesAfterShooting(900, 901, BubbleType::Color, static_cast<BubbleColor>(2), shot);
    core.CalculateDroppableBubblesAfterShooting();
    // A multiset ignores the order of the actions but still notices one that is listed twice.
    std::multiset<std::pair<T, int>> got;
    for (const MatchingAction& a : core.pMatchingActions()) got.insert({a.type, a.bubbleIndexInBoard});
    const std::multiset<std::pair<T, int>> want = {
        {T::PopColorBubble, shot}, {T::PopColorBubble, 4}, {T::PopColorBubble, 3 + 21}, {T::Drop, 7 + 21}};
    EXPECT_EQ(got, want);
    // The current board is untouched until the turn is played.
    EXPECT_EQ(core.pLeftBubbleAmount(), 5);
}

// Unlike an evaluated shot, a spread goes straight to the current board. The water at (0,0) has
// one occupied neighbour, (2,0), so one change is expected.
TEST(BoardCoreTest, SpreadingChangesTheCurrentBoardAndListsTheChange) {
    BoardCore core;
    core.LoadLevelCells(Level(SMALL));
    ASSERT_TRUE(core.CheckAndSpread());
    ASSERT_EQ(core.pSpreadChanges().size(), 1u);
    const ShieldChange change = core.pSpreadChanges()[0];
    EXPECT_EQ(change.from, ShieldType::None);
    EXPECT_EQ(change.to, ShieldType::Water);
    // Reads the cell that the change names, so the list and the board have to agree.
    EXPECT_EQ(core.pCurrentBoardDict().TryGet(change.cell)->shieldType, ShieldType::Water);
}

TEST(BoardCoreTest, ACellTwiceInTheLevelIsRefusedAndWorldPositionsFollowTheOffset) {
    BoardData data = Level(SMALL);
    // Guards the index below in case the level did not parse.
    ASSERT_FALSE(data.bubbles.empty());
    // Repeats the second bubble, (2,0), so that two entries claim one cell.
    data.bubbles.push_back(data.bubbles[1]);
    BoardCore core;
    EXPECT_THROW(core.LoadLevelCells(data), BoardError);

    // Has to be read before the offset is set, as the later positions are compared with it.
    const Platform::Vec3 before = core.GetWorldPosition(2, 0);
    core.SetWorldOffset({0, -3, 0});
    EXPECT_FLOAT_EQ(core.GetWorldPosition(2, 0).y, before.y - 3);
    EXPECT_FLOAT_EQ(core.GetWorldPosition(2, 0).x, before.x);
}

}  // namespace
}  // namespace Tolva::Glimmer
