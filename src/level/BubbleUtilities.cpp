/*
 * Matches bubble colours with half colours and snipers by arithmetic on the enum numbers, so it
 * depends on all three listing the colours in the same order.
 */
#include "level/BubbleUtilities.h"

#include <cstdint>

namespace Tolva::Glimmer {

bool BubbleUtilities::CompareBubbleColorWithHalfColor(BubbleColor bubbleColor, HalfColorType halfColor) {
    // Without the first test, None would match a half colour of None, since that converts to None
    // too.
    return IsBoardColor(bubbleColor) && ConvertHalfColorToBubbleColor(halfColor) == bubbleColor;
}

bool BubbleUtilities::CompareBubbleColorWithSniperType(BubbleColor bubbleColor, BubbleType sniperType) {
    if (!IsBoardColor(bubbleColor)) return false;
    // Red is 4, so its sniper is 10 + 4 = 14, Sniper_Red.
    const int32_t sniperOfColor = static_cast<int32_t>(BubbleType::Sniper_Blue) + static_cast<int32_t>(bubbleColor);
    return static_cast<int32_t>(sniperType) == sniperOfColor;
}

BubbleColor BubbleUtilities::ConvertHalfColorToBubbleColor(HalfColorType halfColor) {
    const int32_t v = static_cast<int32_t>(halfColor);
    return v >= 1 && v <= 6 ? static_cast<BubbleColor>(v - 1) : BubbleColor::None;
}

}  // namespace Tolva::Glimmer
