// The running score: fixed points per board action, what the header is told after each, and
// the stars it is worth.
#include <gtest/gtest.h>

#include <vector>

#include "contracts/HeaderSignals.h"
#include "ingame/ScoreController.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// Records what the controller sends. Both handlers also write to order, because two separate lists
// could not show which signal came first.
class Score : public ::testing::Test {
protected:
    Score() {
        bus.Subscribe<Header_ScoreUpdated>([this](const Header_ScoreUpdated& s) {
            updates.push_back(s);
            order.push_back("score");
        });
        bus.Subscribe<Header_GoalScoresUpdated>([this](const Header_GoalScoresUpdated& s) {
            goals.push_back(s.goals);
            order.push_back("goals");
        });
    }
    // The controller is built on this bus, so the bus is declared first and destroyed after it.
    SignalBus bus;
    ScoreController score{bus};
    std::vector<Header_ScoreUpdated> updates;
    std::vector<std::vector<int>> goals;
    std::vector<std::string> order;
};

// The score is checked as a running total over all the actions, so a wrong value also upsets each
// case after it. The total goes 30, 30, 30, 130 and so on up to 580.
TEST_F(Score, EveryActionAddsItsPointsAndTellsTheHeaderWithoutForcing) {
    struct Case {
        MatchingActionType type;
        int points;
    };
    const Case cases[] = {
        {MatchingActionType::PopColorBubble, 30}, {MatchingActionType::PopByBlackHole, 0},
        {MatchingActionType::PopBySniper, 0},     {MatchingActionType::PopBomb, 100},
        {MatchingActionType::PopByBomb, 30},      {MatchingActionType::PopLightning, 100},
        {MatchingActionType::PopByLightning, 30}, {MatchingActionType::PopRainbow, 100},
        {MatchingActionType::PopByRainbow, 30},   {MatchingActionType::PopByFireball, 30},
        {MatchingActionType::BreakShield, 30},    {MatchingActionType::Drop, 100},
    };
    score.LoadGoalScores({1000, 2000, 3000});
    // Drops the forced zero sent by the load, which would otherwise spoil the count of one update
    // per action.
    updates.clear();
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(ToText(c.type));
        expected += c.points;
        score.AddScoreByAction(c.type);
        ASSERT_FALSE(updates.empty());
        EXPECT_EQ(updates.back().score, expected);
        EXPECT_FALSE(updates.back().forceUpdate);
        EXPECT_EQ(score.pCurrentScore(), expected);
    }
    EXPECT_EQ(updates.size(), std::size(cases)) << "one update per action";
}

// The header is told after an action worth 0 as well, with the unchanged total of 30.
TEST_F(Score, AShotSwallowedByABlackHoleScoresNothingButStillUpdatesTheHeader) {
    score.LoadGoalScores({1000, 2000, 3000});
    score.AddScoreByAction(MatchingActionType::PopColorBubble);
    updates.clear();
    score.AddScoreByAction(MatchingActionType::PopByBlackHole);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].score, 30);
    EXPECT_FALSE(updates[0].forceUpdate);
}

TEST_F(Score, ALevelLoadShowsTheGoalsThenAForcedZeroAndStartsTheScoreAgain) {
    score.LoadGoalScores({500, 1000, 1500});
    score.AddScoreByAction(MatchingActionType::Drop);
    // Leaves only the second load in the record. goals is not cleared, which is why its last entry
    // is the one compared below.
    order.clear();
    updates.clear();
    score.LoadGoalScores({1000, 2000, 3000});  // a replay loads again
    // The header places its bar and stars by the goals, so they have to arrive before the zero
    // that is shown on them.
    EXPECT_EQ(order, (std::vector<std::string>{"goals", "score"}));
    EXPECT_EQ(goals.back(), (std::vector<int>{1000, 2000, 3000}));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].score, 0);
    EXPECT_TRUE(updates[0].forceUpdate);
    EXPECT_EQ(score.pCurrentScore(), 0);
    EXPECT_EQ(score.pGoals(), (std::vector<int>{1000, 2000, 3000}));
}

TEST_F(Score, EachBubbleThrownOutAfterAWinIsWorthAHundred) {
    score.LoadGoalScores({1000, 2000, 3000});
    score.AddScoreByAction(MatchingActionType::PopColorBubble);
    score.AddScoreByClearingBoard();
    score.AddScoreByClearingBoard();
    // 30 for the bubble and 100 for each of the two thrown out.
    EXPECT_EQ(score.pCurrentScore(), 230);
    EXPECT_EQ(updates.back().score, 230);
    EXPECT_FALSE(updates.back().forceUpdate);
}

TEST_F(Score, TheStarsAreTheGoalsNotAboveTheScore) {
    score.LoadGoalScores({1000, 2000, 3000});
    struct Case {
        int drops;  // 100 points each
        int stars;
    };
    // Carries over between the cases, so each adds only the missing drops: going from 9 to 10
    // takes one more and lands exactly on 1000, which already earns the star.
    int done = 0;
    // Each star is tried at its exact goal, and 45 drops, 4500 points, show that the count stops
    // at the three goals there are.
    for (const Case c : {Case{0, 0}, Case{9, 0}, Case{10, 1}, Case{19, 1}, Case{20, 2}, Case{30, 3}, Case{45, 3}}) {
        for (; done < c.drops; ++done) score.AddScoreByAction(MatchingActionType::Drop);
        EXPECT_EQ(score.GetGoalAmountReached(), c.stars) << "score " << score.pCurrentScore();
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
