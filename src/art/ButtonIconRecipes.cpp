/*
 * Draws the parts of a round game button from simple shapes and registers each under its sprite
 * name. The painters work back to front, since later shapes cover earlier ones, and several start
 * from the same shaded plate. Shapes are given as distances that are negative inside, so taking
 * the smaller of two joins them into one shape painted in a single pass. Positions are pixel
 * offsets from the canvas centre, so the drawings do not scale with the sprite size.
 */
#include "art/ButtonIconRecipes.h"

#include <algorithm>
#include <cmath>

#include "platform/render/SpriteRecipes.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr int SIZE = 64;

SpriteInfo Square(int pixels) {
    SpriteInfo info;
    info.widthPx = info.heightPx = pixels;
    info.pixelsPerUnit = SpriteRecipes::PIXELS_PER_UNIT;
    return info;
}

// Leaves alpha alone, so a translucent plate stays equally translucent from top to bottom.
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A disc shaded from lighter at the top to darker at the bottom, with a thin light rim.
void PaintPlate(PixelCanvas& c, Color base, float radius) {
    const Vec2 centre = c.pCenter();
    const float height = static_cast<float>(c.pHeight());
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, radius); },
            [=](Vec2 p, float) { return Shade(base, 1.15f - 0.4f * (p.y / height)); });
    c.Paint([=](Vec2 p) { return Shape::Ring(p, centre, radius - 1.5f, 1.2f); }, Color{1, 1, 1, 0.35f});
}

void PaintLock(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const Color metal{0.93f, 0.80f, 0.36f, 1};
    // The shackle, then the body over its feet, then the keyhole.
    c.Paint([=](Vec2 p) {
        const float ring = Shape::Ring(p, centre + Vec2{0, -6}, 12.0f, 3.6f);
        return p.y < centre.y - 6 ? ring : std::min(Shape::Segment(p, centre + Vec2{-12, -6}, centre + Vec2{-12, 4}, 3.6f),
                                                     Shape::Segment(p, centre + Vec2{12, -6}, centre + Vec2{12, 4}, 3.6f));
    }, Shade(metal, 0.8f));
    // The body's top edge is 3 pixels above the centre (11 - 14), which hides the shackle's feet
    // ending 4 below it. Brightness runs from about 1.14 there to 0.79 at the bottom.
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre + Vec2{0, 11}, {19, 14}, 4); },
            [=](Vec2 p, float) { return Shade(metal, 1.1f - 0.35f * ((p.y - centre.y) / 28.0f)); });
    c.Paint([=](Vec2 p) {
        return std::min(Shape::Circle(p, centre + Vec2{0, 8}, 4.0f),
                        Shape::Segment(p, centre + Vec2{0, 8}, centre + Vec2{0, 17}, 1.8f));
    }, Color{0.30f, 0.22f, 0.10f, 1});
}

void PaintPlus(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    PaintPlate(c, Color{0.25f, 0.72f, 0.30f, 1}, 30);
    c.Paint([=](Vec2 p) {
        return std::min(Shape::Segment(p, centre + Vec2{-15, 0}, centre + Vec2{15, 0}, 5),
                        Shape::Segment(p, centre + Vec2{0, -15}, centre + Vec2{0, 15}, 5));
    }, Color::White());
}

void PaintInfinity(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    PaintPlate(c, Color{0.30f, 0.45f, 0.90f, 1}, 30);
    // Two loops side by side make the sign.
    c.Paint([=](Vec2 p) {
        // The two circles come within 2 pixels of each other at the middle, less than the stroke
        // of 3.2, so the loops fuse into one sign.
        return std::min(Shape::Ring(p, centre + Vec2{-9.5f, 0}, 8.5f, 3.2f),
                        Shape::Ring(p, centre + Vec2{9.5f, 0}, 8.5f, 3.2f));
    }, Color::White());
}

void PaintGlow(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float radius = c.pWidth() * 0.5f;
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, radius - 1); },
            [=](Vec2 p, float) {
                const float t = std::clamp(Vec2::Distance(p, centre) / radius, 0.0f, 1.0f);
                // Solid out to 0.6 of the radius, then a straight fade: at 0.8 alpha is 0.5. Where
                // the circle is cut, one pixel short of the full radius, about 0.05 is left, so no
                // hard edge shows.
                const float alpha = t < 0.6f ? 1.0f : 1 - (t - 0.6f) / 0.4f;
                return Color{1.0f, 0.92f, 0.40f, alpha};
            });
}

void PaintProgressRing(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    // Radius and stroke must equal those of the track in button_round, or the fill would not lie
    // on it.
    c.Paint([=](Vec2 p) { return Shape::Ring(p, centre, 28.5f, 3.2f); }, Color{1.0f, 0.82f, 0.22f, 1});
}

}  // namespace

void AddButtonIconRecipes(SpriteRecipes& recipes) {
    recipes.Add("button_round", Square(SIZE), [](PixelCanvas& c) {
        PaintPlate(c, Color{0.22f, 0.26f, 0.42f, 0.95f}, 31);
        // The track a progress ring fills.
        const Vec2 centre = c.pCenter();
        c.Paint([centre](Vec2 p) { return Shape::Ring(p, centre, 28.5f, 3.2f); }, Color{0, 0, 0, 0.35f});
    });
    recipes.Add("icon_lock", Square(SIZE), PaintLock);
    recipes.Add("icon_plus", Square(SIZE), PaintPlus);
    recipes.Add("badge_count", Square(SIZE), [](PixelCanvas& c) { PaintPlate(c, Color{0.88f, 0.22f, 0.25f, 1}, 30); });
    recipes.Add("icon_infinity", Square(SIZE), PaintInfinity);
    recipes.Add("button_glow", Square(96), PaintGlow);
    recipes.Add("progress_ring", Square(SIZE), PaintProgressRing);
}

}  // namespace Tolva::Glimmer
