#pragma once
// Editor values of the Matching state that the bubbles read when they fall. The
// state adds its own values (the black-hole timing) when it is built.
namespace Tolva::Glimmer {

struct MatchingSettings {
    float droppingSpeedX = 1.5f;            // sideways speed, times a random factor in [-1, 1]
    float droppingStartSpeedY = 3.5f;       // the little hop upwards a falling bubble starts with
    float droppingAccelerationY = 28;       // downward acceleration once it falls
    float droppingDecelerationMinY = -22;   // how fast the hop dies out (negative: it slows)
    float droppingDecelerationMaxY = -14;
    float droppingGroundPositionY = -12;    // world y below which a falling bubble is gone
    float poppingByBlackHoleDuration = 0.4f;
};

}  // namespace Tolva::Glimmer
