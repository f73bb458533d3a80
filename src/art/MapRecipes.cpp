/*
 * Paints the sprites of a stage map and hands out the names that go with each landscape.
 * AddMapRecipes pairs every sprite name with a size and a painter; a painter derives its shapes
 * from the canvas size and layers them from back to front, usually ground shadow, outlined body,
 * then details. The Landscapes table ties a ground and its colours to three scenery names, and
 * those names must match the ones registered at the end. Random-looking detail comes from
 * PaintUnit with fixed seeds rather than from a running generator, so painters keep no state
 * between them.
 */
#include "art/MapRecipes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "art/PaintHash.h"
#include "platform/render/SpriteRecipes.h"

namespace Tolva::Glimmer::MapArt {

using namespace Tolva::Platform;

namespace {

constexpr Color Rgb(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
// Factors below 1 darken, and the clamp keeps factors above 1 in range. Alpha is left alone, so a
// translucent colour stays as translucent.
Color Shade(Color c, float k) { return {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), c.a}; }
// The white takes c's own alpha, so mixing toward it changes the colour but not the opacity.
Color Tint(Color c, float toWhite) { return Lerp(c, Color::White().WithAlpha(c.a), toWhite); }

// Sprites made through here share one scale by default, so their pixel sizes compare directly: a
// 96 pixel tree is twice as wide in the world as a 48 pixel flower patch.
SpriteInfo Map(int w, int h, float ppu = MAP_PIXELS_PER_UNIT) { return SpriteMetrics(w, h, ppu); }


// A shape painted with a dark outline `outline` pixels wide around it.
void Outlined(PixelCanvas& c, const std::function<float(Vec2)>& d, Color outline, float width,
              const std::function<Color(Vec2, float)>& fill) {
    // Subtracting `width` from a signed distance grows the shape by that many pixels. The grown
    // shape goes down first and the fill covers its middle, leaving only the border in the
    // `outline` colour. A shape closer than `width` to the canvas edge gets its border cut off.
    c.Paint([&](Vec2 p) { return d(p) - width; }, outline);
    c.Paint(d, fill);
}

// A soft ellipse of shadow under things that stand on the ground.
void PaintGroundShadow(PixelCanvas& c, Vec2 center, Vec2 radii, float alpha) {
    // Call this before painting the object, since it blends over whatever is already there. Both
    // radii must be non-zero because they are divisors.
    for (int y = 0; y < c.pHeight(); ++y)
        for (int x = 0; x < c.pWidth(); ++x) {
            const float dx = (x + 0.5f - center.x) / radii.x, dy = (y + 0.5f - center.y) / radii.y;
            // r is the squared distance scaled to the ellipse: 0 at the centre, 1 on its edge. The
            // squared falloff ends softly; halfway out along an axis r is 0.25 and the strength
            // 0.75 * 0.75 = 0.56 of alpha.
            const float r = dx * dx + dy * dy;
            if (r < 1) c.Blend(x, y, Rgb(0.05f, 0.1f, 0.05f), alpha * (1 - r) * (1 - r));
        }
}

// ---- stage discs -----------------------------------------------------------------------

void PaintDisc(PixelCanvas& c, Color base, bool locked) {
    // Discs of shrinking radius stack up to a dark edge, a pale rim and the coloured face. On a 76
    // pixel canvas the radii are 36.5, 33.5 and 29, so the rim shows 4.5 pixels wide.
    const Vec2 m = c.pCenter();
    const float r = c.pWidth() * 0.5f - 1.5f;
    const Color rim = locked ? Rgb(0.86f, 0.88f, 0.92f) : Rgb(1.0f, 0.98f, 0.92f);
    c.Paint([&](Vec2 p) { return Shape::Circle(p, m, r); }, Shade(base, 0.45f));
    c.Paint([&](Vec2 p) { return Shape::Circle(p, m, r - 3); }, rim);
    const float inner = r - 7.5f;
    c.Paint([&](Vec2 p) { return Shape::Circle(p, m, inner); }, [&](Vec2 p, float) {
        const float t = (p.y - (m.y - inner)) / (2 * inner);  // 0 top … 1 bottom
        // Two blends meet at the plain base colour at t = 0.5, so there is no visible step:
        // lightened by 0.35 at the top, darkened to 0.72 at the bottom.
        return t < 0.5f ? Lerp(Tint(base, 0.35f), base, t * 2) : Lerp(base, Shade(base, 0.72f), (t - 0.5f) * 2);
    });
    // A gloss over the upper half, a ring of darker colour inside the rim.
    c.Paint([&](Vec2 p) { return Shape::Ring(p, m, inner - 1, 1.2f); }, Shade(base, 0.6f).WithAlpha(0.5f));
    c.Paint(
        [&](Vec2 p) {
            // Stretching y by 1.9 before measuring turns the circle into a flat ellipse. With
            // inner = 29 it is 18 pixels to each side and 9.5 up and down, centred 13 above the
            // middle, so it stays in the upper half.
            const Vec2 q{(p.x - m.x) / 1.0f, (p.y - (m.y - inner * 0.45f)) * 1.9f};
            return q.Length() - inner * 0.62f;
        },
        Color::White().WithAlpha(locked ? 0.18f : 0.32f));
}

// Indexed by the number in "map_disc_<i>". A larger DISC_COLOURS would still compile and leave the
// added discs without a chosen colour, so extend the list along with it.
constexpr std::array<Color, DISC_COLOURS> DISC_COLOUR = {Rgb(0.16f, 0.52f, 0.96f), Rgb(0.22f, 0.72f, 0.26f),
                                                         Rgb(0.92f, 0.30f, 0.58f), Rgb(0.97f, 0.55f, 0.10f)};

// Every measure comes from the width, so the canvas has to be square for the skull to sit right.
void PaintSkull(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth());
    const Vec2 head{w / 2, w * 0.42f};
    auto skull = [=](Vec2 p) {
        const float dome = Shape::Circle(p, head, w * 0.34f);
        const float jaw = Shape::Box(p, {w / 2, w * 0.70f}, {w * 0.2f, w * 0.14f}, w * 0.06f);
        // Min joins dome and jaw into one shape, so the outline runs around both and not between
        // them. The dome's top is at 0.08 w, 3.5 pixels on a 44 pixel canvas, which leaves room
        // for the 2.5 pixel border.
        return std::min(dome, jaw);
    };
    Outlined(c, skull, Rgb(0.25f, 0.05f, 0.08f), 2.5f, [=](Vec2 p, float) {
        return Lerp(Rgb(1, 0.98f, 0.94f), Rgb(0.82f, 0.80f, 0.78f), p.y / w);
    });
    const Color hole = Rgb(0.55f, 0.06f, 0.1f);
    // The sign mirrors one eye about the vertical middle line.
    for (float side : {-1.0f, 1.0f})
        c.Paint([=](Vec2 p) { return Shape::Circle(p, {w / 2 + side * w * 0.15f, w * 0.44f}, w * 0.10f); }, hole);
    c.Paint([=](Vec2 p) {
        return Shape::Polygon(p, {{w / 2, w * 0.55f}, {w / 2 - w * 0.05f, w * 0.64f}, {w / 2 + w * 0.05f, w * 0.64f}});
    }, hole);
    for (float x : {-0.1f, 0.0f, 0.1f})
        c.Paint([=](Vec2 p) { return Shape::Segment(p, {w / 2 + x * w, w * 0.72f}, {w / 2 + x * w, w * 0.82f}, 0.9f); },
                Rgb(0.4f, 0.35f, 0.35f));
}

void PaintShadow(PixelCanvas& c) {
    PaintGroundShadow(c, c.pCenter(), {c.pWidth() * 0.48f, c.pHeight() * 0.45f}, 0.45f);
}

void PaintGlow(PixelCanvas& c) {
    const Vec2 m = c.pCenter();
    const float r = c.pWidth() * 0.5f;
    for (int y = 0; y < c.pHeight(); ++y)
        for (int x = 0; x < c.pWidth(); ++x) {
            // Distance as a share of the half width, so 1 is the circle touching the canvas sides.
            // Skipping from there on keeps the corners empty.
            const float d = Vec2::Distance({x + 0.5f, y + 0.5f}, m) / r;
            if (d >= 1) continue;
            // A bell curve peaking at 0.72 of the radius. There the ring gives 0.95 and the halo
            // 0.17; at the centre the ring is almost 0 and the halo 0.6. Taking the larger, not
            // the sum, keeps the ring from being washed out by the halo.
            const float ring = std::exp(-std::pow((d - 0.72f) / 0.16f, 2.0f));
            const float halo = (1 - d) * 0.6f;
            c.Blend(x, y, Rgb(1.0f, 0.95f, 0.55f), Clamp01(std::max(ring * 0.95f, halo)));
        }
}

void PaintPin(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    const Vec2 head{w / 2, w * 0.45f};
    const float r = w * 0.4f;
    auto pin = [=](Vec2 p) {
        const float ball = Shape::Circle(p, head, r);
        // The triangle begins half a radius below the head's centre, where the circle is 0.866 r
        // to each side. Its 0.86 r corners therefore meet the ball almost flush, with no step in
        // the outline. The tip stops 2.5 pixels above the bottom to leave space for the border.
        const float tip = Shape::Polygon(p, {{w / 2 - r * 0.86f, head.y + r * 0.5f}, {w / 2 + r * 0.86f, head.y + r * 0.5f},
                                             {w / 2, h - 2.5f}});
        return std::min(ball, tip);
    };
    Outlined(c, pin, Rgb(0.45f, 0.05f, 0.05f), 2.5f, [=](Vec2 p, float) {
        return Lerp(Rgb(1.0f, 0.42f, 0.32f), Rgb(0.85f, 0.10f, 0.12f), p.y / h);
    });
    c.Paint([=](Vec2 p) { return Shape::Circle(p, head, r * 0.42f); }, Rgb(1, 1, 1));
    c.Paint([=](Vec2 p) { return Shape::Circle(p, head + Vec2{-r * 0.4f, -r * 0.45f}, r * 0.22f); },
            Color::White().WithAlpha(0.45f));
}

void PaintStone(PixelCanvas& c) {
    const Vec2 m = c.pCenter();
    const float rx = c.pWidth() * 0.5f - 1.5f, ry = c.pHeight() * 0.5f - 1.5f;
    // Dividing by the radii turns the ellipse into a unit circle; multiplying by the smaller
    // radius brings the result back to roughly pixels. It is exact only on the outline, which is
    // enough for painting. A negative grow shrinks both radii.
    auto ellipse = [=](Vec2 p, float grow) {
        const Vec2 q{(p.x - m.x) / (rx + grow), (p.y - m.y) / (ry + grow)};
        return (q.Length() - 1) * std::min(rx, ry);
    };
    c.Paint([&](Vec2 p) { return ellipse(p - Vec2{0, -1.5f}, 0); }, Rgb(0.55f, 0.43f, 0.28f, 0.9f));
    c.Paint([&](Vec2 p) { return ellipse(p, -2); }, [&](Vec2 p, float) {
        return Lerp(Rgb(1.0f, 0.95f, 0.80f), Rgb(0.86f, 0.74f, 0.54f), (p.y - (m.y - ry)) / (2 * ry));
    });
}

// ---- grounds and scenery ---------------------------------------------------------------------

struct Landscape {
    // The names are plain pointers, so they must refer to text that lives as long as the program,
    // as the string literals in the table do.
    const char* ground;
    // The base colour, then the tones for the lighter and darker patches; dark also shades the
    // sides.
    Color grass, light, dark;
    // ScenerySprite indexes this with the ScenerySize value, so the order here must follow that
    // enum.
    std::array<const char*, 3> scenery;  // big, middle, small
};

const std::array<Landscape, 4>& Landscapes() {
    // Built on the first call, so other static data may use it while it is being set up, as
    // ScenerySprite does. The table lives to the end of the program, which lets painters keep
    // references into it.
    static const std::array<Landscape, 4> all = {{
        {"map_land_0", Rgb(0.46f, 0.74f, 0.32f), Rgb(0.62f, 0.84f, 0.40f), Rgb(0.34f, 0.60f, 0.26f),
         {"map_tree", "map_bush", "map_flowers"}},
        {"map_land_1", Rgb(0.74f, 0.60f, 0.30f), Rgb(0.86f, 0.70f, 0.36f), Rgb(0.60f, 0.45f, 0.22f),
         {"map_tree_fall", "map_bush_fall", "map_shroom"}},
        {"map_land_2", Rgb(0.86f, 0.92f, 0.98f), Rgb(0.97f, 0.99f, 1.00f), Rgb(0.70f, 0.80f, 0.92f),
         {"map_pine", "map_snowman", "map_rock_snow"}},
        {"map_land_3", Rgb(0.93f, 0.80f, 0.52f), Rgb(0.98f, 0.88f, 0.62f), Rgb(0.82f, 0.66f, 0.40f),
         {"map_cactus", "map_rock_sand", "map_tuft"}},
    }};
    return all;
}


// Ground: the grass colour with broad lighter and darker patches, a few specks of texture and a
// soft darkening towards the sides, so the trail in the middle stands out. It repeats upwards
// without a seam: every patch and speck wraps around from the top edge to the bottom one.
void PaintGround(PixelCanvas& c, const Landscape& look, uint32_t seed) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    for (int y = 0; y < c.pHeight(); ++y)
        for (int x = 0; x < c.pWidth(); ++x) {
            const float u = (x + 0.5f) / w;
            // 0 in the middle column and 1 at the sides. The cube keeps the centre clean: a
            // quarter of the way in it is 0.125, which mixes in under 6 percent of the dark
            // colour. It depends on x alone, so it cannot cause a seam between stacked tiles.
            const float side = std::pow(std::fabs(u - 0.5f) * 2, 3.0f);
            c.Blend(x, y, Lerp(look.grass, look.dark, 0.45f * side));
        }
    for (uint32_t i = 0; i < 12; ++i) {
        // Each patch uses three neighbouring hash inputs, for x, y and radius. Twelve patches take
        // seed + 0 to seed + 35, well clear of the specks, which start at seed + 500.
        const Vec2 center{PaintUnit(seed + i * 3) * w, PaintUnit(seed + i * 3 + 1) * h};
        const float radius = (0.08f + 0.14f * PaintUnit(seed + i * 3 + 2)) * w;
        const Color tone = i % 2 ? look.light : look.dark;
        // The patch is drawn again one tile above and one below. One centred at y = 5 with radius
        // 20 spills over the top edge, and its copy at h + 5 fills the bottom rows to match. The
        // loops run past the canvas, so Blend has to ignore pixels outside it.
        for (float wrap : {-h, 0.0f, h})
            for (int y = static_cast<int>(center.y + wrap - radius); y <= static_cast<int>(center.y + wrap + radius); ++y)
                for (int x = static_cast<int>(center.x - radius); x <= static_cast<int>(center.x + radius); ++x) {
                    const float d = Vec2::Distance({x + 0.5f, y + 0.5f}, center + Vec2{0, wrap}) / radius;
                    if (d < 1) c.Blend(x, y, tone, 0.35f * (1 - d) * (1 - d));
                }
    }
    for (uint32_t i = 0; i < 70; ++i) {
        const int x = static_cast<int>(PaintUnit(seed + 500 + i * 2) * w);
        // The remainder brings a y that lands on the height itself back to row 0. A speck is a
        // single pixel, so it needs no wrapped copies.
        const int y = static_cast<int>(PaintUnit(seed + 501 + i * 2) * h) % c.pHeight();
        c.Blend(x, y, i % 3 ? look.dark : look.light, 0.45f);
    }
}

void PaintTree(PixelCanvas& c, Color leaves) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    // The order matters: the shadow lies under the trunk, and the canopy covers the trunk's top.
    PaintGroundShadow(c, {w * 0.5f, h - 7}, {w * 0.36f, 6}, 0.5f);
    const Color outline = Shade(leaves, 0.35f);
    Outlined(c, [=](Vec2 p) { return Shape::Box(p, {w / 2, h - 18}, {w * 0.07f, 14}, 3); }, Rgb(0.3f, 0.18f, 0.08f),
             2, [](Vec2, float) { return Rgb(0.55f, 0.35f, 0.18f); });
    // Centres as fractions of the canvas. The canopy and its highlights both read them, so moving
    // one moves its highlight too.
    static constexpr std::array<Vec2, 4> BLOBS = {{{0.5f, 0.30f}, {0.30f, 0.48f}, {0.70f, 0.48f}, {0.5f, 0.56f}}};
    auto canopy = [=](Vec2 p) {
        // Starts far outside so that the first circle always replaces it. Joining the circles
        // first gives the clump one outline instead of four.
        float d = 1e9f;
        for (Vec2 b : BLOBS) d = std::min(d, Shape::Circle(p, {b.x * w, b.y * h}, w * 0.25f));
        return d;
    };
    Outlined(c, canopy, outline, 2.5f, [=](Vec2 p, float) {
        // Light comes from the upper left. At 0.4 of the width and 0.3 of the height it is 0.71;
        // at 0.7 and 0.6 it drops to 0.17.
        const float light = Clamp01(1.1f - (p.y / h) * 1.3f - (p.x / w - 0.4f) * 0.5f);
        return Lerp(Shade(leaves, 0.78f), Tint(leaves, 0.25f), light);
    });
    for (Vec2 b : BLOBS)
        c.Paint([=](Vec2 p) { return Shape::Circle(p, {b.x * w - w * 0.07f, b.y * h - h * 0.06f}, w * 0.08f); },
                Tint(leaves, 0.4f).WithAlpha(0.5f));
}

void PaintPine(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    PaintGroundShadow(c, {w * 0.5f, h - 6}, {w * 0.34f, 5}, 0.4f);
    Outlined(c, [=](Vec2 p) { return Shape::Box(p, {w / 2, h - 14}, {w * 0.07f, 10}, 2); }, Rgb(0.25f, 0.15f, 0.08f), 2,
             [](Vec2, float) { return Rgb(0.5f, 0.32f, 0.16f); });
    // Tiers go from the top down, and each paints over the foot of the one above. They start 0.22
    // h apart but are 0.38 h tall, so they overlap by 0.16 h: the first spans 0.04 to 0.42, the
    // second 0.26 to 0.64.
    for (int tier = 0; tier < 3; ++tier) {
        const float top = h * (0.04f + 0.22f * static_cast<float>(tier));
        const float bottom = top + h * 0.38f;
        const float half = w * (0.26f + 0.1f * static_cast<float>(tier));
        std::vector<Vec2> tri = {{w / 2, top}, {w / 2 - half, bottom}, {w / 2 + half, bottom}};
        Outlined(c, [tri](Vec2 p) { return Shape::Polygon(p, tri); }, Rgb(0.05f, 0.22f, 0.16f), 2,
                 [=](Vec2 p, float) { return Lerp(Rgb(0.18f, 0.50f, 0.36f), Rgb(0.10f, 0.34f, 0.26f), (p.x / w)); });
        // Snow on each tier's upper part.
        std::vector<Vec2> cap = {{w / 2, top + 2}, {w / 2 - half * 0.55f, top + (bottom - top) * 0.55f},
                                 {w / 2, top + (bottom - top) * 0.42f}, {w / 2 + half * 0.55f, top + (bottom - top) * 0.55f}};
        c.Paint([cap](Vec2 p) { return Shape::Polygon(p, cap); }, Rgb(0.97f, 0.99f, 1.0f, 0.95f));
    }
}

void PaintBush(PixelCanvas& c, Color leaves) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    PaintGroundShadow(c, {w * 0.5f, h - 6}, {w * 0.44f, 6}, 0.45f);
    static constexpr std::array<Vec2, 3> BLOBS = {{{0.3f, 0.62f}, {0.55f, 0.48f}, {0.74f, 0.64f}}};
    auto bush = [=](Vec2 p) {
        float d = 1e9f;
        for (Vec2 b : BLOBS) d = std::min(d, Shape::Circle(p, {b.x * w, b.y * h}, h * 0.33f));
        // Max with the line at h - 8 cuts the circles off flat, so the bush stands on the ground
        // instead of showing round undersides.
        return std::max(d, p.y - (h - 8));
    };
    Outlined(c, bush, Shade(leaves, 0.35f), 2.5f, [=](Vec2 p, float) {
        return Lerp(Tint(leaves, 0.25f), Shade(leaves, 0.75f), p.y / h);
    });
}

void PaintFlowers(PixelCanvas& c, bool desert) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    const Color blade = desert ? Rgb(0.72f, 0.62f, 0.30f) : Rgb(0.22f, 0.55f, 0.20f);
    for (int i = 0; i < 7; ++i) {
        const float x = w * (0.2f + 0.1f * static_cast<float>(i));
        // Blades fan out from the middle one: i = 0 leans 6.6 pixels left, i = 3 stands straight
        // and i = 6 leans 6.6 right. Their tips cycle through three heights.
        const float lean = (static_cast<float>(i) - 3) * 2.2f;
        c.Paint([=](Vec2 p) { return Shape::Segment(p, {x, h - 3}, {x + lean, h * (0.3f + 0.06f * (i % 3))}, 1.4f); },
                blade);
    }
    // The desert version is just the dry blades; that is the "map_tuft" sprite.
    if (desert) return;
    static constexpr std::array<Color, 3> PETALS = {Rgb(1.0f, 0.35f, 0.35f), Rgb(1.0f, 0.88f, 0.25f),
                                                    Rgb(1.0f, 1.0f, 1.0f)};
    static constexpr std::array<Vec2, 3> AT = {{{0.28f, 0.30f}, {0.55f, 0.22f}, {0.78f, 0.36f}}};
    // PETALS and AT are read side by side, so they must have the same length.
    for (size_t i = 0; i < AT.size(); ++i) {
        const Vec2 m{AT[i].x * w, AT[i].y * h};
        Outlined(c, [=](Vec2 p) { return Shape::Circle(p, m, 4.2f); }, Shade(PETALS[i], 0.55f), 1.2f,
                 [&](Vec2, float) { return PETALS[i]; });
        c.Paint([=](Vec2 p) { return Shape::Circle(p, m, 1.6f); }, Rgb(0.95f, 0.65f, 0.1f));
    }
}

void PaintShroom(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    PaintGroundShadow(c, {w * 0.5f, h - 5}, {w * 0.36f, 4}, 0.45f);
    Outlined(c, [=](Vec2 p) { return Shape::Box(p, {w / 2, h * 0.68f}, {w * 0.12f, h * 0.22f}, 4); },
             Rgb(0.45f, 0.38f, 0.30f), 1.8f, [](Vec2, float) { return Rgb(0.98f, 0.94f, 0.86f); });
    // Keeps only the half of the circle above h * 0.5, giving a dome with a flat base. The stem is
    // painted earlier and starts a little higher, so the cap hides its top.
    auto cap = [=](Vec2 p) { return std::max(Shape::Circle(p, {w / 2, h * 0.5f}, w * 0.42f), p.y - h * 0.5f); };
    Outlined(c, cap, Rgb(0.45f, 0.05f, 0.05f), 2, [=](Vec2 p, float) {
        // The cap ends at half the height, so dividing by that lets the gradient use its full
        // range.
        return Lerp(Rgb(1.0f, 0.35f, 0.25f), Rgb(0.80f, 0.12f, 0.10f), p.y / (h * 0.5f));
    });
    for (Vec2 d : {Vec2{0.35f, 0.30f}, Vec2{0.62f, 0.24f}, Vec2{0.52f, 0.42f}, Vec2{0.24f, 0.44f}, Vec2{0.76f, 0.40f}})
        c.Paint([=](Vec2 p) { return Shape::Circle(p, {d.x * w, d.y * h}, 2.6f); }, Rgb(1, 1, 1, 0.95f));
}

void PaintSnowman(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    PaintGroundShadow(c, {w * 0.5f, h - 6}, {w * 0.4f, 5}, 0.35f);
    const Color outline = Rgb(0.45f, 0.55f, 0.70f);
    // The balls overlap slightly: at 56 by 84 the head ends near y = 41.7 and the body begins near
    // 38.6. Joined by min, they share one outline, and the scarf painted later crosses just below
    // the joint.
    auto body = [=](Vec2 p) {
        return std::min(Shape::Circle(p, {w / 2, h * 0.70f}, w * 0.36f), Shape::Circle(p, {w / 2, h * 0.33f}, w * 0.25f));
    };
    Outlined(c, body, outline, 2, [=](Vec2 p, float) {
        return Lerp(Rgb(1, 1, 1), Rgb(0.80f, 0.87f, 0.96f), Clamp01((p.x / w) * 0.8f + (p.y / h) * 0.2f));
    });
    c.Paint([=](Vec2 p) { return Shape::Box(p, {w / 2, h * 0.52f}, {w * 0.26f, 3}, 2); }, Rgb(0.85f, 0.15f, 0.2f));
    for (float side : {-1.0f, 1.0f})
        c.Paint([=](Vec2 p) { return Shape::Circle(p, {w / 2 + side * w * 0.09f, h * 0.30f}, 2); }, Rgb(0.1f, 0.1f, 0.15f));
    c.Paint([=](Vec2 p) {
        return Shape::Polygon(p, {{w / 2, h * 0.34f}, {w / 2 + w * 0.2f, h * 0.37f}, {w / 2, h * 0.39f}});
    }, Rgb(1.0f, 0.55f, 0.1f));
}

void PaintRock(PixelCanvas& c, Color stone, bool snow) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    PaintGroundShadow(c, {w * 0.5f, h - 5}, {w * 0.46f, 5}, 0.4f);
    // Corners run around the outline from the lower left. The first and last share the height h -
    // 6, which makes the base flat.
    const std::vector<Vec2> rock = {{w * 0.08f, h - 6}, {w * 0.18f, h * 0.38f}, {w * 0.42f, h * 0.14f},
                                    {w * 0.70f, h * 0.22f}, {w * 0.90f, h * 0.55f}, {w * 0.94f, h - 6}};
    Outlined(c, [rock](Vec2 p) { return Shape::Polygon(p, rock); }, Shade(stone, 0.4f), 2, [=](Vec2 p, float) {
        return Lerp(Tint(stone, 0.2f), Shade(stone, 0.7f), Clamp01(p.x / w * 0.7f + p.y / h * 0.3f));
    });
    if (!snow) return;
    // The first four corners follow the rock's upper edge just inside it; the last two come back
    // as a jagged lower edge. Moving the rock's corners means moving these too.
    const std::vector<Vec2> cap = {{w * 0.2f, h * 0.40f}, {w * 0.42f, h * 0.16f}, {w * 0.70f, h * 0.24f},
                                   {w * 0.84f, h * 0.46f}, {w * 0.60f, h * 0.40f}, {w * 0.40f, h * 0.48f}};
    c.Paint([cap](Vec2 p) { return Shape::Polygon(p, cap); }, Rgb(0.98f, 0.99f, 1.0f));
}

void PaintCactus(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    PaintGroundShadow(c, {w * 0.5f, h - 6}, {w * 0.36f, 5}, 0.45f);
    // A rounded trunk with two arms, each made of an upright and a short crossbar that ties it to
    // the trunk. The crossbars' heights use w, not h, so their thickness follows that of the
    // uprights. The final max cuts the foot flat.
    auto cactus = [=](Vec2 p) {
        float d = Shape::Box(p, {w / 2, h * 0.52f}, {w * 0.14f, h * 0.42f}, w * 0.14f);
        d = std::min(d, Shape::Box(p, {w * 0.22f, h * 0.40f}, {w * 0.09f, h * 0.16f}, w * 0.09f));
        d = std::min(d, Shape::Box(p, {w * 0.30f, h * 0.54f}, {w * 0.12f, w * 0.07f}, w * 0.06f));
        d = std::min(d, Shape::Box(p, {w * 0.78f, h * 0.30f}, {w * 0.09f, h * 0.14f}, w * 0.09f));
        d = std::min(d, Shape::Box(p, {w * 0.70f, h * 0.42f}, {w * 0.12f, w * 0.07f}, w * 0.06f));
        return std::max(d, p.y - (h - 7));
    };
    Outlined(c, cactus, Rgb(0.08f, 0.30f, 0.14f), 2, [=](Vec2 p, float) {
        return Lerp(Rgb(0.45f, 0.78f, 0.38f), Rgb(0.22f, 0.55f, 0.25f), Clamp01(p.x / w));
    });
    for (int i = 0; i < 5; ++i)
        c.Paint([=](Vec2 p) {
            return Shape::Segment(p, {w / 2 - 2, h * (0.22f + 0.13f * i)}, {w / 2 + 2, h * (0.24f + 0.13f * i)}, 0.7f);
        }, Rgb(0.95f, 0.95f, 0.8f));
}

void PaintHouse(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    PaintGroundShadow(c, {w * 0.5f, h - 6}, {w * 0.46f, 7}, 0.5f);
    Outlined(c, [=](Vec2 p) { return Shape::Box(p, {w / 2, h * 0.68f}, {w * 0.34f, h * 0.24f}); }, Rgb(0.42f, 0.30f, 0.2f),
             2, [=](Vec2 p, float) { return Lerp(Rgb(1.0f, 0.94f, 0.80f), Rgb(0.90f, 0.80f, 0.64f), p.x / w); });
    // Painted after the walls because it overlaps them: the roof's lower edge is at 0.48 h and the
    // walls begin at 0.44 h.
    const std::vector<Vec2> roof = {{w * 0.5f, h * 0.1f}, {w * 0.06f, h * 0.48f}, {w * 0.94f, h * 0.48f}};
    Outlined(c, [roof](Vec2 p) { return Shape::Polygon(p, roof); }, Rgb(0.40f, 0.08f, 0.06f), 2,
             [=](Vec2 p, float) { return Lerp(Rgb(0.95f, 0.35f, 0.25f), Rgb(0.75f, 0.18f, 0.14f), p.x / w); });
    c.Paint([=](Vec2 p) { return Shape::Box(p, {w * 0.62f, h * 0.78f}, {w * 0.08f, h * 0.14f}, 2); },
            Rgb(0.50f, 0.30f, 0.15f));
    // Both half sizes use w, which keeps the window square whatever the canvas shape.
    c.Paint([=](Vec2 p) { return Shape::Box(p, {w * 0.34f, h * 0.66f}, {w * 0.08f, w * 0.08f}, 1.5f); },
            Rgb(0.45f, 0.70f, 0.95f));
    c.Paint([=](Vec2 p) { return Shape::Circle(p, {w * 0.5f, h * 0.34f}, w * 0.06f); }, Rgb(1.0f, 0.9f, 0.5f));
}

void PaintFlag(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    // Centred under the pole at 0.3 w, not under the middle of the canvas.
    PaintGroundShadow(c, {w * 0.3f, h - 5}, {w * 0.2f, 4}, 0.45f);
    c.Paint([=](Vec2 p) { return Shape::Segment(p, {w * 0.3f, h - 6}, {w * 0.3f, 6}, 2.2f); }, Rgb(0.45f, 0.30f, 0.15f));
    const std::vector<Vec2> flag = {{w * 0.33f, 8}, {w * 0.95f, h * 0.24f}, {w * 0.33f, h * 0.42f}};
    Outlined(c, [flag](Vec2 p) { return Shape::Polygon(p, flag); }, Rgb(0.35f, 0.05f, 0.1f), 1.5f,
             [=](Vec2 p, float) { return Lerp(Rgb(1.0f, 0.35f, 0.40f), Rgb(0.85f, 0.12f, 0.25f), p.y / (h * 0.42f)); });
    c.Paint([=](Vec2 p) { return Shape::Circle(p, {w * 0.3f, 6}, 3.5f); }, Rgb(1.0f, 0.85f, 0.2f));
}

// ---- the screen: sky, shade, clouds ---------------------------------------------------------

void PaintSky(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    for (int y = 0; y < c.pHeight(); ++y) {
        const Color row = Lerp(Rgb(0.45f, 0.74f, 0.96f), Rgb(0.78f, 0.92f, 0.98f), (y + 0.5f) / h);
        for (int x = 0; x < c.pWidth(); ++x) c.Blend(x, y, row);
    }
    for (uint32_t i = 0; i < 9; ++i) {
        // The three seed ranges, 900, 950 and 990 onward, do not meet with nine clouds; more than
        // 40 would make radii reuse the inputs of heights.
        const Vec2 m{PaintUnit(900 + i) * w, PaintUnit(950 + i) * h};
        const float r = (0.05f + 0.05f * PaintUnit(990 + i)) * w;
        // Three puffs side by side with the middle one raised. Each is blended separately, so
        // overlaps turn denser: two layers at 0.55 cover 1 - 0.45 * 0.45 = 0.80.
        for (float dx : {-1.0f, 0.0f, 1.0f})
            c.Paint([=](Vec2 p) { return Shape::Circle(p, m + Vec2{dx * r, dx == 0 ? -r * 0.4f : 0}, r); },
                    Color::White().WithAlpha(0.55f));
    }
}

void PaintMask(PixelCanvas& c) {
    const float h = static_cast<float>(c.pHeight()), w = static_cast<float>(c.pWidth());
    for (int y = 0; y < c.pHeight(); ++y)
        for (int x = 0; x < c.pWidth(); ++x) {
            const float v = (y + 0.5f) / h, u = (x + 0.5f) / w;
            // The v tests do more than limit the band: past 0.16 the base would be negative, and
            // pow with a fractional exponent would give NaN. The same holds for the bottom band.
            const float top = v < 0.16f ? std::pow(1 - v / 0.16f, 1.4f) * 0.6f : 0;
            const float bottom = v > 0.9f ? std::pow((v - 0.9f) / 0.1f, 1.6f) * 0.25f : 0;
            const float side = std::pow(std::fabs(u - 0.5f) * 2, 6.0f) * 0.18f;
            // Taking the strongest shade keeps corners from adding up: the top corners reach about
            // 0.6 rather than 0.78.
            c.Blend(x, y, Rgb(0.04f, 0.08f, 0.18f), std::max({top, bottom, side}));
        }
}

void PaintClouds(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    // Solid white down to EDGE of the height, then a scalloped edge of puffs, shaded underneath.
    constexpr float EDGE = 0.84f;
    // Rounded down to whole rows, so 240 rows give 201 solid ones. The same bound is used for the
    // repaint at the end.
    const int solid = static_cast<int>(h * EDGE);
    for (int y = 0; y < solid; ++y)
        for (int x = 0; x < c.pWidth(); ++x) c.Blend(x, y, Rgb(0.98f, 0.99f, 1.0f));
    for (uint32_t row = 0; row < 2; ++row)
        for (uint32_t i = 0; i < 8; ++i) {
            // The radius is at least 0.09 w and puffs are w / 7 apart, so neighbours overlap and
            // leave no gaps. The second row is shifted by half a step and sits lower, covering the
            // dips of the first.
            const float r = w * (0.09f + 0.035f * PaintUnit(row * 31 + i));
            const Vec2 m{w * (static_cast<float>(i) + 0.5f * static_cast<float>(row)) / 7.0f,
                         h * (EDGE + 0.06f * static_cast<float>(row)) + r * 0.15f * PaintUnit(row * 17 + i)};
            c.Paint([=](Vec2 p) { return Shape::Circle(p, m, r + 1.5f); }, Rgb(0.62f, 0.74f, 0.92f));
            c.Paint([=](Vec2 p) { return Shape::Circle(p, m, r); }, [=](Vec2 p, float) {
                return Lerp(Rgb(1, 1, 1), Rgb(0.84f, 0.90f, 0.99f), Clamp01((p.y - (m.y - r)) / (2 * r)));
            });
        }
    // The puffs' outlines stop at the solid part.
    for (int y = 0; y < solid; ++y)
        for (int x = 0; x < c.pWidth(); ++x) c.Blend(x, y, Rgb(0.98f, 0.99f, 1.0f));
}

}  // namespace

// Out-of-range values are clamped, so -1 gives the first ground and 7 the last. The names repeat
// those in Landscapes and must keep the same order. The returned reference stays valid because the
// array is static.
const std::string& LandscapeGround(int landscape) {
    static const std::array<std::string, 4> names = {"map_land_0", "map_land_1", "map_land_2", "map_land_3"};
    return names[static_cast<size_t>(std::clamp(landscape, 0, 3))];
}

const std::string& ScenerySprite(int landscape, ScenerySize size) {
    // Copied once from Landscapes into strings, so callers get a lasting reference without a new
    // string per call.
    static const std::array<std::array<std::string, 3>, 4> names = [] {
        std::array<std::array<std::string, 3>, 4> n;
        for (size_t i = 0; i < 4; ++i)
            for (size_t j = 0; j < 3; ++j) n[i][j] = Landscapes()[i].scenery[j];
        return n;
    }();
    // Only the landscape is clamped; size is used as an index directly and must be one of the
    // three rows' valid positions, 0 to 2.
    return names[static_cast<size_t>(std::clamp(landscape, 0, 3))][static_cast<size_t>(size)];
}

void AddMapRecipes(SpriteRecipes& recipes) {
    // i is captured by value, so each painter keeps its own colour index after the loop has moved
    // on.
    for (int i = 0; i < DISC_COLOURS; ++i)
        recipes.Add("map_disc_" + std::to_string(i), Map(76, 76),
                    [i](PixelCanvas& c) { PaintDisc(c, DISC_COLOUR[static_cast<size_t>(i)], false); });
    recipes.Add(DISC_LOCKED, Map(76, 76), [](PixelCanvas& c) { PaintDisc(c, Rgb(0.44f, 0.49f, 0.58f), true); });
    recipes.Add(HARD_MARKER, Map(44, 44), PaintSkull);
    recipes.Add(NODE_SHADOW, Map(84, 30), PaintShadow);
    recipes.Add(CURRENT_GLOW, Map(128, 128), PaintGlow);
    recipes.Add(CURRENT_PIN, Map(44, 60), PaintPin);
    recipes.Add(STONE, Map(22, 16), PaintStone);
    for (size_t i = 0; i < Landscapes().size(); ++i) {
        // The reference points into the static table, not at a loop copy, so the painter may hold
        // on to it.
        const Landscape& look = Landscapes()[i];
        // 112 pixels span the tile's width and the height follows from the tile's proportions,
        // rounded to whole pixels. Each landscape gets its own seed, 77, 154, 231 and 308, so the
        // patches differ.
        recipes.Add(look.ground,
                    SpriteMetrics(112, static_cast<int>(std::lround(112 * GROUND_TILE_HEIGHT / GROUND_TILE_WIDTH)),
                                  112 / GROUND_TILE_WIDTH),
                    [&look, i](PixelCanvas& c) { PaintGround(c, look, 77u * static_cast<uint32_t>(i + 1)); });
    }
    // One painter serves several landscapes by colour alone. These names must match the scenery
    // entries in Landscapes, or a landscape would ask for a sprite that was not added.
    recipes.Add("map_tree", Map(96, 112), [](PixelCanvas& c) { PaintTree(c, Rgb(0.30f, 0.66f, 0.26f)); });
    recipes.Add("map_tree_fall", Map(96, 112), [](PixelCanvas& c) { PaintTree(c, Rgb(0.95f, 0.50f, 0.14f)); });
    recipes.Add("map_pine", Map(80, 120), PaintPine);
    recipes.Add("map_bush", Map(72, 52), [](PixelCanvas& c) { PaintBush(c, Rgb(0.28f, 0.60f, 0.24f)); });
    recipes.Add("map_bush_fall", Map(72, 52), [](PixelCanvas& c) { PaintBush(c, Rgb(0.82f, 0.32f, 0.12f)); });
    recipes.Add("map_flowers", Map(48, 40), [](PixelCanvas& c) { PaintFlowers(c, false); });
    recipes.Add("map_tuft", Map(48, 40), [](PixelCanvas& c) { PaintFlowers(c, true); });
    recipes.Add("map_shroom", Map(44, 48), PaintShroom);
    recipes.Add("map_snowman", Map(56, 84), PaintSnowman);
    recipes.Add("map_rock_snow", Map(64, 46), [](PixelCanvas& c) { PaintRock(c, Rgb(0.55f, 0.60f, 0.70f), true); });
    recipes.Add("map_rock_sand", Map(64, 46), [](PixelCanvas& c) { PaintRock(c, Rgb(0.85f, 0.55f, 0.32f), false); });
    recipes.Add("map_cactus", Map(60, 100), PaintCactus);
    recipes.Add(HOUSE, Map(96, 96), PaintHouse);
    recipes.Add(START_SIGN, Map(56, 72), PaintFlag);
    // For these three the scale is the pixel width divided by the world width, so changing a width
    // constant resizes the sprite in the world without touching its pixels.
    recipes.Add(BACKGROUND, SpriteMetrics(90, 160, 90 / BACKGROUND_WIDTH), PaintSky);
    recipes.Add(MASK, SpriteMetrics(64, 128, 64 / MASK_WIDTH), PaintMask);
    recipes.Add(COMING_SOON, SpriteMetrics(200, 240, 200 / COMING_SOON_WIDTH), PaintClouds);
}

}  // namespace Tolva::Glimmer::MapArt
