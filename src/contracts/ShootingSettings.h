#pragma once
// Editor values of the Shooting state that the bubbles read while they fly and
// when their neighbours are hit. The state adds its own values when it is built.
namespace Tolva::Glimmer {

struct ShootingSettings {
    float shootingSpeed = 24;             // world units per second along the aim path
    float wavingSpeed = 1.2f;             // world units per second of a nudge
    float wavingShootedBubbleSpeed = 14;  // speed of the last leg when the shot lands with a nudge
    float wavingForceFactor = 0.14f;      // how far a nudge pushes the sprite
};

}  // namespace Tolva::Glimmer
