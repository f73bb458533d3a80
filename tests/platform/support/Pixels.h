/*
 * Splits a packed pixel into channels for rough colour checks, and prints them when an expectation
 * fails.
 */
#pragma once
// Reading ARGB8888 pixels in tests.
#include <cstdint>
#include <ostream>

namespace Tolva::Platform::Testing {

struct Argb {
    int a, r, g, b;
    // The top byte is alpha: 0xFF102030 gives a 255, r 16, g 32, b 48.
    explicit Argb(uint32_t v)
        : a(static_cast<int>(v >> 24)), r(static_cast<int>((v >> 16) & 255)), g(static_cast<int>((v >> 8) & 255)),
          b(static_cast<int>(v & 255)) {}
    bool IsReddish() const { return r > 150 && g < 90 && b < 90; }
    bool IsBluish() const { return b > 150 && r < 110; }
    friend std::ostream& operator<<(std::ostream& os, const Argb& p) {
        return os << "argb(" << p.a << "," << p.r << "," << p.g << "," << p.b << ")";
    }
};

}  // namespace Tolva::Platform::Testing
