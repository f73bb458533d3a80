#pragma once
// The board's measures that the bubble entities are built to: a bubble's radius in world
// units and the sorting order the board's bubbles draw at. Board repeats them as its own.

namespace Tolva::Glimmer {

struct BoardMetrics {
    static constexpr float BUBBLE_RADIUS = 0.5f;
    static constexpr int BOARD_SORTING_ORDER = 50;
};

}  // namespace Tolva::Glimmer
