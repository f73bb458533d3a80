#pragma once
// The next `count` 64-bit values of a generator, for comparing two sequences.
#include <cstdint>
#include <vector>

#include "platform/random/Random.h"

namespace Tolva::Platform {

inline std::vector<uint64_t> Draw(Random& random, int count) {
    std::vector<uint64_t> values;
    for (int i = 0; i < count; ++i) values.push_back(random.NextU64());
    return values;
}

}  // namespace Tolva::Platform
