#pragma once
// A cheap integer hash for everything scattered by a recipe or a template (sparkles, blobs,
// scenery), so the pictures come out the same on every machine and in every run.
#include <cstdint>

namespace Tolva::Glimmer {

constexpr uint32_t PaintHash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A number in [0, 1] drawn from the seed.
constexpr float PaintUnit(uint32_t seed) { return static_cast<float>(PaintHash(seed) % 10000) / 9999.0f; }

}  // namespace Tolva::Glimmer
