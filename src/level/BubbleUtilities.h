#pragma once
// Small colour helpers used by the board, the aim and the cannon.
#include "level/BubbleEnums.h"

namespace Tolva::Glimmer {

class BubbleUtilities {
public:
    BubbleUtilities() = delete;

    // True when halfColor is the half colour of bubbleColor (Blue and 1, … Violet and 6);
    // false for None and any other pair.
    static bool CompareBubbleColorWithHalfColor(BubbleColor bubbleColor, HalfColorType halfColor);
    // True when sniperType is the sniper of bubbleColor (Blue and Sniper_Blue, … Violet and Sniper_Violet).
    static bool CompareBubbleColorWithSniperType(BubbleColor bubbleColor, BubbleType sniperType);
    // halfColor − 1 for 1 … 6, else None.
    static BubbleColor ConvertHalfColorToBubbleColor(HalfColorType halfColor);
};

}  // namespace Tolva::Glimmer
