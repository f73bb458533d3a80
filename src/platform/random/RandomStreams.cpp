#include "platform/random/RandomStreams.h"

namespace Tolva::Platform {

Random& RandomStreams::Of(std::string_view name) {
    if (auto it = _streams.find(name); it != _streams.end()) return it->second;
    return _streams.emplace(std::string(name), Random(SeedOf(_seed, name))).first->second;
}

uint64_t RandomStreams::SeedOf(uint64_t seed, std::string_view name) {
    // FNV-1a over the name, then one multiply-xorshift round with the seed: two names, or two
    // seeds, give unrelated seeds (Random spreads them further).
    uint64_t h = 0xCBF29CE484222325ull;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ull;
    }
    uint64_t z = seed ^ h;
    z = (z ^ (z >> 33)) * 0xFF51AFD7ED558CCDull;
    z = (z ^ (z >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return z ^ (z >> 33);
}

}  // namespace Tolva::Platform
