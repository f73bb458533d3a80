/*
 * Turns the cell enums into text and answers which of their values a level or the board accepts.
 * Values that stand for a colour are looked up in the rows of BUBBLE_COLORS, so their names and
 * ranges come from that table; the rest are spelled out in switches. A number that is no member
 * gets an answer too: its digits as text, and false from the checks.
 */
#include "level/BubbleEnums.h"

#include "level/BubbleColors.h"

namespace Tolva::Glimmer {

namespace {
std::string Number(int32_t value) { return std::to_string(value); }
}  // namespace

std::string ToText(BubbleType value) {
    // Sniper names are put together from the colour row: 11 is one above Sniper_Blue, so row 1
    // gives "Sniper_DarkBlue".
    if (const BubbleColorRow* row = SniperRowOf(value)) return std::string("Sniper_") + row->name;
    switch (value) {
        case BubbleType::Color: return "Color";
        case BubbleType::Metal: return "Metal";
        case BubbleType::Diamond: return "Diamond";
        case BubbleType::BlackHole: return "BlackHole";
        case BubbleType::Lightning: return "Lightning";
        case BubbleType::Bomb: return "Bomb";
        case BubbleType::Rainbow: return "Rainbow";
        case BubbleType::Fireball: return "Fireball";
        default: break;  // the snipers are above; anything else is no member
    }
    return Number(static_cast<int32_t>(value));
}

std::string ToText(BubbleColor value) {
    // None (−1) and Random (10) lie outside rows 0 … 5, so the lookup gives nullptr for them and
    // the switch below names them.
    if (const BubbleColorRow* row = ColorRowOf(value)) return row->name;
    switch (value) {
        case BubbleColor::None: return "None";
        case BubbleColor::Random: return "Random";
        default: break;
    }
    return Number(static_cast<int32_t>(value));
}

std::string ToText(HalfColorType value) {
    // This overload of ColorRowOf takes one off the number: Red, 5, finds row 4, while None looks
    // for row −1 and finds nothing.
    if (const BubbleColorRow* row = ColorRowOf(value)) return row->name;
    if (value == HalfColorType::None) return "None";
    return Number(static_cast<int32_t>(value));
}

std::string ToText(ShieldType value) {
    // Without a default, a compiler that warns about unhandled enum members can point out a new
    // one. A number that is no member falls out of the switch to the line after it.
    switch (value) {
        case ShieldType::None: return "None";
        case ShieldType::OldIce: return "OldIce";
        case ShieldType::Leaf: return "Leaf";
        case ShieldType::GiftBox: return "GiftBox";
        case ShieldType::Creeper: return "Creeper";
        case ShieldType::CreeperLeft: return "CreeperLeft";
        case ShieldType::CreeperRight: return "CreeperRight";
        case ShieldType::Lock: return "Lock";
        case ShieldType::LockLeft: return "LockLeft";
        case ShieldType::LockRight: return "LockRight";
        case ShieldType::Rock: return "Rock";
        case ShieldType::Half_Blue: return "Half_Blue";
        case ShieldType::Half_Green: return "Half_Green";
        case ShieldType::Half_Orange: return "Half_Orange";
        case ShieldType::Half_Red: return "Half_Red";
        case ShieldType::Half_Purple: return "Half_Purple";
        case ShieldType::Half_DarkBlue: return "Half_DarkBlue";
        case ShieldType::Chains: return "Chains";
        case ShieldType::DoubleChains: return "DoubleChains";
        case ShieldType::Slime: return "Slime";
        case ShieldType::Water: return "Water";
        case ShieldType::Ice: return "Ice";
    }
    return Number(static_cast<int32_t>(value));
}

std::string ToText(MatchingActionType value) {
    switch (value) {
        case MatchingActionType::PopColorBubble: return "PopColorBubble";
        case MatchingActionType::PopByBlackHole: return "PopByBlackHole";
        case MatchingActionType::PopBySniper: return "PopBySniper";
        case MatchingActionType::PopBomb: return "PopBomb";
        case MatchingActionType::PopByBomb: return "PopByBomb";
        case MatchingActionType::PopLightning: return "PopLightning";
        case MatchingActionType::PopByLightning: return "PopByLightning";
        case MatchingActionType::PopRainbow: return "PopRainbow";
        case MatchingActionType::PopByRainbow: return "PopByRainbow";
        case MatchingActionType::PopByFireball: return "PopByFireball";
        case MatchingActionType::BreakShield: return "BreakShield";
        case MatchingActionType::Drop: return "Drop";
    }
    return Number(static_cast<int32_t>(value));
}

bool IsLevelCellType(BubbleType type) {
    const int32_t v = static_cast<int32_t>(type);
    // 0 … 3 are the plain types; the unused numbers 4 … 9 and the boosters from 20 up give false.
    return (v >= 0 && v <= 3) || IsSniper(type);
}

bool IsSupportedShield(ShieldType shield) {
    // A new shield is refused in levels until it is listed here.
    switch (shield) {
        case ShieldType::None:
        case ShieldType::Chains:
        case ShieldType::DoubleChains:
        case ShieldType::Slime:
        case ShieldType::Water:
        case ShieldType::Ice: return true;
        default: return false;
    }
}

bool IsBoardColor(BubbleColor color) { return ColorRowOf(color) != nullptr; }

// None passes here, unlike in IsBoardColor, because a bubble without a half colour is valid.
bool IsHalfColor(HalfColorType halfColor) { return halfColor == HalfColorType::None || ColorRowOf(halfColor) != nullptr; }

}  // namespace Tolva::Glimmer
