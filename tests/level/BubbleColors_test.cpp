#include <gtest/gtest.h>

#include <set>
#include <string>

#include "level/BubbleColors.h"
#include "level/BubbleUtilities.h"

namespace Tolva::Glimmer {
namespace {

// What a new row must not repeat: every reader finds a colour by one of these.
TEST(BubbleColors, EveryRowHasItsOwnNameSpriteNameLetterAndSymbol) {
    std::set<std::string> names, spriteNames;
    std::set<char> letters;
    std::set<ColorSymbol> symbols;
    for (const BubbleColorRow& row : BUBBLE_COLORS) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_TRUE(spriteNames.insert(row.spriteName).second) << row.name;
        EXPECT_TRUE(letters.insert(row.letter).second) << row.name;
        EXPECT_TRUE(symbols.insert(row.symbol).second) << row.name;
        // The level text reads two characters a cell: a colour letter may not be a modifier or a
        // special cell's letter.
        EXPECT_EQ(std::string(".#=~%*MXOS ").find(row.letter), std::string::npos) << row.name;
    }
}

// The rows and the enums say the same: a row's name is its members' text, its half colour and
// its sniper lead back to it, and the helpers built on the table admit exactly the rows.
TEST(BubbleColors, RowsLeadBackToTheirColourFromEveryMember) {
    for (const BubbleColorRow& row : BUBBLE_COLORS) {
        EXPECT_EQ(ColorRowOf(row.color), &row);
        EXPECT_EQ(ColorRowOf(row.half), &row);
        EXPECT_EQ(SniperRowOf(row.sniper), &row);
        EXPECT_EQ(ToText(row.color), row.name);
        EXPECT_EQ(ToText(row.half), row.name);
        EXPECT_EQ(ToText(row.sniper), std::string("Sniper_") + row.name);
        EXPECT_EQ(BubbleColorNamed(row.name), row.color);
        EXPECT_EQ(BubbleUtilities::ConvertHalfColorToBubbleColor(row.half), row.color);
        EXPECT_TRUE(BubbleUtilities::CompareBubbleColorWithSniperType(row.color, row.sniper));
        EXPECT_TRUE(IsSniper(row.sniper));
    }
    for (BubbleColor none : {BubbleColor::None, BubbleColor::Random, static_cast<BubbleColor>(BUBBLE_COLOR_COUNT)})
        EXPECT_EQ(ColorRowOf(none), nullptr) << ToText(none);
    EXPECT_EQ(ColorRowOf(HalfColorType::None), nullptr);
    for (BubbleType other : {BubbleType::Color, BubbleType::BlackHole, BubbleType::Lightning,
                             static_cast<BubbleType>(static_cast<int>(BubbleType::Sniper_Blue) + BUBBLE_COLOR_COUNT)})
        EXPECT_FALSE(IsSniper(other)) << ToText(other);
    EXPECT_EQ(BubbleColorNamed("red"), std::nullopt) << "names are the members' own spelling";
    EXPECT_EQ(BubbleColorNamed("None"), std::nullopt);
    EXPECT_EQ(BubbleColorNames(", ", " or "), "Blue, DarkBlue, Green, Yellow, Red or Violet");
}

}  // namespace
}  // namespace Tolva::Glimmer
