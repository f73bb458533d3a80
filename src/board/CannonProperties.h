#pragma once
// Where the cannon and the board stand on screen: editor values read by the board's scrolling,
// the cannon, the end-of-level throw and the board's own row windows. Level difficulty is tuned
// against these numbers, so change them only together with a pass over the levels.
#include "boardcore/BoardRowSettings.h"

namespace Tolva::Glimmer {

struct CannonProperties {
    // World units above the bottom edge of the screen.
    float distanceFromBottomScreenToCannon_9x16 = 2.0f;  // screens at least as wide as 9:16
    float distanceFromBottomScreenToCannon_9x18 = 2.6f;  // taller screens: clear of the home bar
    int rowsFromCannonToBoard = 9;  // empty rows between the cannon and the board's lowest row
    // A shorter board is placed as if it had this many rows; the lowest rows in which water and
    // ice sources are awake.
    int minDisplayBubbleRows = 8;
    int maxDisplayBubbleRows = 12;  // the rows on screen, counted up from the lowest (a rainbow's reach)

    // The part of these the board model reads.
    BoardRowSettings pRowSettings() const { return {minDisplayBubbleRows, maxDisplayBubbleRows}; }
};

}  // namespace Tolva::Glimmer
