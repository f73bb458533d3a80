#pragma once
// The hand-over between the scene and whatever draws it.
//
// Each frame the scene is read (never changed) into a DrawList: every visible
// sprite, image and text as a world-space quad, already sorted into drawing order.
// A backend turns it into pixels; the headless backend ignores it unless a
// screenshot is asked for. Everything is in world units: UI canvases live in
// camera space, so UI and world positions mix freely.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Vector.h"

namespace Tolva::Platform {

enum class FillMethod : uint8_t {
    None,        // whole sprite
    Horizontal,  // left part of width * fill
    Vertical,    // bottom part of height * fill
    Radial360,   // pie clockwise from the top, fill * 360 degrees
};

enum class TextAlign : uint8_t { Left, Center, Right };

struct DrawItem {
    enum class Kind : uint8_t { Sprite, Text, Rect };
    Kind kind = Kind::Sprite;
    std::string sprite;    // Sprite: the recipe name ("" for Rect)
    Vec2 center;           // world position of the quad's centre
    Vec2 size;             // world width and height after scale
    float rotation = 0;    // degrees about z, counter-clockwise
    Color color;           // tint, alpha included (alpha of canvas groups already multiplied in)
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;  // 0..1
    // Text only
    std::string text;
    float fontSize = 0.3f;  // world units, cap height roughly
    TextAlign align = TextAlign::Center;
    bool bold = false;
    // Above 0: a line wider than the quad is drawn smaller to fit its width, down to this cap
    // height (world units); what is still too wide then is drawn at that size.
    float minFontSize = 0;

    bool operator==(const DrawItem&) const = default;
};

struct CameraView {
    Vec2 center;             // world position the camera looks at
    float orthographicSize = 5;  // half the visible height in world units
    float aspect = 0.5625f;      // width / height

    bool operator==(const CameraView&) const = default;
};

// The world rectangle a camera view shows, for leaving out what lies wholly outside it.
struct ViewBounds {
    Vec2 min, max;
    static ViewBounds Of(const CameraView& view, float margin) {
        const Vec2 half{view.orthographicSize * view.aspect + margin, view.orthographicSize + margin};
        return {view.center - half, view.center + half};
    }
    // A quad of `size` centred at `center`, turned by `rotation` degrees.
    bool Touches(Vec2 center, Vec2 size, float rotation) const {
        Vec2 half = size * 0.5f;
        if (rotation != 0) {
            const float r = std::sqrt(half.x * half.x + half.y * half.y);
            half = {r, r};
        }
        return center.x + half.x >= min.x && center.x - half.x <= max.x && center.y + half.y >= min.y &&
               center.y - half.y <= max.y;
    }
};

// A text longer than the string's own small buffer would be copied into a fresh allocation every
// frame it is drawn. The draw lists' Clear keeps the texts' allocated strings (up to a few hundred) and a text
// item takes one back, so a line drawn every frame reuses the same memory.
namespace Detail {
inline std::vector<std::string>& SpareDrawTexts() {
    static std::vector<std::string> spare;
    return spare;
}
inline constexpr size_t MAX_SPARE_DRAW_TEXTS = 512;
}  // namespace Detail

// Sets a text item's text in a string kept from an earlier frame when there is one.
inline void AssignDrawText(DrawItem& item, const std::string& text) {
    std::vector<std::string>& spare = Detail::SpareDrawTexts();
    if (item.text.capacity() < text.size() && !spare.empty()) {
        item.text = std::move(spare.back());
        spare.pop_back();
    }
    item.text.assign(text);
}

struct DrawList {
    CameraView camera;
    Color clearColor{0.08f, 0.10f, 0.16f, 1};
    std::vector<DrawItem> items;  // back to front
    void Clear() {
        std::vector<std::string>& spare = Detail::SpareDrawTexts();
        for (DrawItem& item : items)
            if (item.kind == DrawItem::Kind::Text && item.text.capacity() > std::string().capacity() &&
                spare.size() < Detail::MAX_SPARE_DRAW_TEXTS)
                spare.push_back(std::move(item.text));
        items.clear();
    }

    // The same picture: a backend that presents only frames that changed compares with this.
    bool operator==(const DrawList&) const = default;
};

}  // namespace Tolva::Platform
