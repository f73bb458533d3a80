#pragma once
// What the board knows of one occupied cell. The board refers to the cell's
// entities only by id; the spawner maps the ids to the objects on screen.
#include <cstdint>

#include "level/BubbleEnums.h"

namespace Tolva::Glimmer {

struct BubbleInBoard {
    int64_t bubbleId = -1;    // the bubble entity
    int64_t colliderId = -1;  // the cell's separate collider object
    BubbleType bubbleType = BubbleType::Color;
    BubbleColor bubbleColor = BubbleColor::Blue;
    HalfColorType halfColorType = HalfColorType::None;
    ShieldType shieldType = ShieldType::None;  // changes as shields break and spread
    bool canSpread = false;  // the cell had Water or Ice in the level: a source of spreading

    BubbleInBoard() = default;
    BubbleInBoard(BubbleType type, BubbleColor color, HalfColorType half, ShieldType shield)
        : bubbleType(type), bubbleColor(color), halfColorType(half), shieldType(shield),
          canSpread(shield == ShieldType::Water || shield == ShieldType::Ice) {}

    // Copies all seven fields.
    void Copy(const BubbleInBoard& data) { *this = data; }
    bool operator==(const BubbleInBoard&) const = default;
};

}  // namespace Tolva::Glimmer
