#pragma once
// The game's one source of randomness. The app owns a single Random seeded
// from a setting, so the same seed and the same inputs replay the same game.
//
// The generator (xoshiro256**, its state filled from the seed by splitmix64)
// and every range mapping are written here rather than taken from <random>,
// whose distributions differ between standard libraries: a seed must give the
// same numbers on every platform and build.
//
// Bounds:
//   - integer ranges include the minimum and EXCLUDE the maximum:
//     Range(0, 3) gives 0, 1 or 2. An empty or reversed range (max <= min)
//     gives min.
//   - float ranges include BOTH ends: Range(0.0f, 1.0f) may give 1.0f. The
//     bounds may come in either order; they must be finite.
//
// Not thread-safe: it belongs to the main thread like the rest of the game state.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Tolva::Platform {

class Random {
public:
    explicit Random(uint64_t seed) { Reseed(seed); }

    // Starts the sequence of `seed` again from its beginning.
    void Reseed(uint64_t seed);
    uint64_t pSeed() const { return _seed; }

    // 64 uniformly random bits.
    uint64_t NextU64();
    // Uniform in [0, bound), without modulo bias; 0 when bound is 0.
    uint64_t NextBelow(uint64_t bound);

    // Uniform in [minInclusive, maxExclusive).
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1], both ends included (2^24 evenly spaced values).
    float Value();
    // True with probability p: never for p <= 0, always for p >= 1.
    bool Chance(float p);

    // A uniformly chosen entry. Picking from an empty vector is a programming
    // error and throws std::out_of_range.
    template <class T>
    const T& Pick(const std::vector<T>& items) {
        if (items.empty()) throw std::out_of_range("Random::Pick: cannot pick from an empty vector");
        return items[static_cast<size_t>(NextBelow(items.size()))];
    }

    // Puts the entries in a uniformly random order (Fisher-Yates).
    template <class T>
    void Shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i > 1; --i) {
            const size_t j = static_cast<size_t>(NextBelow(i));
            using std::swap;
            swap(items[i - 1], items[j]);
        }
    }

private:
    uint64_t _seed = 0;
    uint64_t _state[4] = {};
};

}  // namespace Tolva::Platform
