#pragma once
// The one table of the bubble colours: everything that differs from one colour to the next, one
// row per colour in BubbleColor order. Every folder reads its colours from here: the names in
// logs and on the tools' command lines, the sprites' names and looks, the effects' tints, the
// snipers, the level text's letters and the colour-blind symbols. A new colour is one row here
// (and its members in the enums of BubbleEnums.h, whose numbers level files store).
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "level/BubbleEnums.h"
#include "platform/math/Vector.h"

namespace Tolva::Glimmer {

// The white symbol a colour carries in colour-blind mode.
enum class ColorSymbol { Disc, Square, Plus, Star, Triangle, Diamond };

struct BubbleColorRow {
    BubbleColor color;
    HalfColorType half;      // this colour as the half colour of a bubble
    BubbleType sniper;       // the sniper that takes this colour
    const char* name;        // "DarkBlue": ToText, logs and the tools' command lines
    const char* spriteName;  // "darkblue": bubble_<name>, half_<name>, bubble_sniper_<name>, sniper_eye_<name>, sb_<name> …
    char letter;             // the level text's letter ('d')
    Tolva::Platform::Color sprite;      // the bubble sprites' base colour
    Tolva::Platform::Color effect;      // the tint of its pops and trails
    Tolva::Platform::Color sniperZone;  // the zone effect of its sniper
    ColorSymbol symbol;
};

inline constexpr std::array<BubbleColorRow, 6> BUBBLE_COLORS = {{
    {BubbleColor::Blue, HalfColorType::Blue, BubbleType::Sniper_Blue, "Blue", "blue", 'b',
     {0.22f, 0.58f, 1.00f, 1}, {0.35f, 0.70f, 1.00f, 1}, {0.25f, 0.55f, 1.0f, 1}, ColorSymbol::Disc},
    {BubbleColor::DarkBlue, HalfColorType::DarkBlue, BubbleType::Sniper_DarkBlue, "DarkBlue", "darkblue", 'd',
     {0.16f, 0.24f, 0.78f, 1}, {0.30f, 0.40f, 1.00f, 1}, {0.15f, 0.2f, 0.75f, 1}, ColorSymbol::Square},
    {BubbleColor::Green, HalfColorType::Green, BubbleType::Sniper_Green, "Green", "green", 'g',
     {0.26f, 0.80f, 0.28f, 1}, {0.38f, 0.92f, 0.36f, 1}, {0.3f, 0.85f, 0.3f, 1}, ColorSymbol::Plus},
    {BubbleColor::Yellow, HalfColorType::Yellow, BubbleType::Sniper_Yellow, "Yellow", "yellow", 'y',
     {1.00f, 0.82f, 0.12f, 1}, {1.00f, 0.88f, 0.25f, 1}, {1.0f, 0.85f, 0.2f, 1}, ColorSymbol::Star},
    {BubbleColor::Red, HalfColorType::Red, BubbleType::Sniper_Red, "Red", "red", 'r',
     {0.93f, 0.18f, 0.17f, 1}, {1.00f, 0.30f, 0.26f, 1}, {0.95f, 0.25f, 0.2f, 1}, ColorSymbol::Triangle},
    {BubbleColor::Violet, HalfColorType::Violet, BubbleType::Sniper_Violet, "Violet", "violet", 'v',
     {0.62f, 0.28f, 0.90f, 1}, {0.75f, 0.40f, 1.00f, 1}, {0.7f, 0.3f, 0.9f, 1}, ColorSymbol::Diamond},
}};

inline constexpr int BUBBLE_COLOR_COUNT = static_cast<int>(BUBBLE_COLORS.size());

// The enums' numbers follow the rows: colour i, half colour i + 1, sniper 10 + i.
consteval bool RowsFollowTheEnums() {
    for (int i = 0; i < BUBBLE_COLOR_COUNT; ++i) {
        const BubbleColorRow& row = BUBBLE_COLORS[static_cast<size_t>(i)];
        if (static_cast<int>(row.color) != i || static_cast<int>(row.half) != i + 1 ||
            static_cast<int>(row.sniper) != static_cast<int>(BubbleType::Sniper_Blue) + i)
            return false;
    }
    return true;
}
static_assert(RowsFollowTheEnums(), "BUBBLE_COLORS: one row per colour, in the enums' order");

// The row of a board colour, of a half colour, of a sniper type; nullptr for anything else
// (None, Random, a number that is no member).
constexpr const BubbleColorRow* ColorRowOf(BubbleColor color) {
    const int i = static_cast<int>(color);
    return i >= 0 && i < BUBBLE_COLOR_COUNT ? &BUBBLE_COLORS[static_cast<size_t>(i)] : nullptr;
}
constexpr const BubbleColorRow* ColorRowOf(HalfColorType half) {
    return ColorRowOf(static_cast<BubbleColor>(static_cast<int>(half) - 1));
}
constexpr const BubbleColorRow* SniperRowOf(BubbleType type) {
    const int i = static_cast<int>(type) - static_cast<int>(BubbleType::Sniper_Blue);
    return i >= 0 && i < BUBBLE_COLOR_COUNT ? &BUBBLE_COLORS[static_cast<size_t>(i)] : nullptr;
}
constexpr bool IsSniper(BubbleType type) { return SniperRowOf(type) != nullptr; }

// The colour whose name is `name` ("DarkBlue"), or nothing.
std::optional<BubbleColor> BubbleColorNamed(std::string_view name);
// The names of every colour, `separator` between them: "Blue, DarkBlue, …, Violet".
std::string BubbleColorNames(std::string_view separator, std::string_view lastSeparator);

}  // namespace Tolva::Glimmer
