/*
 * Matches board colours with their half colours and snipers through the rows of BUBBLE_COLORS.
 */
#include "level/BubbleUtilities.h"

#include "level/BubbleColors.h"

namespace Tolva::Glimmer {

bool BubbleUtilities::CompareBubbleColorWithHalfColor(BubbleColor bubbleColor, HalfColorType halfColor) {
    // Without the IsBoardColor check None would match None, since a half colour without a row
    // converts to BubbleColor::None.
    return IsBoardColor(bubbleColor) && ConvertHalfColorToBubbleColor(halfColor) == bubbleColor;
}

bool BubbleUtilities::CompareBubbleColorWithSniperType(BubbleColor bubbleColor, BubbleType sniperType) {
    const BubbleColorRow* row = ColorRowOf(bubbleColor);
    return row && row->sniper == sniperType;
}

BubbleColor BubbleUtilities::ConvertHalfColorToBubbleColor(HalfColorType halfColor) {
    const BubbleColorRow* row = ColorRowOf(halfColor);
    return row ? row->color : BubbleColor::None;
}

}  // namespace Tolva::Glimmer
