#pragma once
// One straight leg of an aim path: from the cannon (or a bounce point) to the
// next hit. A shot flies the legs in order. The aim (cannon/) traces the path and
// a bubble flies it, so the record lives here, below both: cannon/ includes
// bubbles/, never the other way round.
#include "platform/math/Vector.h"

namespace Tolva::Glimmer {

struct AimSection {
    Tolva::Platform::Vec2 rootPosition;    // where the leg starts
    Tolva::Platform::Vec2 targetPosition;  // where it ends (the hit point)
    Tolva::Platform::Vec2 direction;       // unit, root towards target
    float lengthFromRoot = 0;              // path length from the cannon to the target
    float length = 0;                      // this leg's own length

    AimSection() = default;
    // travelled: the length of every leg before this one.
    AimSection(Tolva::Platform::Vec2 root, Tolva::Platform::Vec2 target, float travelled)
        : rootPosition(root), targetPosition(target), direction((target - root).Normalized()),
          lengthFromRoot((target - root).Length() + travelled), length((target - root).Length()) {}
};

}  // namespace Tolva::Glimmer
