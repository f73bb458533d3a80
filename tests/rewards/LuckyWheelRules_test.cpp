// The lucky wheel's rules without a scene: the chance draw, the draws of a spin and where it
// stops, the easings, the piece of an angle (and the line for an angle no piece has), and what
// each kind of piece gives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "rewards/LuckyWheelRules.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// Checks the wheel's rules as plain functions on fixed tables and seeded draws. A spin begins with
// a draw that picks a piece by its chance threshold; Draw adds turns and an easing and works out
// the final angle, the resting angle and the piece awarded there. The tests take these steps
// singly and then together, so a drawn piece and an awarded piece can be compared. WithChances
// copies the default pieces and replaces nothing but their chances, which lets a test choose its
// thresholds.
LuckyWheelPieces WithChances(const std::array<int, 8>& chances) {
    LuckyWheelPieces pieces = DEFAULT_LUCKY_WHEEL_PIECES;
    for (size_t i = 0; i < pieces.size(); ++i) pieces[i].rewardChance = chances[i];
    return pieces;
}

TEST(LuckyWheelRules, TheChancesAreAscendingThresholdsAndTheFirstOneAtOrAboveTheDrawWins) {
    const LuckyWheelPieces pieces = WithChances({10, 30, 50, 70, 85, 95, 100, 100});
    struct Case {
        int draw, piece;
    };
    // For a draw of 60 the thresholds 10, 30 and 50 are too low and 70 is the first to reach it,
    // so piece 3 wins. A threshold includes its own value: 10 still gives piece 0 and 11 gives
    // piece 1. Pieces 6 and 7 share 100, so the earlier one wins and 7 cannot.
    for (const Case c : {Case{60, 3}, Case{0, 0}, Case{10, 0}, Case{11, 1}, Case{30, 1}, Case{31, 2}, Case{86, 5},
                         Case{96, 6}, Case{99, 6}})
        EXPECT_EQ(LuckyWheelRules::ChancePiece(pieces, c.draw), c.piece) << "draw " << c.draw;
    // No threshold reaches the draw: piece 0.
    EXPECT_EQ(LuckyWheelRules::ChancePiece(WithChances({1, 2, 3, 4, 5, 6, 7, 8}), 50), 0);
}

TEST(LuckyWheelRules, WithTheDefaultAnglesEverySeedAwardsTheDrawnPieceAfterFiveToEightClockwiseTurns) {
    std::array<int, 8> won{};
    std::array<int, 3> easings{};
    std::array<int, 8> turns{};
    for (uint64_t seed = 1; seed <= 1000; ++seed) {
        Random random(seed);
        const LuckyWheelSpinPlan plan =
            LuckyWheelRules::Draw(random, false, DEFAULT_LUCKY_WHEEL_PIECES, LuckyWheelRules::DEFAULT_SECTOR_ANGLES);
        // The award is read back from the angle where the wheel rests, so equality here means that
        // angles and pieces agree.
        ASSERT_EQ(plan.awardedIndex, plan.index) << "seed " << seed;
        ASSERT_EQ(plan.finalAngle,
                  LuckyWheelRules::DEFAULT_SECTOR_ANGLES[static_cast<size_t>(plan.index)] - 360.0f * plan.turns);
        // From a resting angle in (-360, 0], five to eight turns clockwise.
        ASSERT_LT(plan.finalAngle, -360.0f * 5 + 1) << "seed " << seed;
        // Seven full turns from just above -360 end just above -2880, which is -360 * 8.
        ASSERT_GE(plan.finalAngle, -360.0f * 8) << "seed " << seed;
        ASSERT_GT(plan.stopAngle, -360.0f - 0.5f);
        ASSERT_LE(plan.stopAngle, 0.0f);
        ++won[static_cast<size_t>(plan.index)];
        ++easings[static_cast<size_t>(plan.easing)];
        ++turns[static_cast<size_t>(plan.turns)];
    }
    // An even spread of 1000 spins gives 125 per piece and about 333 per easing or turn count; the
    // bounds sit well below that, and fixed seeds make the counts repeat.
    for (int n : won) EXPECT_GT(n, 80);
    for (int n : easings) EXPECT_GT(n, 250);
    for (int k : {5, 6, 7}) EXPECT_GT(turns[static_cast<size_t>(k)], 250) << k << " turns";
}

TEST(LuckyWheelRules, BothEasingsRunFromNoTurnToTheWholeTurnAndNeverBack) {
    for (int easing : {0, 1, 2}) {
        EXPECT_FLOAT_EQ(LuckyWheelRules::EasedFraction(easing, 0), 0) << easing;
        EXPECT_FLOAT_EQ(LuckyWheelRules::EasedFraction(easing, 1), 1) << easing;
        float last = 0;
        for (int i = 1; i <= 100; ++i) {
            const float f = LuckyWheelRules::EasedFraction(easing, static_cast<float>(i) / 100);
            EXPECT_GE(f, last) << easing << " at " << i;
            last = f;
        }
    }
    // Out-quad starts fast; the smoother step starts and ends slowly.
    EXPECT_FLOAT_EQ(LuckyWheelRules::EasedFraction(0, 0.25f), 1 - 0.75f * 0.75f);
    // The smoother step is 6t^5 - 15t^4 + 10t^3; at 0.25 that is 0.005859375 - 0.05859375 +
    // 0.15625.
    EXPECT_FLOAT_EQ(LuckyWheelRules::EasedFraction(1, 0.25f), 0.103515625f);
    // Out-quad would give 0.75 at the midpoint, so easing 2 is not that curve.
    EXPECT_FLOAT_EQ(LuckyWheelRules::EasedFraction(2, 0.5f), 0.5f);
}

TEST(LuckyWheelRules, EachRestingAngleNamesItsPieceAndAnyOtherAwardsPieceZeroWithALine) {
    struct Case {
        float angle;
        int piece;
    };
    // 0 and -360 are the same resting place and both name piece 6. A fraction of a degree is
    // forgiven, as with -90.7, but the whole degree of -91 below is not.
    for (const Case c : {Case{-90, 0}, Case{-135, 1}, Case{-180, 2}, Case{-225, 3}, Case{-270, 4}, Case{-315, 5},
                         Case{0, 6}, Case{-360, 6}, Case{-45, 7}, Case{-90.7f, 0}, Case{-0.4f, 6}})
        EXPECT_EQ(LuckyWheelRules::PieceAtAngle(c.angle), c.piece) << c.angle;
    ScopedLogCapture log;
    // NaN and 1e30 have no int value, and converting them would be undefined in C++, so they must
    // be turned away like any other unknown angle.
    for (float angle : {-100.0f, 90.0f, -91.0f, 45.0f, std::nanf(""), 1e30f}) {
        // Without this, the line logged for the previous angle would satisfy the check.
        log->Clear();
        EXPECT_FALSE(LuckyWheelRules::PieceAtAngle(angle).has_value()) << angle;
        EXPECT_EQ(LuckyWheelRules::AwardIndex(angle), 0) << angle;
        EXPECT_TRUE(log->Contains("There is no reward for this angle, please check angles", LogLevel::Error)) << angle;
    }
}

TEST(LuckyWheelRules, ACustomAngleNoPieceHasGivesPieceZero) {
    LuckyWheelAngles angles = LuckyWheelRules::DEFAULT_SECTOR_ANGLES;
    angles[4] = -100;
    bool sawPieceFour = false;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        Random random(seed);
        const LuckyWheelSpinPlan plan = LuckyWheelRules::Draw(random, false, DEFAULT_LUCKY_WHEEL_PIECES, angles);
        if (plan.index != 4) continue;
        sawPieceFour = true;
        EXPECT_EQ(plan.stopAngle, -100.0f);
        EXPECT_EQ(plan.awardedIndex, 0);
    }
    // The loop skips spins that did not draw piece 4; this makes sure that at least one was really
    // checked.
    EXPECT_TRUE(sawPieceFour);
}

TEST(LuckyWheelRules, ACoinPieceGivesCoinsABoosterPieceOneEntryAndNoneNothing) {
    struct Case {
        LuckyWheelReward category;
        int coins;
        std::vector<BubbleType> boosters;
    };
    const std::vector<Case> cases{
        {LuckyWheelReward::Coin, 40, {}},
        {LuckyWheelReward::BoosterBomb, 0, {BubbleType::Bomb}},
        {LuckyWheelReward::BoosterFireball, 0, {BubbleType::Fireball}},
        {LuckyWheelReward::BoosterRainbow, 0, {BubbleType::Rainbow}},
        {LuckyWheelReward::BoosterLightning, 0, {BubbleType::Lightning}},
        {LuckyWheelReward::None, 0, {}},
    };
    for (const Case& c : cases) {
        // The 40 must come back as the amount, in coins or in one booster entry.
        const GUIRewarding_Showing reward = LuckyWheelRules::RewardOf({c.category, 40, 50});
        EXPECT_EQ(reward.coinAmount, c.coins) << static_cast<int>(c.category);
        ASSERT_EQ(reward.boosterRewards.size(), c.boosters.size()) << static_cast<int>(c.category);
        for (size_t i = 0; i < c.boosters.size(); ++i) {
            EXPECT_EQ(reward.boosterRewards[i].booster, c.boosters[i]);
            EXPECT_EQ(reward.boosterRewards[i].amount, 40);
        }
        EXPECT_FALSE(reward.alreadyStored);
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
