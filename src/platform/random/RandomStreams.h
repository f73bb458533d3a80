#pragma once
// Generators apart from the app's shared Random, each named and seeded from the app's seed and its
// name: the draws made from one never move the numbers of another. A part of the game whose draws
// decide what happens takes a stream of its own, so that the draws of an animation (how far a
// dropped bubble sways, say) can never change the game a seed gives, and a model of the game
// without any scene can make the same numbers from the same seed (SeedOf).
//
// A stream lives as long as its RandomStreams (the app's lives as long as the app): it goes on
// from one level to the next as the shared generator does.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/random/Random.h"

namespace Tolva::Platform {

class RandomStreams {
public:
    explicit RandomStreams(uint64_t seed) : _seed(seed) {}
    RandomStreams(const RandomStreams&) = delete;
    RandomStreams& operator=(const RandomStreams&) = delete;

    // The stream called `name`, made on first use; the same object every time after that.
    Random& Of(std::string_view name);
    uint64_t pSeed() const { return _seed; }

    // The seed of the stream `name` of an app seeded by `seed`.
    static uint64_t SeedOf(uint64_t seed, std::string_view name);

private:
    uint64_t _seed;
    std::map<std::string, Random, std::less<>> _streams;
};

}  // namespace Tolva::Platform
