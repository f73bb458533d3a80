#pragma once
// Editor values of the cannon's inventory that the bubbles read: the throw that
// clears the cannon's remaining bubbles at a win. It lives with the bubbles, which
// fly the throw, so that cannon/ depends on bubbles/ and not the other way round;
// the inventory adds its own values here when it is built.
namespace Tolva::Glimmer {

struct CannonInventorySettings {
    float throwForCleaningMinAngle = 60;   // degrees above the horizontal
    float throwForCleaningMaxAngle = 120;
    float throwForCleaningGravity = 9.8f;  // world units per second²
    float throwForCleaningAdditionalTimeWhenReachingTop = 0.35f;  // seconds added to the ballistic time
};

}  // namespace Tolva::Glimmer
