/*
 * Gives the cell enums their printed names and decides which of their numbers a level may use. The
 * naming functions accept any number, including one cast straight from a file, and fall back to
 * its digits. The four checks accept any number too and answer false for those outside their set,
 * so a loader can cast first, check next and then name the refused value in its message.
 */
#include "level/BubbleEnums.h"

namespace Tolva::Glimmer {

namespace {
std::string Number(int32_t value) { return std::to_string(value); }
}  // namespace

std::string ToText(BubbleType value) {
    // There is no default case, so a compiler that checks enum switches can point out a member
    // added without a name. The same holds for the other naming functions.
    switch (value) {
        case BubbleType::Color: return "Color";
        case BubbleType::Metal: return "Metal";
        case BubbleType::Diamond: return "Diamond";
        case BubbleType::BlackHole: return "BlackHole";
        case BubbleType::Sniper_Blue: return "Sniper_Blue";
        case BubbleType::Sniper_DarkBlue: return "Sniper_DarkBlue";
        case BubbleType::Sniper_Green: return "Sniper_Green";
        case BubbleType::Sniper_Yellow: return "Sniper_Yellow";
        case BubbleType::Sniper_Red: return "Sniper_Red";
        case BubbleType::Sniper_Violet: return "Sniper_Violet";
        case BubbleType::Lightning: return "Lightning";
        case BubbleType::Bomb: return "Bomb";
        case BubbleType::Rainbow: return "Rainbow";
        case BubbleType::Fireball: return "Fireball";
    }
    // Reached only by a number that is no member, such as 7, which comes back as "7". Callers can
    // compare the result with the digits to learn whether the value has a name.
    return Number(static_cast<int32_t>(value));
}

std::string ToText(BubbleColor value) {
    switch (value) {
        case BubbleColor::None: return "None";
        case BubbleColor::Blue: return "Blue";
        case BubbleColor::DarkBlue: return "DarkBlue";
        case BubbleColor::Green: return "Green";
        case BubbleColor::Yellow: return "Yellow";
        case BubbleColor::Red: return "Red";
        case BubbleColor::Violet: return "Violet";
        case BubbleColor::Random: return "Random";
    }
    return Number(static_cast<int32_t>(value));
}

// The same names stand for numbers one higher than in BubbleColor: "Red" is 5 here and 4 there, so
// a printed number is only clear with its type.
std::string ToText(HalfColorType value) {
    switch (value) {
        case HalfColorType::None: return "None";
        case HalfColorType::Blue: return "Blue";
        case HalfColorType::DarkBlue: return "DarkBlue";
        case HalfColorType::Green: return "Green";
        case HalfColorType::Yellow: return "Yellow";
        case HalfColorType::Red: return "Red";
        case HalfColorType::Violet: return "Violet";
    }
    return Number(static_cast<int32_t>(value));
}

std::string ToText(ShieldType value) {
    switch (value) {
        // Shields that a level may not use are named too, so a refusal can say which one was asked
        // for.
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
    // The two ranges leave out the unused numbers 4 to 9 and everything from 20 up, where the
    // boosters are. A new type outside them is refused until this line is widened.
    return (v >= 0 && v <= 3) || (v >= 10 && v <= 15);
}

// Supported shields are listed one by one, so a shield added to the enum stays refused until it is
// added here as well.
bool IsSupportedShield(ShieldType shield) {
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

bool IsBoardColor(BubbleColor color) {
    const int32_t v = static_cast<int32_t>(color);
    // This relies on the six colours being numbered without a gap. None (-1) falls below the range
    // and Random (10) above it.
    return v >= 0 && v <= 5;
}

bool IsHalfColor(HalfColorType halfColor) {
    const int32_t v = static_cast<int32_t>(halfColor);
    // Starts at None, unlike the board colour check, because having no half colour is a normal
    // state for a bubble.
    return v >= 0 && v <= 6;
}

}  // namespace Tolva::Glimmer
