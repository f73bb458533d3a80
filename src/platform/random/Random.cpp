#include "platform/random/Random.h"

#include <algorithm>

namespace Tolva::Platform {
namespace {

constexpr uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// One step of splitmix64: spreads a seed (even 0, or seeds that differ in a
// single bit) over well-mixed state words.
uint64_t SplitMix64(uint64_t& counter) {
    uint64_t z = (counter += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

constexpr uint32_t FLOAT_STEPS = (1u << 24) - 1;  // a float holds every integer up to 2^24 exactly

}  // namespace

void Random::Reseed(uint64_t seed) {
    _seed = seed;
    uint64_t counter = seed;
    // Four successive splitmix64 outputs are never all zero, the one state xoshiro cannot leave.
    for (uint64_t& word : _state) word = SplitMix64(counter);
}

uint64_t Random::NextU64() {
    const uint64_t result = RotateLeft(_state[1] * 5, 7) * 9;
    const uint64_t t = _state[1] << 17;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= t;
    _state[3] = RotateLeft(_state[3], 45);
    return result;
}

uint64_t Random::NextBelow(uint64_t bound) {
    if (bound == 0) return 0;
    // Multiply-and-shift maps 64 random bits onto [0, bound); the few low
    // products that would make some results more likely than others are
    // drawn again (Lemire's method).
    unsigned __int128 product = static_cast<unsigned __int128>(NextU64()) * bound;
    uint64_t low = static_cast<uint64_t>(product);
    if (low < bound) {
        const uint64_t threshold = (0 - bound) % bound;  // 2^64 mod bound
        while (low < threshold) {
            product = static_cast<unsigned __int128>(NextU64()) * bound;
            low = static_cast<uint64_t>(product);
        }
    }
    return static_cast<uint64_t>(product >> 64);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(int64_t{maxExclusive} - int64_t{minInclusive});
    return static_cast<int>(int64_t{minInclusive} + static_cast<int64_t>(NextBelow(span)));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float v = Value();
    // Blending the ends (rather than min + (max - min) * v) cannot overflow and
    // hits both ends exactly; the clamp catches the last rounding step.
    const float result = minInclusive * (1.0f - v) + maxInclusive * v;
    const auto [low, high] = std::minmax(minInclusive, maxInclusive);
    return std::clamp(result, low, high);
}

float Random::Value() {
    return static_cast<float>(static_cast<uint32_t>(NextU64() >> 40)) / static_cast<float>(FLOAT_STEPS);
}

bool Random::Chance(float p) {
    // Uniform in [0, 1) so that p = 1 always wins and p = 0 never does.
    const float u = static_cast<float>(static_cast<uint32_t>(NextU64() >> 40)) * 0x1p-24f;
    return u < p;
}

}  // namespace Tolva::Platform
