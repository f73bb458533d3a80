/*
 * Checks the printed names of the bubble enums, the helpers that say which values are valid, and
 * the matching of colours with half colours and snipers. The sweeps walk a range of plain integers
 * wider than the valid values and cast each one, so a helper that admits a number too many fails
 * as well as one that refuses a member.
 */
#include <gtest/gtest.h>

#include "level/BubbleEnums.h"
#include "level/BubbleUtilities.h"
#include "platform/log/Format.h"

namespace Tolva::Glimmer {
namespace {

using Platform::Format;

// None and Random are included although they are not board colours, so the loops over this list
// also check that they match nothing.
constexpr BubbleColor ALL_COLORS[] = {BubbleColor::None,  BubbleColor::Blue, BubbleColor::DarkBlue,
                                      BubbleColor::Green, BubbleColor::Yellow, BubbleColor::Red,
                                      BubbleColor::Violet, BubbleColor::Random};

TEST(BubbleEnums, FormatPrintsMemberNamesAndTheNumberOfAnythingElse) {
    EXPECT_EQ(Format("{0} {1} {2} {3} {4}", BubbleType::Sniper_Violet, BubbleColor::None, HalfColorType::DarkBlue,
                     ShieldType::DoubleChains, MatchingActionType::Drop),
              "Sniper_Violet None DarkBlue DoubleChains Drop");
    EXPECT_EQ(Format("{0}/{1}", static_cast<BubbleColor>(7), static_cast<ShieldType>(-3)), "7/-3");
}

TEST(BubbleEnums, ValidityHelpersAdmitExactlyTheirMembers) {
    int levelTypes = 0;
    // Counting over the range catches an extra value that the named checks below would miss, such
    // as a 5 in the gap between 3 and 10.
    for (int v = -5; v <= 40; ++v) levelTypes += IsLevelCellType(static_cast<BubbleType>(v)) ? 1 : 0;
    EXPECT_EQ(levelTypes, 10);
    EXPECT_TRUE(IsLevelCellType(BubbleType::BlackHole));
    EXPECT_TRUE(IsLevelCellType(BubbleType::Sniper_Violet));
    EXPECT_FALSE(IsLevelCellType(BubbleType::Lightning)) << "boosters belong to the cannon";
    EXPECT_FALSE(IsLevelCellType(static_cast<BubbleType>(4)));

    int shields = 0;
    for (int v = -5; v <= 40; ++v) shields += IsSupportedShield(static_cast<ShieldType>(v)) ? 1 : 0;
    EXPECT_EQ(shields, 6);
    // With the count at 6, accepting these six means that no other value from -5 to 40 is
    // accepted.
    for (ShieldType s : {ShieldType::None, ShieldType::Chains, ShieldType::DoubleChains, ShieldType::Slime,
                         ShieldType::Water, ShieldType::Ice})
        EXPECT_TRUE(IsSupportedShield(s)) << Format("{0}", s);

    EXPECT_FALSE(IsBoardColor(BubbleColor::None));
    EXPECT_FALSE(IsBoardColor(BubbleColor::Random));
    EXPECT_TRUE(IsBoardColor(BubbleColor::Blue));
    EXPECT_TRUE(IsBoardColor(BubbleColor::Violet));
    // None is valid here, since a bubble may have no half colour, while IsBoardColor refuses its
    // own None.
    EXPECT_TRUE(IsHalfColor(HalfColorType::None));
    EXPECT_FALSE(IsHalfColor(static_cast<HalfColorType>(7)));
}

TEST(BubbleUtilities, HalfColorConvertsToTheColorBelowItAndAnythingOutsideToNone) {
    // Half colours are numbered one above the bubble colours: half 6 gives colour 5 (Violet), and
    // 0 means none. For 7 the subtraction alone would give 6, so the expected None calls for a
    // range check.
    const struct {
        int half;
        BubbleColor expected;
    } cases[] = {
        {0, BubbleColor::None},   {1, BubbleColor::Blue}, {2, BubbleColor::DarkBlue}, {3, BubbleColor::Green},
        {4, BubbleColor::Yellow}, {5, BubbleColor::Red},  {6, BubbleColor::Violet},   {7, BubbleColor::None},
        {11, BubbleColor::None},  {-1, BubbleColor::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BubbleUtilities::ConvertHalfColorToBubbleColor(static_cast<HalfColorType>(c.half)), c.expected)
            << "half colour " << c.half;
}

TEST(BubbleUtilities, HalfColorMatchesOnlyItsOwnBoardColor) {
    for (BubbleColor color : ALL_COLORS) {
        for (int half = -1; half <= 12; ++half) {
            // The IsBoardColor condition is needed: BubbleColor::None is -1, and -1 + 1 = 0 would
            // otherwise pair it with HalfColorType::None.
            const bool expected = IsBoardColor(color) && half == static_cast<int>(color) + 1;
            EXPECT_EQ(BubbleUtilities::CompareBubbleColorWithHalfColor(color, static_cast<HalfColorType>(half)),
                      expected)
                << Format("{0} with half colour {1}", color, half);
        }
    }
}

TEST(BubbleUtilities, SniperMatchesOnlyTheShotOfItsColor) {
    const std::pair<BubbleColor, BubbleType> pairs[] = {
        {BubbleColor::Blue, BubbleType::Sniper_Blue},     {BubbleColor::DarkBlue, BubbleType::Sniper_DarkBlue},
        {BubbleColor::Green, BubbleType::Sniper_Green},   {BubbleColor::Yellow, BubbleType::Sniper_Yellow},
        {BubbleColor::Red, BubbleType::Sniper_Red},       {BubbleColor::Violet, BubbleType::Sniper_Violet},
    };
    int matches = 0;
    for (BubbleColor color : ALL_COLORS) {
        for (int type = -1; type <= 25; ++type) {
            const bool match =
                BubbleUtilities::CompareBubbleColorWithSniperType(color, static_cast<BubbleType>(type));
            if (!match) continue;
            ++matches;
            bool listed = false;
            for (const auto& [c, t] : pairs) listed = listed || (c == color && static_cast<int>(t) == type);
            EXPECT_TRUE(listed) << Format("{0} should not match {1}", color, static_cast<BubbleType>(type));
        }
    }
    // The loop tries each combination once and checks every match against six distinct pairs, so a
    // count of 6 means that none of the pairs is missing.
    EXPECT_EQ(matches, 6);
}

}  // namespace
}  // namespace Tolva::Glimmer
