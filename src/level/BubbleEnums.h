#pragma once
// The cell vocabulary shared by the level record, the board and the bubbles.
//
// The numbers are fixed: level files store them, so a member never changes its
// value. ToText gives the member name (Format("{0}", color) prints "Red"), or
// the bare number for a value that is not a member, so a log line about a bad
// value still shows what was there.
#include <cstdint>
#include <string>

namespace Tolva::Glimmer {

enum class BubbleType : int32_t {
    Color = 0,
    Metal = 1,
    Diamond = 2,
    BlackHole = 3,
    Sniper_Blue = 10,
    Sniper_DarkBlue = 11,
    Sniper_Green = 12,
    Sniper_Yellow = 13,
    Sniper_Red = 14,
    Sniper_Violet = 15,
    // Boosters: loaded into the cannon, never placed by a level.
    Lightning = 20,
    Bomb = 21,
    Rainbow = 22,
    Fireball = 23,
};

enum class BubbleColor : int32_t {
    None = -1,
    Blue = 0,
    DarkBlue = 1,
    Green = 2,
    Yellow = 3,
    Red = 4,
    Violet = 5,
    // A request for a colour chosen when the bubble is made; never stands on the board.
    Random = 10,
};

// Always the BubbleColor value plus one, so that 0 can mean "no half colour".
enum class HalfColorType : int32_t {
    None = 0,
    Blue = 1,
    DarkBlue = 2,
    Green = 3,
    Yellow = 4,
    Red = 5,
    Violet = 6,
};

// Only None and Chains … Ice have behaviour; the others keep their numbers
// reserved and a level that uses one is refused.
enum class ShieldType : int32_t {
    None = 0,
    OldIce = 1,
    Leaf = 2,
    GiftBox = 3,
    Creeper = 4,
    CreeperLeft = 5,
    CreeperRight = 6,
    Lock = 7,
    LockLeft = 8,
    LockRight = 9,
    Rock = 10,
    Half_Blue = 20,
    Half_Green = 21,
    Half_Orange = 22,
    Half_Red = 23,
    Half_Purple = 24,
    Half_DarkBlue = 25,
    Chains = 30,
    DoubleChains = 31,
    Slime = 32,
    Water = 33,
    Ice = 34,
};

enum class MatchingActionType : int32_t {
    PopColorBubble = 0,
    PopByBlackHole = 1,
    PopBySniper = 2,
    PopBomb = 3,
    PopByBomb = 4,
    PopLightning = 5,
    PopByLightning = 6,
    PopRainbow = 7,
    PopByRainbow = 8,
    PopByFireball = 9,
    BreakShield = 10,
    Drop = 11,
};

std::string ToText(BubbleType value);
std::string ToText(BubbleColor value);
std::string ToText(HalfColorType value);
std::string ToText(ShieldType value);
std::string ToText(MatchingActionType value);

// The types a level may place: Color, Metal, Diamond, BlackHole and the six snipers.
bool IsLevelCellType(BubbleType type);
// The shields the board knows how to show and break: None, Chains, DoubleChains, Slime, Water, Ice.
bool IsSupportedShield(ShieldType shield);
// Blue … Violet: the colours a bubble can have on the board (not None, not Random).
bool IsBoardColor(BubbleColor color);
// None … Violet.
bool IsHalfColor(HalfColorType halfColor);

}  // namespace Tolva::Glimmer
