#pragma once
// Where a banner ad lies on the screen now, so that a layout can keep its controls clear of it
// as it would of a safe-area inset. The networks' banners are strips across the whole width at
// the top or the bottom.
#include <cstdint>

namespace Tolva::Glimmer {

struct BannerStrip {
    enum class Edge : uint8_t { None, Top, Bottom };
    Edge edge = Edge::None;     // None: no banner on screen
    float heightFraction = 0;   // of the screen's height
    bool operator==(const BannerStrip&) const = default;
};

class IBannerArea {
public:
    virtual ~IBannerArea() = default;
    virtual BannerStrip pBannerStrip() const = 0;
};

}  // namespace Tolva::Glimmer
