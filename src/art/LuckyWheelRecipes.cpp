/*
 * Paints the parts of a lucky wheel in code and registers each under a sprite name. A painter
 * takes its sizes from the canvas, then lays shapes from back to front, so a later step covers an
 * earlier one. Shapes are signed distances in pixels, negative inside, which lets painters shrink
 * them, join them or shade by depth with plain arithmetic. The painters share only constant
 * colours and small helpers, so just the order of steps inside each one matters.
 */
#include "art/LuckyWheelRecipes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/SpriteRecipes.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr float PI = 3.14159265f;
const Color GOLD{0.99f, 0.80f, 0.26f, 1};
const Color GOLD_DARK{0.72f, 0.46f, 0.08f, 1};
const Color NAVY{0.10f, 0.10f, 0.30f, 1};

// Caps each channel at 1, so a factor above 1 lightens without leaving the range. There is no
// lower bound, so k must not be negative.
Color Shade(Color c, float k) { return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a}; }

// Signed distance to a wedge of `radius` with its apex at `apex`, centred on the direction
// `degrees` (0 = up on screen, counter-clockwise), `half` degrees to each side.
float Wedge(Vec2 p, Vec2 apex, float radius, float degrees, float half) {
    // Pixel rows run down; work with y up.
    const Vec2 v{p.x - apex.x, apex.y - p.y};
    // The wedge is a disc cut by two half planes, so `half` must not exceed 90 degrees; beyond
    // that the planes no longer enclose it.
    const float m = degrees * PI / 180.0f, h = half * PI / 180.0f;
    // The two edges' directions (x = -sin, y = cos for 0 = up) and their outward normals.
    const Vec2 e1{-std::sin(m + h), std::cos(m + h)};
    const Vec2 e2{-std::sin(m - h), std::cos(m - h)};
    const Vec2 n1{-e1.y, e1.x};
    const Vec2 n2{e2.y, -e2.x};
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    // The largest term wins, so a point is inside only when all three are negative. With degrees 0
    // and half 22.5, a point 10 pixels above the apex gives 10 * -0.383 = -3.83 for both edges: it
    // lies 3.83 pixels inside.
    return std::max({len - radius, v.x * n1.x + v.y * n1.y, v.x * n2.x + v.y * n2.y});
}

float Distance(Vec2 a, Vec2 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

void PaintPiece(PixelCanvas& c) {
    // The apex is the canvas centre, so turning the sprite about its centre carries the wedge to
    // another place on the wheel.
    const Vec2 apex = c.pCenter();
    const float r = c.pWidth() * 0.5f - 1;
    // White, a little darker toward the hub, with a light line along each edge so the tint reads
    // as a lit panel; a thin dark seam marks the boundary between pieces.
    c.Paint([=](Vec2 p) { return Wedge(p, apex, r, 0, 22.5f); },
            [=](Vec2 p, float d) {
                const float k = 0.78f + 0.22f * std::clamp(Distance(p, apex) / r, 0.0f, 1.0f);
                // d is 0 on the outline and falls inward: edge fades out over 3 pixels, seam over
                // 1.5. At d = -0.75 they are 0.75 and 0.5. The seam is mixed in last so that the
                // dark line wins at the border.
                const float edge = std::clamp(1.0f + d / 3.0f, 0.0f, 1.0f);
                const float seam = std::clamp(1.0f + d / 1.5f, 0.0f, 1.0f);
                Color col{k, k, k, 1};
                col = Lerp(col, Color{1, 1, 1, 1}, edge * 0.5f);
                return Lerp(col, Color{0.35f, 0.35f, 0.40f, 1}, seam * 0.8f);
            });
}

void PaintPieceGlow(PixelCanvas& c) {
    // Apex, radius and angles must stay the same as in PaintPiece, or the light no longer covers
    // the piece exactly.
    const Vec2 apex = c.pCenter();
    const float r = c.pWidth() * 0.5f - 1;
    // A warm light over the piece, brightest in a golden band along its edges.
    c.Paint([=](Vec2 p) { return Wedge(p, apex, r, 0, 22.5f); },
            [=](Vec2 p, float d) {
                // band is 1 on the outline and 0 from 9 pixels inward, turning the translucent
                // light into opaque gold.
                const float band = std::clamp(1.0f + d / 9.0f, 0.0f, 1.0f);
                const float rim = std::clamp(Distance(p, apex) / r, 0.0f, 1.0f);
                const Color light{1, 0.98f, 0.80f, 0.30f + 0.25f * rim};
                return Lerp(light, Color{1, 0.86f, 0.30f, 1}, band);
            });
}

void PaintRim(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float outer = c.pWidth() * 0.5f - 1;
    // Each smaller disc leaves a ring of the one before. On a 400 pixel canvas navy reaches 199
    // pixels, gold 194 and dark gold 184, so the gold band is about 10 wide.
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, outer); }, NAVY);
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, outer - 5); },
            [=](Vec2 p, float) { return Shade(GOLD, 1.15f - 0.35f * (p.y / c.pHeight())); });
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, outer * 0.925f); }, GOLD_DARK);
    // Bulbs round the rim, between the pieces' pins.
    constexpr int BULBS = 24;
    for (int i = 0; i < BULBS; ++i) {
        // The half step puts the first bulb at 7.5 degrees and the others every 15 after it, so
        // none falls on an axis.
        const float a = (static_cast<float>(i) + 0.5f) * 2 * PI / BULBS;
        const Vec2 at{centre.x + std::cos(a) * outer * 0.963f, centre.y + std::sin(a) * outer * 0.963f};
        c.Paint([=](Vec2 p) { return Shape::Circle(p, at, outer * 0.022f); }, Color{1, 0.98f, 0.85f, 1});
    }
}

void PaintPin(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float r = c.pWidth() * 0.5f - 1;
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r); }, NAVY);
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r - 2); },
            [=](Vec2 p, float) { return Shade(Color{0.96f, 0.96f, 1, 1}, 1.1f - 0.45f * (p.y / c.pHeight())); });
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre - Vec2{r * 0.3f, r * 0.3f}, r * 0.25f); }, Color{1, 1, 1, 0.9f});
}

void PaintHub(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float r = c.pWidth() * 0.5f - 1;
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r); }, NAVY);
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r - 4); },
            [=](Vec2 p, float) { return Shade(GOLD, 1.2f - 0.5f * (p.y / c.pHeight())); });
    // A five-pointed star.
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Corners are 36 degrees apart, starting at -90, which is up because y grows downward.
        // Alternating long and short radii in this order traces the star's outline.
        const float a = -PI / 2 + static_cast<float>(i) * PI / 5;
        const float len = (i % 2 == 0 ? 0.62f : 0.27f) * r;
        star.push_back({centre.x + std::cos(a) * len, centre.y + std::sin(a) * len});
    }
    c.Paint([=](Vec2 p) { return Shape::Polygon(p, star); }, Color{1, 1, 1, 0.95f});
}

void PaintPointer(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    // A drop pointing down: a round head at the top and a tip at the bottom.
    const Vec2 head{w * 0.5f, h * 0.30f};
    const float hr = w * 0.40f;
    // The triangle's upper corners stay inside the head: at 88 by 120 they are 32.4 pixels off the
    // middle, where the circle still reaches 34.4.
    const std::vector<Vec2> body{{w * 0.5f - hr * 0.92f, h * 0.36f}, {w * 0.5f + hr * 0.92f, h * 0.36f}, {w * 0.5f, h - 3}};
    // Min joins head and tip, and grow moves both outlines alike, so painting at 0 and then at -4
    // leaves a 4 pixel border.
    auto shape = [=](Vec2 p, float grow) {
        return std::min(Shape::Circle(p, head, hr + grow), Shape::Polygon(p, body) - grow);
    };
    c.Paint([=](Vec2 p) { return shape(p, 0); }, NAVY);
    c.Paint([=](Vec2 p) { return shape(p, -4); },
            [=](Vec2 p, float) { return Shade(Color{0.92f, 0.16f, 0.22f, 1}, 1.25f - 0.5f * (p.y / h)); });
    c.Paint([=](Vec2 p) { return Shape::Circle(p, head, hr * 0.38f); }, GOLD);
    c.Paint([=](Vec2 p) { return Shape::Circle(p, head - Vec2{hr * 0.12f, hr * 0.12f}, hr * 0.14f); }, Color{1, 1, 1, 0.8f});
}

const std::array<Color, 8> ICON_COLORS{{
    {0.96f, 0.26f, 0.34f, 1}, {0.18f, 0.55f, 0.98f, 1}, {1.00f, 0.72f, 0.16f, 1}, {0.30f, 0.80f, 0.36f, 1},
    {0.98f, 0.46f, 0.16f, 1}, {0.58f, 0.32f, 0.94f, 1}, {0.98f, 0.34f, 0.70f, 1}, {0.10f, 0.74f, 0.80f, 1},
}};

void PaintIcon(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float r = c.pWidth() * 0.5f - 1;
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r); }, NAVY);
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r - 3); }, GOLD);
    // Eight wedges 45 degrees apart, each reaching 22.5 to both sides, close the circle;
    // ICON_COLORS needs one entry for each.
    for (int i = 0; i < 8; ++i)
        c.Paint([=](Vec2 p) { return Wedge(p, centre, r * 0.82f, static_cast<float>(i) * 45, 22.5f); },
                [=](Vec2 p, float) {
                    return Shade(ICON_COLORS[static_cast<size_t>(i)], 0.85f + 0.25f * Distance(p, centre) / r);
                });
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r * 0.2f); }, GOLD);
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r * 0.1f); }, Color{1, 1, 1, 1});
}

void PaintVideo(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    const Vec2 centre = c.pCenter();
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre - Vec2{w * 0.08f, 0}, {w * 0.34f, h * 0.26f}, w * 0.08f); },
            Color::White());
    const std::vector<Vec2> lens{{w * 0.66f, h * 0.5f}, {w * 0.96f, h * 0.28f}, {w * 0.96f, h * 0.72f}};
    c.Paint([=](Vec2 p) { return Shape::Polygon(p, lens); }, Color::White());
    const std::vector<Vec2> play{{w * 0.32f, h * 0.38f}, {w * 0.32f, h * 0.62f}, {w * 0.50f, h * 0.5f}};
    c.Paint([=](Vec2 p) { return Shape::Polygon(p, play); }, Color{0.16f, 0.56f, 0.22f, 1});
}

void PaintNone(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float r = c.pWidth() * 0.5f - 2;
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r); }, Color{0.55f, 0.58f, 0.66f, 1});
    c.Paint([=](Vec2 p) {
        return std::min(Shape::Segment(p, centre + Vec2{-r * 0.45f, -r * 0.45f}, centre + Vec2{r * 0.45f, r * 0.45f}, r * 0.13f),
                        Shape::Segment(p, centre + Vec2{r * 0.45f, -r * 0.45f}, centre + Vec2{-r * 0.45f, r * 0.45f}, r * 0.13f));
    }, Color::White());
}

}  // namespace

void AddLuckyWheelRecipes(SpriteRecipes& recipes) {
    // Piece and glow share a canvas size so that they line up. Their wedge reaches 169 pixels from
    // the centre and the rim's dark disc 184, so at equal scale the pieces fit inside the gold.
    recipes.Add("wheel_piece", SpriteMetrics(340, 340), PaintPiece);
    recipes.Add("wheel_glow", SpriteMetrics(340, 340), PaintPieceGlow);
    recipes.Add("wheel_rim", SpriteMetrics(400, 400), PaintRim);
    recipes.Add("wheel_pin", SpriteMetrics(24, 24), PaintPin);
    recipes.Add("wheel_hub", SpriteMetrics(96, 96), PaintHub);
    recipes.Add("wheel_pointer", SpriteMetrics(88, 120), PaintPointer);
    recipes.Add("wheel_icon", SpriteMetrics(128, 128), PaintIcon);
    recipes.Add("wheel_video", SpriteMetrics(64, 64), PaintVideo);
    recipes.Add("wheel_none", SpriteMetrics(64, 64), PaintNone);
}

}  // namespace Tolva::Glimmer
