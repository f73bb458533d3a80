#pragma once
// What the game knows about the display. Pixels, origin at the bottom-left corner,
// y up (so screen and world y point the same way).
#include "platform/math/Vector.h"

namespace Tolva::Platform {

struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const PixelRect&) const = default;
};

struct Screen {
    static constexpr int DESIGN_WIDTH = 540;
    static constexpr int DESIGN_HEIGHT = 960;

    int width = DESIGN_WIDTH;    // drawable pixels
    int height = DESIGN_HEIGHT;
    PixelRect safeArea{0, 0, DESIGN_WIDTH, DESIGN_HEIGHT};
    int refreshRate = 60;        // Hz
    float Aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

}  // namespace Tolva::Platform
