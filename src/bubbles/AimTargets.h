#pragma once
// What the aim's rays meet, defined once: the physics layers and tags of the bubbles'
// bodies, the cell and roof colliders, the walls and ground, and the sniper and black-hole
// capture zones, with the zones' sizes. The entities are built with these values and the
// aim's settings default to them, so the two sides cannot drift apart and blind the aim.
// They live with the bubbles, below the aim (cannon/ includes bubbles/, never the reverse).
namespace Tolva::Glimmer {

struct BubbleLayers {
    static constexpr int BUBBLE = 8;         // a bubble entity's own colliders (never in the aim's mask)
    static constexpr int CELL_COLLIDER = 9;  // the separate cell and roof colliders the aim hits
};

// Physics layers of what the aim bounces off or stops at besides the cells.
struct AimLayers {
    static constexpr int BOUND = 10;  // walls and ground
    static constexpr int ZONE = 11;   // sniper and black-hole capture zones
    // What the trace casts against: cells and roof, walls and ground, zones; never the bubbles'
    // own bodies, which sit exactly under the cell colliders and would end the trace untagged.
    static constexpr unsigned MASK = (1u << BubbleLayers::CELL_COLLIDER) | (1u << BOUND) | (1u << ZONE);
};

struct AimTags {
    static constexpr const char* WALL = "Wall";
    static constexpr const char* BUBBLE = "BubbleCollider";  // cell and roof colliders
    static constexpr const char* GROUND = "Ground";
    static constexpr const char* SNIPER_ZONE = "SniperZone";
    static constexpr const char* BLACKHOLE_ZONE = "BlackHoleZone";
};

// Capture zones, centred on the special bubble. A sniper reaches over its neighbours'
// outer halves; a black hole pulls in a shot that grazes it.
struct ZoneRadii {
    static constexpr float SNIPER = 1.4f;
    static constexpr float BLACK_HOLE = 0.9f;
};

}  // namespace Tolva::Glimmer
