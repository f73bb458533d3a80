/*
 * Paints four sprites out of simple shapes and registers each one under a name with its pixel
 * size. AddOutOfMovesRecipes hands over the painters, and a painter takes its measurements from
 * the canvas it is given. Paint calls stack back to front, so dark discs come first and the
 * lighter shapes cover them. The clock's face and ring use the same canvas size and the same
 * radius formula, so that one lies exactly over the other.
 */
#include "art/OutOfMovesRecipes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/SpriteRecipes.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr float PI = 3.14159265f;

Color Mix(Color a, Color b, float t) { return Lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

// A dark disc with the ring's empty track and twelve hour ticks.
void PaintClockFace(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float r = c.pWidth() * 0.5f - 1.5f;
    const float h = static_cast<float>(c.pHeight());
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r); }, Color{0.08f, 0.10f, 0.30f, 1});
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r - 3); },
            [=](Vec2 p, float) { return Mix(Color{0.22f, 0.28f, 0.62f, 1}, Color{0.12f, 0.16f, 0.44f, 1}, p.y / h); });
    // The track shares the radius r * 0.80 with PaintClockRing and is a little thicker (0.13
    // against 0.12), so a dark margin stays round the filled part. Change the two together.
    c.Paint([=](Vec2 p) { return Shape::Ring(p, centre, r * 0.80f, r * 0.13f); }, Color{0.04f, 0.06f, 0.20f, 0.85f});
    for (int i = 0; i < 12; ++i) {
        // Angle 0 points up and grows clockwise, because y runs down the canvas: i = 3 gives a =
        // PI / 2 and dir (1, 0), the tick at three o'clock.
        const float a = static_cast<float>(i) * PI / 6;
        const Vec2 dir{std::sin(a), -std::cos(a)};
        const Vec2 from = centre + dir * (r * 0.56f), to = centre + dir * (r * 0.62f);
        c.Paint([=](Vec2 p) { return Shape::Segment(p, from, to, 1.6f); }, Color{1, 1, 1, 0.45f});
    }
}

// The time left: a ring from gold at the top to orange round the bottom, with a light edge.
void PaintClockRing(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float r = c.pWidth() * 0.5f - 1.5f;
    const float h = static_cast<float>(c.pHeight());
    c.Paint([=](Vec2 p) { return Shape::Ring(p, centre, r * 0.80f, r * 0.12f); },
            [=](Vec2 p, float) { return Mix(Color{1.0f, 0.90f, 0.30f, 1}, Color{1.0f, 0.52f, 0.14f, 1}, p.y / h); });
    c.Paint([=](Vec2 p) { return Shape::Ring(p, centre, r * 0.88f, 1.2f); }, Color{1, 1, 1, 0.55f});
}

// A round green sign with a glossy top and a small play mark, under the "+N" of its offer.
void PaintMoreBubblesSign(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float r = c.pWidth() * 0.5f - 2;
    const float h = static_cast<float>(c.pHeight());
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r); }, Color{0.05f, 0.28f, 0.12f, 1});
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r - 5); },
            [=](Vec2 p, float) { return Mix(Color{0.52f, 0.95f, 0.42f, 1}, Color{0.12f, 0.62f, 0.24f, 1}, p.y / h); });
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre - Vec2{0, r * 0.55f}, {r * 0.55f, r * 0.14f}, r * 0.14f); },
            Color{1, 1, 1, 0.30f});
    // The play mark of the video, low in the sign.
    const Vec2 mark = centre + Vec2{0, r * 0.55f};
    const float s = r * 0.2f;
    const std::vector<Vec2> triangle{mark + Vec2{-s * 0.8f, -s}, mark + Vec2{s * 1.1f, 0}, mark + Vec2{-s * 0.8f, s}};
    c.Paint([triangle](Vec2 p) { return Shape::Polygon(p, triangle); }, Color::White());
}

// Soft rays, turned behind the sign.
void PaintMoreBubblesLight(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float r = c.pWidth() * 0.5f;
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r - 1); }, [=](Vec2 p, float) {
        const Vec2 d = p - centre;
        const float dist = std::sqrt(d.x * d.x + d.y * d.y) / r;
        const float angle = std::atan2(d.y, d.x);
        // The cosine peaks eight times a turn and the power narrows each peak to a ray. The max
        // has to come first: an even power would turn the negative halves into eight more rays.
        const float ray = std::pow(std::max(0.0f, std::cos(angle * 8)), 6.0f);
        // Halfway out, alpha is 0.5 * 1 * 0.8 = 0.4 on a ray and 0.5 * 0.25 * 0.8 = 0.1 between
        // two rays.
        const float alpha = std::clamp((1 - dist) * (0.25f + 0.75f * ray), 0.0f, 1.0f) * 0.8f;
        return Color{1.0f, 0.96f, 0.70f, alpha};
    });
}

}  // namespace

void AddOutOfMovesRecipes(SpriteRecipes& recipes) {
    recipes.Add("oom_clock_face", SpriteMetrics(96, 96), PaintClockFace);
    recipes.Add("oom_clock_ring", SpriteMetrics(96, 96), PaintClockRing);
    recipes.Add("bubbles_sign", SpriteMetrics(96, 96), PaintMoreBubblesSign);
    recipes.Add("bubbles_light", SpriteMetrics(128, 128), PaintMoreBubblesLight);
}

}  // namespace Tolva::Glimmer
