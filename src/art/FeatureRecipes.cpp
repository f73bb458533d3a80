/*
 * Paints a closed and an open chest, a piggy bank and a pointing hand, and registers them as
 * sprites of one size. Outlines come from painting a shape in a dark colour and then a slightly
 * smaller copy over it, so the order of the calls decides what stays visible. Both chests share
 * one body painter, called after the lid so that the body overlaps what is behind it. Distances
 * are negative inside a shape, as in the local oval and hand helpers.
 */
#include "art/FeatureRecipes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/SpriteRecipes.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

const Color OUTLINE{0.24f, 0.11f, 0.05f, 1};
const Color WOOD_TOP{0.80f, 0.46f, 0.20f, 1};
const Color WOOD_BOTTOM{0.54f, 0.27f, 0.10f, 1};
const Color GOLD{0.99f, 0.80f, 0.26f, 1};
const Color GOLD_DARK{0.78f, 0.52f, 0.10f, 1};

// The clamp holds the end colours for points just outside a gradient's span.
Color Mix(Color a, Color b, float t) { return Lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

// A five-pointed star's outline round `centre` (y grows downward).
std::vector<Vec2> StarPoints(Vec2 centre, float outer, float inner) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        // Starts at -90 degrees, straight up, and turns 36 degrees a step. Even steps are tips and
        // odd ones notches, so the list is already in order round the outline.
        const float a = -PI / 2 + static_cast<float>(i) * PI / 5;
        pts.push_back(centre + Vec2{std::cos(a) * r, std::sin(a) * r});
    }
    return pts;
}

// top is the y of the body's upper outline; the lower one stays 6 pixels above the canvas bottom.
// With top 56 on a 120 pixel canvas the box is centred at y 85 and reaches 29 up and down.
void PaintChestBody(PixelCanvas& c, float top) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    const Vec2 centre{w * 0.5f, (top + h - 6) * 0.5f};
    const Vec2 half{w * 0.5f - 8, (h - 6 - top) * 0.5f};
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre, half, 10); }, OUTLINE);
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre, half - Vec2{4, 4}, 7); },
            [=](Vec2 p, float) { return Mix(WOOD_TOP, WOOD_BOTTOM, (p.y - top) / (h - top)); });
    // Two gold bands and the lock plate.
    for (float x : {w * 0.27f, w * 0.73f})
        c.Paint([=](Vec2 p) { return Shape::Box(p, {x, centre.y}, {6, half.y - 4}, 2); }, GOLD);
    // The plate reaches 4 pixels above the body (10 - 14), so on the closed chest it laps over the
    // lid like a clasp. The lid must therefore be painted first.
    c.Paint([=](Vec2 p) { return Shape::Box(p, {w * 0.5f, top + 10}, {13, 14}, 4); }, GOLD_DARK);
    c.Paint([=](Vec2 p) { return Shape::Box(p, {w * 0.5f, top + 10}, {9, 10}, 3); }, GOLD);
    c.Paint([=](Vec2 p) { return Shape::Circle(p, {w * 0.5f, top + 8}, 3.5f); }, OUTLINE);
}

void PaintChestClosed(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth());
    const float lidTop = 22, lidBottom = 58;
    const Vec2 lidCentre{w * 0.5f, (lidTop + lidBottom) * 0.5f};
    const Vec2 lidHalf{w * 0.5f - 8, (lidBottom - lidTop) * 0.5f};
    c.Paint([=](Vec2 p) { return Shape::Box(p, lidCentre, lidHalf, 16); }, OUTLINE);
    c.Paint([=](Vec2 p) { return Shape::Box(p, lidCentre, lidHalf - Vec2{4, 4}, 13); },
            [=](Vec2 p, float) { return Mix(Color{0.90f, 0.56f, 0.26f, 1}, WOOD_TOP, (p.y - lidTop) / (lidBottom - lidTop)); });
    for (float x : {w * 0.27f, w * 0.73f})
        c.Paint([=](Vec2 p) { return Shape::Box(p, {x, lidCentre.y}, {6, lidHalf.y - 4}, 2); }, GOLD);
    // Starting 2 pixels above the lid's bottom edge leaves no gap between them. The result, 56, is
    // also the top used for the open chest, so the body keeps its place when one sprite replaces
    // the other.
    PaintChestBody(c, lidBottom - 2);
    // Painted last, on the lid: its top tip is at y 26 and its lowest points near 48, clear of the
    // lock plate that begins at 52.
    const std::vector<Vec2> star = StarPoints({w * 0.5f, lidCentre.y - 2}, 12, 5);
    c.Paint([star](Vec2 p) { return Shape::Polygon(p, star); }, Color{1, 0.95f, 0.55f, 1});
}

void PaintChestOpen(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth());
    // The glow of what lies inside, then the lid tipped back above it.
    c.Paint([=](Vec2 p) { return Shape::Circle(p, {w * 0.5f, 58}, 40); }, Color{1, 0.92f, 0.45f, 0.55f});
    const float lidTop = 6, lidBottom = 30;
    const Vec2 lidCentre{w * 0.5f, (lidTop + lidBottom) * 0.5f};
    const Vec2 lidHalf{w * 0.5f - 14, (lidBottom - lidTop) * 0.5f};
    c.Paint([=](Vec2 p) { return Shape::Box(p, lidCentre, lidHalf, 10); }, OUTLINE);
    c.Paint([=](Vec2 p) { return Shape::Box(p, lidCentre, lidHalf - Vec2{4, 4}, 7); }, WOOD_BOTTOM);
    // The coins heaped in the open chest.
    for (const Vec2 at : {Vec2{w * 0.35f, 52}, Vec2{w * 0.5f, 46}, Vec2{w * 0.65f, 52}}) {
        // Each coin is finished before the next, so where neighbours overlap the later one lies in
        // front with its dark rim whole.
        c.Paint([=](Vec2 p) { return Shape::Circle(p, at, 13); }, GOLD_DARK);
        c.Paint([=](Vec2 p) { return Shape::Circle(p, at, 10); }, GOLD);
    }
    // Covers the lower part of the coins, which reach down to y 65 at the sides, so they seem to
    // sit inside the chest.
    PaintChestBody(c, 56);
}

void PaintPig(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    const Color pinkOutline{0.55f, 0.16f, 0.32f, 1};
    const Color pinkTop{1.0f, 0.72f, 0.82f, 1};
    const Color pinkBottom{0.93f, 0.45f, 0.62f, 1};
    const Vec2 body{w * 0.47f, h * 0.56f};
    auto oval = [](Vec2 p, Vec2 centre, Vec2 radii) {
        const Vec2 d{(p.x - centre.x) / radii.x, (p.y - centre.y) / radii.y};
        // An approximate distance: true along the shorter radius, but too small along the longer
        // one. For the body, a point 4 pixels inside its right end gives about -3. That is why the
        // outline below comes from shrinking both radii instead of comparing against a fixed
        // distance.
        return (std::sqrt(d.x * d.x + d.y * d.y) - 1) * std::min(radii.x, radii.y);
    };
    // Legs, ears, body, snout, eye and the coin slot.
    for (float x : {w * 0.28f, w * 0.62f})
        c.Paint([=](Vec2 p) { return Shape::Box(p, {x, h * 0.84f}, {9, 12}, 4); }, pinkOutline);
    // The ear's base lies within the body's oval and is covered by it, as are the tops of the
    // legs, so these must come before the body.
    const std::vector<Vec2> ear{{w * 0.30f, h * 0.30f}, {w * 0.36f, h * 0.10f}, {w * 0.50f, h * 0.27f}};
    c.Paint([ear](Vec2 p) { return Shape::Polygon(p, ear); }, pinkOutline);
    c.Paint([=](Vec2 p) { return oval(p, body, {w * 0.42f, h * 0.32f}); }, pinkOutline);
    // The gradient spans exactly the outlined oval: it starts at 0.56 - 0.32 = 0.24 of the height
    // and runs for twice 0.32.
    c.Paint([=](Vec2 p) { return oval(p, body, {w * 0.42f - 4, h * 0.32f - 4}); },
            [=](Vec2 p, float) { return Mix(pinkTop, pinkBottom, (p.y - h * 0.24f) / (h * 0.64f)); });
    const Vec2 snout{w * 0.86f, h * 0.60f};
    c.Paint([=](Vec2 p) { return oval(p, snout, {12, 15}); }, pinkOutline);
    c.Paint([=](Vec2 p) { return oval(p, snout, {9, 12}); }, pinkBottom);
    for (float dy : {-5.0f, 5.0f}) c.Paint([=](Vec2 p) { return Shape::Circle(p, snout + Vec2{0, dy}, 2.5f); }, pinkOutline);
    c.Paint([=](Vec2 p) { return Shape::Circle(p, {w * 0.68f, h * 0.45f}, 5); }, Color{0.15f, 0.05f, 0.1f, 1});
    c.Paint([=](Vec2 p) { return Shape::Segment(p, {w * 0.36f, h * 0.31f}, {w * 0.56f, h * 0.31f}, 3.5f); },
            pinkOutline);
}

void PaintHand(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    const Color skin{1.0f, 0.86f, 0.70f, 1};
    const Color edge{0.45f, 0.26f, 0.16f, 1};
    // A finger pointing up from a fist.
    auto hand = [=](Vec2 p, float grow) {
        return std::min({Shape::Segment(p, {w * 0.42f, h * 0.16f}, {w * 0.42f, h * 0.56f}, 11 + grow),
                         Shape::Box(p, {w * 0.52f, h * 0.70f}, {w * 0.24f + grow, h * 0.20f + grow}, 18)});
    };
    // The grown shape goes first; the plain one then covers all but its border.
    c.Paint([=](Vec2 p) { return hand(p, 4); }, edge);
    c.Paint([=](Vec2 p) { return hand(p, 0); }, skin);
}

}  // namespace

void AddFeatureRecipes(SpriteRecipes& recipes) {
    // The chests use fixed y positions meant for a height of 120, and the pig and the hand mix
    // fractions with fixed strokes, so another size needs the painters adjusted too.
    const SpriteInfo icon = SpriteMetrics(120, 120);
    recipes.Add("star_chest", icon, PaintChestClosed);
    recipes.Add("star_chest_open", icon, PaintChestOpen);
    recipes.Add("piggy_bank", icon, PaintPig);
    recipes.Add("icon_hand", icon, PaintHand);
}

}  // namespace Tolva::Glimmer
