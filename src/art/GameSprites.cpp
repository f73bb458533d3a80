/*
 * Draws the game's sprites from code: bubbles, shields, boosters, effect pieces, the cannon, icons
 * and stars. A painter hands the canvas layers, each a distance function that is negative inside
 * the shape, with either one colour or a function of position and distance. Layers go on in call
 * order, so outlines and shadows are painted before what covers them. Most round things go through
 * the same sphere shading. AddGameSprites binds painters to sprite names and sizes and then calls
 * the other recipe groups, and it is itself handed to the engine during static initialisation.
 */
#include "art/GameSprites.h"

#include <algorithm>
#include <cmath>

#include "art/BackgroundRecipes.h"
#include "art/ButtonIconRecipes.h"
#include "art/FeatureRecipes.h"
#include "art/LuckyWheelRecipes.h"
#include "art/MapRecipes.h"
#include "art/PopupRecipes.h"
#include "art/SymbolRecipes.h"
#include "level/BubbleColors.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// Cubic ramp from 0 to 1 that is flat at both ends, so blends show no visible kink. Halfway
// between the edges it returns 0.5. The edges must differ, because their difference is the
// divisor.
constexpr float SmoothStep(float edge0, float edge1, float x) {
    float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// Dims or brightens without touching alpha. Nothing is clamped here, so a factor above 1 can push
// a channel past 1.
Color Scale(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }
// Clamping t lets callers pass raw weights that overshoot. The bomb's spark, for instance, passes
// distance / 2.6, which goes past 1 just outside its circle.
Color Mix(Color a, Color b, float t) { return Lerp(a, b, Clamp01(t)); }
Color Rgb(float r, float g, float b, float a = 1) { return {r, g, b, a}; }

// Rotates p about c by degrees (pixel space, y down: positive turns clockwise on screen).
Vec2 RotateAbout(Vec2 p, Vec2 c, float degrees) { return c + Rotate(p - c, degrees); }

// ---- spheres: every bubble is one, lit from the upper left ----------------------------

struct SphereLook {
    // Must stay the first member: SphereLook{colour} fills it by position and leaves the other
    // fields at their defaults.
    Color base;
    float ambient = 0.42f;
    float diffuse = 0.70f;
    float glint = 0.90f;
    // Exponent of the glint: a larger value gives a smaller, sharper spot. Metal lowers it to 30
    // for a broader shine.
    float shininess = 60;
    float rimDarken = 0.55f;  // how far the outer rim falls towards a darker base
    float gloss = 0.55f;      // soft window-shaped highlight
    float alpha = 1;
};

// q: position on the unit disc, x right, y down.
Color ShadeSphere(Vec2 q, const SphereLook& look) {
    // Capped at 1 because pixels in the soft edge can lie slightly outside the disc, and the
    // square root of 1 - r2 would then be NaN.
    float r2 = std::min(q.SqrLength(), 1.0f);
    float r = std::sqrt(r2);
    // On a unit sphere the height follows from x and y, so the disc position alone gives the
    // surface normal. y changes sign because the light vectors below have y pointing up while
    // pixels have it pointing down.
    Vec3 n{q.x, -q.y, std::sqrt(1 - r2)};
    const Vec3 light = Vec3{-0.45f, 0.55f, 0.70f}.Normalized();
    const Vec3 bounce = Vec3{0.35f, -0.75f, 0.30f}.Normalized();
    // The viewer looks straight along z, so light plus the z axis gives the half vector. The glint
    // peaks where the normal matches it, between the light and the centre of the disc.
    const Vec3 half = (light + Vec3{0, 0, 1}).Normalized();
    float diff = std::max(0.0f, Vec3::Dot(n, light));
    float back = std::max(0.0f, Vec3::Dot(n, bounce));
    // With the default look, the point facing the light gets 0.42 + 0.70 = 1.12 times the base
    // colour, and a point turned from both lights keeps just 0.42. The bounce term lifts the lower
    // right so that the shadow side does not go flat.
    Color c = Scale(look.base, look.ambient + look.diffuse * diff + 0.22f * back);
    // Darkening starts at 0.72 of the radius. With rimDarken 0.55 the outermost pixels move 55
    // percent of the way to the dark base, which separates neighbouring bubbles of one colour. The
    // glint and gloss come afterwards, so they are not dimmed by it.
    c = Mix(c, Scale(look.base, 0.45f), SmoothStep(0.72f, 1.0f, r) * look.rimDarken);
    float glintAmount = std::pow(std::max(0.0f, Vec3::Dot(n, half)), look.shininess) * look.glint;
    c = Mix(c, Color::White(), glintAmount);
    // A soft oval highlight on the upper left, like a window reflected in glass.
    Vec2 h = Rotate(q - Vec2{-0.36f, -0.42f}, 35.0f);
    // Distance in units of the ellipse's half axes: 1 lies on the ellipse of 0.34 by 0.19. The
    // highlight has full strength up to 0.3 and has faded out at 1.
    float oval = std::sqrt((h.x / 0.34f) * (h.x / 0.34f) + (h.y / 0.19f) * (h.y / 0.19f));
    c = Mix(c, Color::White(), (1 - SmoothStep(0.3f, 1.0f, oval)) * look.gloss);
    // Set last, so neither the base colour's alpha nor the mixes with white have a say in how
    // see-through the sphere is.
    c.a = look.alpha;
    return c;
}

using SphereTweak = std::function<Color(Vec2 q, Color lit)>;

// The colour function holds references to center, look and tweak, so it may be used just while
// this call runs. The tweak receives the unit-disc position and the shaded colour and returns the
// final one, alpha included.
void PaintSphere(PixelCanvas& canvas, Vec2 center, float radius, const SphereLook& look,
                 const SphereTweak& tweak = {}) {
    canvas.Paint([=](Vec2 p) { return Shape::Circle(p, center, radius); },
                 [&](Vec2 p, float) {
                     Vec2 q = (p - center) / radius;
                     Color c = ShadeSphere(q, look);
                     // Calling an empty std::function throws, so a sphere without a tweak takes
                     // the shaded colour directly.
                     return tweak ? tweak(q, c) : c;
                 });
}

// Bubble geometry: centred, 1.25 px margin so the anti-aliased edge stays inside.
Vec2 BubbleCenter(const PixelCanvas& c) { return c.pCenter(); }
// A canvas 64 pixels wide would give 30.75. Painters measure bands, ticks and facets as fractions
// of this radius, but several also use fixed pixel offsets that do not follow a change of canvas
// size.
float BubbleRadius(const PixelCanvas& c) { return c.pWidth() * 0.5f - 1.25f; }

void PaintColorBubble(PixelCanvas& c, Color base) {
    PaintSphere(c, BubbleCenter(c), BubbleRadius(c), SphereLook{base});
}

// The right half of a bubble in another colour, with a thin light seam.
void PaintHalf(PixelCanvas& c, Color base) {
    Vec2 center = BubbleCenter(c);
    float radius = BubbleRadius(c);
    SphereLook look{base};
    // The larger of two distances is the overlap of their shapes. center.x - p.x is negative to
    // the right of the centre, so the left half stays unpainted while the right half keeps the
    // shading of a whole sphere.
    c.Paint([=](Vec2 p) { return std::max(Shape::Circle(p, center, radius), center.x - p.x); },
            [&](Vec2 p, float) { return ShadeSphere((p - center) / radius, look); });
    c.Paint([=](Vec2 p) {
        // The seam is 1.5 pixels wide, and its circle is half a pixel smaller than the bubble's so
        // that its ends do not stick out past the rim.
        return std::max(Shape::Circle(p, center, radius - 0.5f), std::fabs(p.x - center.x) - 0.75f);
    }, Rgb(1, 1, 1, 0.7f));
}

void PaintMetal(PixelCanvas& c) {
    Vec2 center = BubbleCenter(c);
    float radius = BubbleRadius(c);
    SphereLook look{Rgb(0.62f, 0.66f, 0.72f)};
    look.glint = 1.0f;
    look.shininess = 30;
    look.gloss = 0.35f;
    // The factor runs from 0.86 to 1.00, so the streaks only darken the metal and cannot burn out
    // the highlights. The inner sine bends them slightly instead of leaving straight stripes.
    PaintSphere(c, center, radius, look, [](Vec2 q, Color lit) {
        // Brushed streaks across the surface.
        return Scale(lit, 0.93f + 0.07f * std::sin(q.y * 38.0f + std::sin(q.x * 5.0f)));
    });
    // Riveted band.
    c.Paint([=](Vec2 p) { return Shape::Ring(p, center, radius * 0.70f, 1.2f); }, Rgb(0.25f, 0.27f, 0.32f, 0.55f));
    for (int i = 0; i < 6; ++i) {
        // Rivets sit at 30, 90, 150, 210, 270 and 330 degrees. Their distance of 0.70 radius has
        // to match the band's ring above, or they slide off it.
        Vec2 at = center + Rotate({radius * 0.70f, 0}, 30.0f + i * 60.0f);
        PaintSphere(c, at, 3.0f, SphereLook{Rgb(0.80f, 0.82f, 0.86f)});
    }
}

void PaintDiamond(PixelCanvas& c) {
    Vec2 center = BubbleCenter(c);
    float radius = BubbleRadius(c);
    SphereLook glass{Rgb(0.70f, 0.92f, 1.0f)};
    glass.alpha = 0.55f;
    glass.rimDarken = 0.8f;
    PaintSphere(c, center, radius, glass);
    // A cut gem: flat table on top, pointed pavilion below; each facet its own shade.
    float s = radius;
    // The height -0.12 is the line between table and pavilion. The facet test, the angle below it
    // and the final line across the gem use the same value, so they must change together.
    std::vector<Vec2> gem = {center + Vec2{-0.62f * s, -0.12f * s}, center + Vec2{-0.34f * s, -0.46f * s},
                             center + Vec2{0.34f * s, -0.46f * s}, center + Vec2{0.62f * s, -0.12f * s},
                             center + Vec2{0, 0.66f * s}};
    c.Paint([gem](Vec2 p) { return Shape::Polygon(p, gem); },
            [=](Vec2 p, float d) {
                Vec2 q = (p - center) / s;
                float shade;
                if (q.y < -0.12f) {
                    shade = q.x < -0.15f ? 0.95f : (q.x > 0.15f ? 0.70f : 1.0f);
                } else {
                    float a = std::atan2(q.y + 0.12f, q.x);
                    // Angles are measured from the middle of the table's lower edge, so the
                    // pavilion covers 0 to PI and splits into five wedges, counted clockwise from
                    // the right.
                    int facet = static_cast<int>(std::floor(a / (PI / 5)));
                    // Scatters the shades so that neighbouring facets differ: wedges 0 to 4 give
                    // remainders 3, 2, 1, 0, 3 and so shades 0.91, 0.79, 0.67, 0.55, 0.91.
                    shade = 0.55f + 0.12f * static_cast<float>((facet * 7 + 3) % 4);
                }
                Color col = Mix(Rgb(0.30f, 0.75f, 1.0f), Color::White(), shade - 0.45f);
                return Mix(col, Rgb(0.1f, 0.35f, 0.6f), d > -1.2f ? 0.6f : 0.0f);  // facet outline
            });
    c.Paint([=](Vec2 p) { return Shape::Segment(p, center + Vec2{-0.62f * s, -0.12f * s},
                                                center + Vec2{0.62f * s, -0.12f * s}, 0.6f); },
            Rgb(0.1f, 0.4f, 0.7f, 0.6f));
}

void PaintBlackHole(PixelCanvas& c) {
    Vec2 center = BubbleCenter(c);
    float radius = BubbleRadius(c);
    SphereLook look{Rgb(0.10f, 0.06f, 0.16f)};
    look.gloss = 0.25f;
    look.glint = 0.4f;
    PaintSphere(c, center, radius, look, [](Vec2 q, Color lit) {
        float r = q.Length();
        float a = std::atan2(q.y, q.x);
        // Three arms, wound into spirals by the radius term. The factor on the angle must be a
        // whole number, or a seam would show on the left where atan2 jumps from PI to -PI.
        float swirl = 0.5f + 0.5f * std::sin(a * 3.0f + r * 11.0f);
        // Confines the glow to a ring: it rises between 0.18 and 0.55 of the radius and dies out
        // again between 0.80 and the rim.
        float band = SmoothStep(0.18f, 0.55f, r) * (1 - SmoothStep(0.80f, 1.0f, r));
        Color glow = Mix(Rgb(0.45f, 0.15f, 0.85f), Rgb(0.95f, 0.55f, 1.0f), swirl * swirl);
        Color out = Mix(lit, glow, band * (0.25f + 0.65f * swirl));
        return Mix(out, Color::Black(), 1 - SmoothStep(0.10f, 0.28f, r));  // the event horizon
    });
}

// A sniper wears the colour it takes: a darkened sphere of that colour under a light
// cross-hair, with an eye of that colour in the middle (a separate sprite, so it can turn).
void PaintSniper(PixelCanvas& c, Color base) {
    Vec2 center = BubbleCenter(c);
    float radius = BubbleRadius(c);
    SphereLook look{Mix(base, Rgb(0.16f, 0.17f, 0.18f), 0.3f)};
    look.glint = 0.7f;
    look.gloss = 0.35f;
    PaintSphere(c, center, radius, look);
    // Cross-hair: a ring and four ticks, leaving the middle for the eye.
    Color line = Rgb(0.97f, 0.97f, 0.95f, 0.85f);
    c.Paint([=](Vec2 p) { return Shape::Ring(p, center, radius * 0.62f, 1.3f); }, line);
    for (int i = 0; i < 4; ++i) {
        Vec2 dir = Rotate({1, 0}, i * 90.0f);
        c.Paint([=](Vec2 p) { return Shape::Segment(p, center + dir * (radius * 0.45f),
                                                    center + dir * (radius * 0.88f), 1.3f); }, line);
    }
}

void PaintSniperEye(PixelCanvas& c, Color base) {
    Vec2 center = c.pCenter();
    float radius = c.pWidth() * 0.5f - 1.0f;
    SphereLook white{Rgb(0.96f, 0.96f, 0.94f)};
    white.rimDarken = 0.35f;
    white.gloss = 0;
    PaintSphere(c, center, radius, white);
    SphereLook iris{base};
    iris.ambient = 0.6f;
    iris.gloss = 0;
    // The iris gets neither gloss nor glint because the small white dot painted last, up and left
    // over the pupil's edge, serves as the eye's highlight.
    iris.glint = 0;
    PaintSphere(c, center, radius * 0.7f, iris);
    c.Paint([=](Vec2 p) { return Shape::Circle(p, center, radius * 0.25f); }, Rgb(0.05f, 0.02f, 0.02f));
    c.Paint([=](Vec2 p) { return Shape::Circle(p, center + Vec2{-radius * 0.22f, -radius * 0.24f}, radius * 0.13f); },
            Rgb(1, 1, 1, 0.9f));
}

void PaintBomb(PixelCanvas& c) {
    // Moved left and down to make room for the fuse. The spark ends up 26 pixels right of and 24
    // above the canvas centre, and its rays reach 5.5 further. These are fixed pixels and do not
    // scale with the canvas.
    Vec2 center = c.pCenter() + Vec2{-2, 4};
    float radius = 25.0f;
    // Fuse cap and fuse first, the body covers their base.
    c.Paint([=](Vec2 p) { return Shape::Box(RotateAbout(p, center + Vec2{15, -17}, -45),
                                            center + Vec2{15, -17}, {6, 4}, 1.5f); },
            Rgb(0.35f, 0.36f, 0.40f));
    c.Paint([=](Vec2 p) {
        // The smaller of two distances joins their shapes, so the bent fuse is painted as one
        // piece without a doubled edge at the bend.
        return std::min(Shape::Segment(p, center + Vec2{18, -21}, center + Vec2{22, -27}, 1.6f),
                        Shape::Segment(p, center + Vec2{22, -27}, center + Vec2{27, -28}, 1.6f));
    }, Rgb(0.55f, 0.40f, 0.22f));
    SphereLook look{Rgb(0.17f, 0.17f, 0.21f)};
    look.ambient = 0.6f;
    look.glint = 1.0f;
    look.gloss = 0.45f;
    PaintSphere(c, center, radius, look);
    // Spark at the fuse tip: a hot core and four rays.
    Vec2 spark = center + Vec2{28, -28};
    for (int i = 0; i < 4; ++i) {
        Vec2 dir = Rotate({1, 0}, 22.5f + i * 45.0f);
        c.Paint([=](Vec2 p) { return Shape::Segment(p, spark - dir * 5.5f, spark + dir * 5.5f, 0.9f); },
                Rgb(1.0f, 0.85f, 0.25f, 0.9f));
    }
    c.Paint([=](Vec2 p) { return Shape::Circle(p, spark, 2.6f); },
            [=](Vec2 p, float) { return Mix(Color::White(), Rgb(1, 0.6f, 0.1f), Vec2::Distance(p, spark) / 2.6f); });
}

void PaintFireball(PixelCanvas& c) {
    Vec2 center = BubbleCenter(c);
    float radius = BubbleRadius(c);
    c.Paint([=](Vec2 p) {
        Vec2 q = p - center;
        // The rim swings between 0.82 and 0.98 of the radius and therefore stays inside the
        // canvas. The whole-number factors 7 and 3 close the outline without a step, and their
        // product makes tongues of uneven height.
        float a = std::atan2(q.y, q.x);
        // Flame tongues along the rim.
        return q.Length() - radius * (0.90f + 0.08f * std::sin(a * 7.0f) * std::sin(a * 3.0f + 1.0f));
    }, [=](Vec2 p, float) {
        float r = Vec2::Distance(p, center) / radius;
        // Three ramps overlap slightly, 0 to 0.45, 0.40 to 0.80 and 0.78 to 1, so pale yellow runs
        // through orange into dark red without a hard ring.
        Color core = Mix(Rgb(1.0f, 0.98f, 0.75f), Rgb(1.0f, 0.78f, 0.15f), SmoothStep(0.0f, 0.45f, r));
        Color outer = Mix(core, Rgb(0.95f, 0.30f, 0.05f), SmoothStep(0.40f, 0.80f, r));
        return Mix(outer, Rgb(0.70f, 0.10f, 0.05f), SmoothStep(0.78f, 1.0f, r));
    });
    c.Paint([=](Vec2 p) { return Shape::Circle(p, center + Vec2{-8, -10}, 7); }, Rgb(1, 1, 0.9f, 0.35f));
}

void PaintLightning(PixelCanvas& c) {
    Vec2 center = BubbleCenter(c);
    float radius = BubbleRadius(c);
    SphereLook look{Rgb(0.30f, 0.25f, 0.85f)};
    PaintSphere(c, center, radius, look);
    // Absolute canvas pixels, unlike the sphere behind it: with another bubble size the bolt would
    // no longer sit in the middle.
    std::vector<Vec2> bolt = {{36, 6}, {18, 35}, {30, 35}, {24, 58}, {46, 26}, {34, 26}, {42, 6}};
    // Subtracting from a distance grows the shape, here by 1.5 pixels on all sides. Painted first,
    // it is left showing as a dark outline around the bolt.
    c.Paint([bolt](Vec2 p) { return Shape::Polygon(p, bolt) - 1.5f; }, Rgb(0.45f, 0.25f, 0.05f, 0.8f));
    c.Paint([bolt](Vec2 p) { return Shape::Polygon(p, bolt); },
            [](Vec2 p, float) { return Mix(Rgb(1.0f, 1.0f, 0.7f), Rgb(1.0f, 0.78f, 0.1f), p.y / 60.0f); });
}

// Turns a hue, where 1 is a full circle, into a fully saturated colour. 0.25 becomes 1.5, which is
// sector 1 with x = 0.5, giving (0.5, 1, 0). The rainbow passes angles from -0.5 to 0.5, so this
// relies on the modulus bringing negative values into 0 to 1.
Color Hue(float h) {
    h = ModulusFloat(h, 1.0f) * 6.0f;
    float x = 1 - std::fabs(ModulusFloat(h, 2.0f) - 1);
    int i = static_cast<int>(h);
    switch (i) {
        case 0: return Rgb(1, x, 0);
        case 1: return Rgb(x, 1, 0);
        case 2: return Rgb(0, 1, x);
        case 3: return Rgb(0, x, 1);
        case 4: return Rgb(x, 0, 1);
        default: return Rgb(1, 0, x);
    }
}

void PaintRainbow(PixelCanvas& c) {
    Vec2 center = BubbleCenter(c);
    float radius = BubbleRadius(c);
    // The lit white colour is ignored and the sphere is shaded again in the local hue. Multiplying
    // the hue into the white result would tint the glint and gloss as well, and these should stay
    // white.
    PaintSphere(c, center, radius, SphereLook{Color::White()}, [](Vec2 q, Color) {
        // The hue turns around the centre; the sphere is shaded in whatever hue is there.
        Color hue = Mix(Hue(std::atan2(q.y, q.x) / (2 * PI)), Color::White(), 0.12f);
        return ShadeSphere(q, SphereLook{hue});
    });
}

// One chain link seen face-on or edge-on, centred at `at`, long axis along `dir`.
float LinkDistance(Vec2 p, Vec2 at, Vec2 dir, bool faceOn) {
    // Position in the link's own frame, x along the chain and y across it. dir must have length 1,
    // or the link is stretched.
    Vec2 local{Vec2::Dot(p - at, dir), Vec2::Dot(p - at, Vec2{-dir.y, dir.x})};
    // The absolute value turns a filled rounded box into its outline, and subtracting 1.7 gives
    // that outline a wall 3.4 pixels thick with the hole left open. Edge-on, the link is just a
    // solid bar.
    if (faceOn) return std::fabs(Shape::Box(local, {}, {7.5f, 4.6f}, 4.6f)) - 1.7f;
    return Shape::Segment(local, {-6.5f, 0}, {6.5f, 0}, 1.9f);
}

// Lays links between two different points; equal points would leave no direction to normalise.
// Face-on and edge-on links alternate, starting face-on, and each later link is painted over the
// one before.
void PaintChainBand(PixelCanvas& c, Vec2 from, Vec2 to) {
    Vec2 dir = (to - from).Normalized();
    float length = Vec2::Distance(from, to);
    const float step = 10.5f;
    // Counts gaps, not links, which is why the loop includes the last index. From (8, 56) to (56,
    // 8) the length is about 67.9, giving 6 gaps and 7 links. The 4.9 pixels left over are split,
    // so the band starts about 2.4 in from each end.
    int links = static_cast<int>(length / step);
    for (int i = 0; i <= links; ++i) {
        Vec2 at = from + dir * (i * step + (length - links * step) * 0.5f);
        bool face = (i % 2) == 0;
        // A link's dark outline goes on just before its body, so it also falls across the previous
        // link and keeps the two apart where they overlap.
        c.Paint([=](Vec2 p) { return LinkDistance(p, at, dir, face) - 1.0f; }, Rgb(0.12f, 0.12f, 0.14f, 0.8f));
        c.Paint([=](Vec2 p) { return LinkDistance(p, at, dir, face); },
                [=](Vec2 p, float d) {
                    // Lighter towards the top of the link, and lighter in the middle of the wall,
                    // where d is most negative, which makes the steel look round.
                    float light = Clamp01(0.55f - (p.y - at.y) * 0.06f - d * 0.25f);
                    return Mix(Rgb(0.42f, 0.44f, 0.50f), Rgb(0.92f, 0.93f, 0.96f), light);
                });
    }
}

void PaintChain(PixelCanvas& c) { PaintChainBand(c, {8, 56}, {56, 8}); }
void PaintDoubleChain(PixelCanvas& c) {
    PaintChainBand(c, {8, 8}, {56, 56});
    PaintChainBand(c, {8, 56}, {56, 8});
}

void PaintSlime(PixelCanvas& c) {
    Vec2 center = BubbleCenter(c);
    float radius = BubbleRadius(c);
    auto blob = [=](Vec2 p) {
        Vec2 q = p - center;
        float a = std::atan2(q.y, q.x);
        float wobble = 1.5f * std::sin(a * 5.0f + 0.7f);
        // The wobble reaches 1.5 at most, so taking 1.5 off the radius keeps the body's outline
        // within the normal bubble radius.
        float body = q.Length() - (radius - 1.5f + wobble);
        float drip1 = Shape::Segment(p, center + Vec2{-10, 20}, center + Vec2{-10, 29}, 3.2f);
        float drip2 = Shape::Segment(p, center + Vec2{9, 22}, center + Vec2{9, 28}, 2.4f);
        return std::min(body, std::min(drip1, drip2));
    };
    SphereLook look{Rgb(0.45f, 0.85f, 0.20f)};
    look.alpha = 0.62f;
    look.rimDarken = 0.3f;
    c.Paint(blob, [=](Vec2 p, float d) {
        Color col = ShadeSphere((p - center) / radius, look);
        col.a = d > -2.0f ? 0.9f : look.alpha;  // thicker at the skin
        return col;
    });
    for (Vec2 b : {Vec2{-9, 6}, Vec2{8, -4}, Vec2{2, 12}}) {
        c.Paint([=](Vec2 p) { return Shape::Ring(p, center + b, 3.2f, 0.7f); }, Rgb(0.85f, 1.0f, 0.7f, 0.7f));
    }
}

void PaintWater(PixelCanvas& c) {
    Vec2 center = BubbleCenter(c);
    float radius = BubbleRadius(c);
    SphereLook look{Rgb(0.35f, 0.70f, 1.0f)};
    look.rimDarken = 0.2f;
    PaintSphere(c, center, radius, look, [](Vec2 q, Color lit) {
        float r = q.Length();
        // Replaces the sphere's alpha: 0.30 in the middle, rising to 0.75 at the rim, so the
        // bubble underneath stays readable through the water.
        lit.a = 0.30f + 0.45f * SmoothStep(0.55f, 1.0f, r);
        float wave = std::sin(q.x * 9.0f + 1.5f) * 0.06f;
        if (std::fabs(q.y - 0.25f - wave) < 0.05f || std::fabs(q.y - 0.50f - wave) < 0.04f)
            lit = Mix(lit, Rgb(0.9f, 0.97f, 1.0f, 0.8f), 0.8f);
        return lit;
    });
}

// Clear ice: the bubble's colour shows through a thin frosted body; the hard-cut rim, the facets
// and the cracks say "ice".
void PaintIce(PixelCanvas& c) {
    Vec2 center = BubbleCenter(c);
    float radius = BubbleRadius(c);
    // Hard-cut outline: an octagon, not a sphere.
    std::vector<Vec2> shell;
    // Starting at 22.5 degrees puts flat edges at the top, bottom and sides. The middle of an edge
    // is cos 22.5 = 0.92 of the corner distance from the centre, so the outline cuts inside the
    // round bubble there.
    for (int i = 0; i < 8; ++i) shell.push_back(center + Rotate({radius + 0.5f, 0}, 22.5f + i * 45.0f));
    c.Paint([shell](Vec2 p) { return Shape::Polygon(p, shell); }, [=](Vec2 p, float d) {
        Vec2 q = (p - center) / radius;
        int facet = static_cast<int>(std::floor((std::atan2(q.y, q.x) + PI) / (PI / 4)));
        // The remainder gives 0, 1, 2, 3 for successive facets and repeats, so the brightness
        // climbs in steps of 0.06 and then drops back. The last term lightens the top.
        float shade = 0.75f + 0.06f * static_cast<float>((facet * 5) % 4) - 0.25f * q.y;
        if (d > -3.0f) {  // the frosted rim
            Color rim = Mix(Rgb(0.62f, 0.88f, 1.0f), Color::White(), shade - 0.4f);
            rim.a = 0.92f;
            return rim;
        }
        Color body = Mix(Rgb(0.85f, 0.95f, 1.0f), Color::White(), shade - 0.5f);
        body.a = 0.12f + 0.1f * static_cast<float>((facet * 3) % 2);  // faint facets
        return body;
    });
    Color crack = Rgb(1, 1, 1, 0.8f);
    std::vector<std::pair<Vec2, Vec2>> cracks = {{{-4, -2}, {-16, -14}}, {{-4, -2}, {10, -8}}, {{10, -8}, {18, -18}},
                                                  {{10, -8}, {20, 2}},   {{-4, -2}, {0, 14}},  {{0, 14}, {-12, 20}}};
    for (auto [a, b] : cracks) {
        c.Paint([=](Vec2 p) { return Shape::Segment(p, center + a, center + b, 0.6f); }, crack);
    }
}

void PaintAimDot(PixelCanvas& c) {
    Vec2 center = c.pCenter();
    c.Paint([=](Vec2 p) { return Shape::Circle(p, center, c.pWidth() * 0.5f - 2.0f); },
            [=](Vec2 p, float) {
                float r = Vec2::Distance(p, center) / (c.pWidth() * 0.5f);
                // Full alpha up to half the canvas radius, then a gentle fall. On a 16 pixel
                // canvas the dot ends at r = 0.75, where alpha is still 0.825, so it keeps a clear
                // edge.
                return Color{1, 1, 1, 1 - 0.35f * SmoothStep(0.5f, 1.0f, r)};
            });
}

// ---- effect pieces: painted white (or near it) so the effect's tint gives the colour ----

// A thin bright ring with a soft glow inside it: the edge of a pop or a blast wave.
void PaintFxRing(PixelCanvas& c) {
    Vec2 center = c.pCenter();
    float radius = c.pWidth() * 0.5f - 4.0f;
    c.Paint([=](Vec2 p) { return Shape::Circle(p, center, radius + 2.5f); }, [=](Vec2 p, float) {
        float r = Vec2::Distance(p, center) / radius;
        float inner = SmoothStep(0.55f, 1.0f, r) * 0.35f;           // haze inside the ring
        // The ring peaks at 0.96 of the radius and is gone 0.09 to either side. Haze and ring are
        // combined with max below, not added, so alpha cannot go above 1.
        float band = 1 - SmoothStep(0.0f, 0.09f, std::fabs(r - 0.96f));  // the ring itself
        return Color{1, 1, 1, std::max(inner, band)};
    });
}

// A streak along +x, widest and brightest just ahead of its middle, tapering to both ends.
void PaintFxSpark(PixelCanvas& c) {
    float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    Vec2 head{w * 0.68f, h * 0.5f};
    c.Paint([=](Vec2 p) {
        // Runs from 0 at the head to 1 at one pixel from either end, with separate divisors
        // because the head sits off-centre. The half width then shrinks as a parabola to nothing
        // at both tips.
        float along = p.x < head.x ? (head.x - p.x) / (head.x - 1) : (p.x - head.x) / (w - 1 - head.x);
        float halfWidth = (h * 0.5f - 1) * (1 - along * along);
        return std::fabs(p.y - head.y) - halfWidth;
    }, [=](Vec2 p, float d) {
        float along = std::fabs(p.x - head.x) / w;
        float core = Clamp01(-d / 2.5f);
        return Color{1, 1, 1, Clamp01(0.35f + 0.65f * core) * (1 - along * 0.6f)};
    });
}

// A splinter of ice or glass: an uneven sliver with a lit facet and a bright edge.
void PaintFxShard(PixelCanvas& c) {
    std::vector<Vec2> shard = {{4, 22}, {12, 3}, {29, 9}, {21, 29}};
    c.Paint([shard](Vec2 p) { return Shape::Polygon(p, shard); }, [](Vec2 p, float d) {
        float facet = (p.x + p.y * 0.4f) < 19 ? 1.0f : 0.72f;
        Color col = Mix(Rgb(0.80f, 0.90f, 1.0f), Color::White(), facet - 0.5f);
        col.a = d > -1.6f ? 1.0f : 0.78f;  // brighter rim
        return col;
    });
    c.Paint([](Vec2 p) { return Shape::Segment(p, {12, 3}, {21, 29}, 0.6f); }, Rgb(1, 1, 1, 0.9f));
}

// A round head whose tail narrows to a point `length` away along the unit vector `tail`, bending
// sideways by up to `wiggle` pixels on the way: flames and drops. Fullness below 1 keeps the
// tail wide for longer (a flame), 1 narrows it evenly (a drop).
float Teardrop(Vec2 p, Vec2 head, float radius, Vec2 tail, float length, float wiggle = 0, float fullness = 1) {
    // tail must have unit length and length must be positive, because both go straight into the
    // projection and the division below.
    Vec2 q = p - head;
    float along = Vec2::Dot(q, tail);
    float across = Vec2::Dot(q, Vec2{-tail.y, tail.x});
    float ball = q.Length() - radius;
    // In front of the head's centre there is no tail, so the ball alone decides.
    if (along <= 0) return ball;
    float t = Clamp01(along / length);
    // Equals the radius at t = 0, so tail and ball join without a step, and reaches 0 at the tip.
    // Halfway along, a drop has about 0.44 of the radius left, while a flame with fullness 0.55
    // still has about 0.60.
    float halfWidth = radius * std::pow(1 - t, fullness) * (1 - 0.25f * t);
    // along - length cuts the tail off at its tip. The sine starts at 0, so the bend does not
    // shift the root, and it is back down to 0.14 at the end, which leaves the tip close to the
    // axis.
    return std::min(ball, std::max(std::fabs(across - wiggle * std::sin(t * 3)) - halfWidth, along - length));
}

// A flame tongue pointing up: hot white at the root, thinning to a soft tip.
void PaintFxFlame(PixelCanvas& c) {
    float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    Vec2 base{w * 0.5f, h * 0.68f};
    // A tail of base.y - 2 stops the tip 2 pixels below the top of the canvas, whatever its
    // height.
    c.Paint([=](Vec2 p) { return Teardrop(p, base, w * 0.42f, {0, -1}, base.y - 2, 3.0f, 0.55f); },
            [=](Vec2 p, float d) {
                float heat = 1 - Clamp01(Vec2::Distance(p, base + Vec2{0, 3}) / (h * 0.55f));
                Color col = Mix(Rgb(1.0f, 0.62f, 0.30f), Color::White(), heat * heat);
                // Alpha builds up over the outer 3 pixels, so the flame has a soft outline instead
                // of a cut edge. Cooler parts are also a little more transparent.
                col.a = Clamp01(-d / 3.0f) * (0.7f + 0.3f * heat);
                return col;
            });
}

// A drop of water moving along +x: a round head in front, a tail behind, and a glint.
void PaintFxDrop(PixelCanvas& c) {
    float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    Vec2 head{w * 0.66f, h * 0.5f};
    float radius = h * 0.34f;
    c.Paint([=](Vec2 p) { return Teardrop(p, head, radius, {-1, 0}, head.x - 2); }, [=](Vec2, float d) {
        Color col = Mix(Rgb(0.78f, 0.90f, 1.0f), Color::White(), Clamp01(-d / 5.0f) * 0.4f);
        col.a = d > -1.5f ? 1.0f : 0.82f;
        return col;
    });
    c.Paint([=](Vec2 p) { return Shape::Circle(p, head + Vec2{radius * 0.3f, -radius * 0.35f}, radius * 0.28f); },
            Rgb(1, 1, 1, 0.95f));
}

// One steel chain link, face on, lit from the top.
void PaintFxLink(PixelCanvas& c) {
    Vec2 center = c.pCenter();
    Vec2 dir{1, 0};
    float scale = c.pWidth() / 20.0f;
    // Divides into the units LinkDistance works in and multiplies the result back, so the distance
    // is again in canvas pixels and the outline below keeps its width at any scale. A 40 pixel
    // canvas gives scale 2 and a wall 6.8 pixels thick.
    auto link = [=](Vec2 p) { return LinkDistance((p - center) / scale, {}, dir, true) * scale; };
    c.Paint([=](Vec2 p) { return link(p) - 1.2f; }, Rgb(0.20f, 0.20f, 0.24f, 0.9f));
    c.Paint(link, [=](Vec2 p, float d) {
        float light = Clamp01(0.75f - (p.y - center.y) * 0.05f - d * 0.12f);
        return Mix(Rgb(0.55f, 0.57f, 0.62f), Color::White(), light);
    });
}

// A four-pointed twinkle with a round glow at its heart.
void PaintFxTwinkle(PixelCanvas& c) {
    Vec2 center = c.pCenter();
    float r = c.pWidth() * 0.5f - 1.0f;
    c.Paint([=](Vec2 p) { return Shape::Circle(p, center, r * 0.55f); }, [=](Vec2 p, float) {
        float t = Vec2::Distance(p, center) / (r * 0.55f);
        return Color{1, 1, 1, 0.55f * (1 - t) * (1 - t)};
    });
    std::vector<Vec2> star;
    // Even points are the tips, at 0, 90, 180 and 270 degrees; odd ones are pulled in to 0.16 of
    // the radius, which makes the thin four-armed star.
    for (int i = 0; i < 8; ++i) star.push_back(center + Rotate({i % 2 == 0 ? r : r * 0.16f, 0}, i * 45.0f));
    c.Paint([star](Vec2 p) { return Shape::Polygon(p, star); }, [=](Vec2 p, float) {
        float t = Vec2::Distance(p, center) / r;
        return Color{1, 1, 1, 1 - 0.5f * t};
    });
}

// A soft, lumpy cloud: dust and smoke.
void PaintFxPuff(PixelCanvas& c) {
    Vec2 center = c.pCenter();
    float r = c.pWidth() * 0.5f;
    // Offsets and sizes are paired by index and are fractions of r, and the loop count must match
    // both. The furthest lump reaches about 0.75 r, so the cloud stays clear of the canvas edge.
    const Vec2 lumps[] = {{0, 0}, {-0.32f, 0.10f}, {0.30f, 0.14f}, {-0.08f, -0.28f}, {0.18f, -0.20f}};
    const float sizes[] = {0.52f, 0.40f, 0.42f, 0.38f, 0.34f};
    for (int i = 0; i < 5; ++i) {
        Vec2 at = center + lumps[i] * r;
        float radius = sizes[i] * r;
        c.Paint([=](Vec2 p) { return Shape::Circle(p, at, radius); }, [=](Vec2 p, float) {
            float t = Vec2::Distance(p, at) / radius;
            float shade = 0.82f + 0.18f * Clamp01((at.y - p.y) / radius + 0.5f);  // lighter on top
            // Each lump's alpha falls to 0 at its own edge, so the overlapping circles blend into
            // one cloud without visible outlines.
            return Color{shade, shade, shade, 0.8f * (1 - t * t)};
        });
    }
}

// The marker over a bubble the shot will reach: a bright rim just outside the bubble, a warm glow
// around it and a faint wash over the bubble itself.
void PaintHighlight(PixelCanvas& c) {
    Vec2 center = c.pCenter();
    // Taken from the bubble size and not from this canvas, which is larger to hold the glow, so
    // the rim lines up with a bubble drawn at the same scale.
    float rim = BUBBLE_PIXELS * 0.5f + 1.5f;
    c.Paint([=](Vec2 p) { return Shape::Circle(p, center, c.pWidth() * 0.5f - 1.0f); }, [=](Vec2 p, float) {
        float r = Vec2::Distance(p, center);
        // Bell-shaped falloff: 5 pixels from the rim about 0.37 is left. Some 8 pixels inside it
        // drops below 0.08, and from there the wash sets the alpha.
        float glow = std::exp(-std::pow((r - rim) / 5.0f, 2.0f));
        float wash = r < rim ? 0.08f : 0.0f;
        // Gold in the glow, white at the rim and over the bubble.
        Color col = r < rim - 3 ? Color::White() : Mix(Rgb(1.0f, 0.78f, 0.25f), Color::White(), glow * glow);
        col.a = std::max(glow, wash);
        return col;
    });
}

void PaintCannon(PixelCanvas& c) {
    float w = static_cast<float>(c.pWidth());
    float mid = w * 0.5f;
    // Barrel: a cylinder pointing up, lit across its width.
    auto cylinder = [=](Color base) {
        return [=](Vec2 p, float) {
            float x = (p.x - mid) / 20.0f;
            // The root is the profile of a round barrel, and the second factor favours the left
            // side. The max is needed because the muzzle is 21 pixels to each side of the middle,
            // so x passes 1 there and the root would become NaN.
            float light = std::sqrt(std::max(0.0f, 1 - x * x)) * (0.7f - 0.3f * x);
            return Mix(Scale(base, 0.45f + 0.55f * light), Color::White(), std::pow(Clamp01(light), 12.0f) * 0.6f);
        };
    };
    c.Paint([=](Vec2 p) { return Shape::Box(p, {mid, 54}, {17, 46}, 6); }, cylinder(Rgb(0.55f, 0.60f, 0.70f)));
    for (float y : {22.0f, 70.0f}) {
        c.Paint([=](Vec2 p) { return Shape::Box(p, {mid, y}, {19, 3}, 1.5f); }, cylinder(Rgb(0.85f, 0.70f, 0.30f)));
    }
    c.Paint([=](Vec2 p) { return Shape::Box(p, {mid, 10}, {21, 6}, 3); }, cylinder(Rgb(0.40f, 0.45f, 0.55f)));
    // Base: a dome on a plinth.
    SphereLook dome{Rgb(0.30f, 0.34f, 0.48f)};
    // Covers the foot of the barrel, which ends at y 100. The plinth is painted last and hides the
    // dome's lower part from y 109 down.
    PaintSphere(c, {mid, 104}, 30, dome);
    c.Paint([=](Vec2 p) { return Shape::Box(p, {mid, 118}, {44, 9}, 5); },
            [](Vec2 p, float) { return Mix(Rgb(0.35f, 0.38f, 0.52f), Rgb(0.16f, 0.18f, 0.26f), (p.y - 109) / 18.0f); });
}

void PaintButton(PixelCanvas& c) {
    Vec2 center = c.pCenter();
    Vec2 half{c.pWidth() * 0.5f - 1, c.pHeight() * 0.5f - 1};
    c.Paint([=](Vec2 p) { return Shape::Box(p, center, half, 16); }, Rgb(0.10f, 0.42f, 0.12f));
    // Shifted up and made shorter, the face leaves 1 pixel of the dark base at the top, 2 at the
    // sides and 6 at the bottom. That lower lip makes the button look raised.
    c.Paint([=](Vec2 p) { return Shape::Box(p, center - Vec2{0, 2.5f}, half - Vec2{2, 3.5f}, 14); },
            [=](Vec2 p, float) {
                float t = p.y / c.pHeight();
                return Mix(Rgb(0.55f, 0.92f, 0.35f), Rgb(0.22f, 0.68f, 0.18f), t);
            });
    c.Paint([=](Vec2 p) { return Shape::Box(p, center - Vec2{0, 11}, {half.x - 10, 6}, 6); }, Rgb(1, 1, 1, 0.28f));
}

void PaintPanel(PixelCanvas& c) {
    Vec2 center = c.pCenter();
    Vec2 half{c.pWidth() * 0.5f - 1, c.pHeight() * 0.5f - 1};
    c.Paint([=](Vec2 p) { return Shape::Box(p, center, half, 22); }, Rgb(0.28f, 0.22f, 0.48f));
    c.Paint([=](Vec2 p) { return Shape::Box(p, center, half - Vec2{5, 5}, 18); },
            [=](Vec2 p, float) { return Mix(Rgb(0.98f, 0.96f, 0.92f), Rgb(0.90f, 0.86f, 0.80f), p.y / c.pHeight()); });
}

// Ten corners clockwise from the top, 36 degrees apart, with tips at even and notches at odd
// indices.
std::vector<Vec2> StarPoints(Vec2 center, float outer, float inner) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        float r = (i % 2 == 0) ? outer : inner;
        pts.push_back(center + Rotate({0, -r}, i * 36.0f));
    }
    return pts;
}

void PaintStar(PixelCanvas& c, bool empty) {
    // A five-pointed star reaches its full radius upwards but just 0.81 of it downwards, so it is
    // moved down 2 pixels to look centred.
    Vec2 center = c.pCenter() + Vec2{0, 2};
    float outer = c.pWidth() * 0.5f - 2.0f;
    auto pts = StarPoints(center, outer, outer * 0.48f);
    Color edge = empty ? Rgb(0.20f, 0.20f, 0.26f, 0.85f) : Rgb(0.62f, 0.33f, 0.02f);
    c.Paint([pts](Vec2 p) { return Shape::Polygon(p, pts); }, edge);
    auto innerPts = StarPoints(center, outer - 3.5f, outer * 0.48f - 1.8f);
    c.Paint([innerPts](Vec2 p) { return Shape::Polygon(p, innerPts); }, [=](Vec2 p, float) {
        // Bevel: each arm lighter on one side of its ridge.
        Vec2 q = p - center;
        // Angle clockwise from straight up, within one arm's 72 degrees; adding 360 keeps the
        // input positive. The half after each tip is the bright side: a point due right gives 450,
        // remainder 18, and so is bright.
        float a = ModulusFloat(std::atan2(q.x, -q.y) * RAD_TO_DEG + 360.0f, 72.0f);
        float bright = (a < 36.0f ? 1.0f : 0.78f) - q.y * 0.006f;
        if (empty) return Color{0.45f * bright, 0.46f * bright, 0.55f * bright, 0.7f};
        return Mix(Rgb(0.95f, 0.62f, 0.05f), Rgb(1.0f, 0.93f, 0.35f), bright - 0.35f);
    });
}

void PaintCoin(PixelCanvas& c) {
    Vec2 center = c.pCenter();
    float radius = c.pWidth() * 0.5f - 1.5f;
    SphereLook gold{Rgb(0.95f, 0.70f, 0.12f)};
    gold.rimDarken = 0.8f;
    gold.gloss = 0.3f;
    PaintSphere(c, center, radius, gold);
    c.Paint([=](Vec2 p) { return Shape::Ring(p, center, radius * 0.72f, 1.4f); }, Rgb(0.70f, 0.42f, 0.02f, 0.9f));
    auto pts = StarPoints(center, radius * 0.45f, radius * 0.20f);
    c.Paint([pts](Vec2 p) { return Shape::Polygon(p, pts); }, Rgb(1.0f, 0.90f, 0.45f));
}

Color IconShade(Vec2 p, float height) { return Mix(Color::White(), Rgb(0.78f, 0.80f, 0.86f), p.y / height); }

void PaintSettingsIcon(PixelCanvas& c) {
    Vec2 center = c.pCenter();
    float h = static_cast<float>(c.pHeight());
    c.Paint([=](Vec2 p) {
        Vec2 q = p - center;
        float a = std::atan2(q.y, q.x);
        // Tripling the sine before clamping it gives flat tooth tops and steep flanks. The gear's
        // edge then moves between 18.5 and 27.5 pixels, with eight teeth.
        float teeth = Clamp(std::sin(a * 8.0f) * 3.0f, -1.0f, 1.0f);
        float gear = q.Length() - (23.0f + 4.5f * teeth);
        // The larger of the gear and the negated circle cuts a hole of 9 pixels radius through the
        // middle.
        return std::max(gear, -(q.Length() - 9.0f));
    }, [=](Vec2 p, float) { return IconShade(p, h); });
}

void PaintSwapIcon(PixelCanvas& c) {
    Vec2 center = c.pCenter();
    float h = static_cast<float>(c.pHeight());
    auto shade = [=](Vec2 p, float) { return IconShade(p, h); };
    const float r = 18, gap = 3;
    // Each arc is half a ring, stopped 3 pixels short of the centre line. The arrowheads below
    // bridge those gaps, pointing down on the right and up on the left, so the pair reads as
    // turning clockwise.
    c.Paint([=](Vec2 p) { return std::max(Shape::Ring(p, center, r, 3.5f), p.y - (center.y - gap)); }, shade);
    c.Paint([=](Vec2 p) { return std::max(Shape::Ring(p, center, r, 3.5f), (center.y + gap) - p.y); }, shade);
    std::vector<Vec2> down = {center + Vec2{r - 9, -gap - 1}, center + Vec2{r + 9, -gap - 1}, center + Vec2{r, gap + 9}};
    std::vector<Vec2> up = {center + Vec2{-r - 9, gap + 1}, center + Vec2{-r + 9, gap + 1}, center + Vec2{-r, -gap - 9}};
    c.Paint([down](Vec2 p) { return Shape::Polygon(p, down); }, shade);
    c.Paint([up](Vec2 p) { return Shape::Polygon(p, up); }, shade);
}

void PaintHeartIcon(PixelCanvas& c) {
    Vec2 center = c.pCenter() + Vec2{0, 2};
    std::vector<Vec2> pts;
    for (int i = 0; i < 96; ++i) {
        float t = i * 2 * PI / 96;
        float x = 16 * std::pow(std::sin(t), 3.0f);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The curve is defined with y up, so y is negated for the canvas. At 1.75 pixels per unit
        // the heart is 56 wide and its lower tip is 29.75 below the centre, just within the 30
        // pixel radius used for shading it.
        pts.push_back(center + Vec2{x, -y} * 1.75f);
    }
    c.Paint([pts](Vec2 p) { return Shape::Polygon(p, pts); }, Rgb(0.55f, 0.05f, 0.10f));
    SphereLook look{Rgb(0.95f, 0.22f, 0.30f)};
    look.rimDarken = 0.2f;
    // Adding to the distance shrinks the heart by 2 pixels, leaving the darker one beneath as its
    // outline.
    c.Paint([pts](Vec2 p) { return Shape::Polygon(p, pts) + 2.0f; },
            [=](Vec2 p, float) { return ShadeSphere((p - center) / 30.0f, look); });
}

}  // namespace

const std::vector<std::string>& GameColorNames() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The order is that of BUBBLE_COLORS, so an index here matches the table row.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const BubbleColorRow& row : BUBBLE_COLORS) n.emplace_back(row.spriteName);
        return n;
    }();
    return names;
}

void AddGameSprites(SpriteRecipes& recipes) {
    const int B = BUBBLE_PIXELS;
    const SpriteInfo bubble = SpriteMetrics(B, B);
    auto Add = [&recipes](const std::string& name, const SpriteInfo& info, const SpriteRecipeFn& paint) {
        recipes.Add(name, info, paint);
    };
    // Four sprites per colour, named by a prefix plus the table's sprite name. A new row therefore
    // gets its bubble, half, sniper and eye without further code here.
    for (const BubbleColorRow& row : BUBBLE_COLORS) {
        const std::string name = row.spriteName;
        const Color base = row.sprite;
        // The closure keeps its own copy of the colour, so it does not depend on loop variables
        // when it runs.
        Add(std::string("bubble_") + name, bubble, [base](PixelCanvas& c) { PaintColorBubble(c, base); });
        Add(std::string("half_") + name, bubble, [base](PixelCanvas& c) { PaintHalf(c, base); });
        Add(std::string("bubble_sniper_") + name, bubble, [base](PixelCanvas& c) { PaintSniper(c, base); });
        Add(std::string("sniper_eye_") + name, SpriteMetrics(24, 24), [base](PixelCanvas& c) { PaintSniperEye(c, base); });
    }
    Add("bubble_metal", bubble, PaintMetal);
    Add("bubble_diamond", bubble, PaintDiamond);
    Add("bubble_blackhole", bubble, PaintBlackHole);
    Add("booster_bomb", bubble, PaintBomb);
    Add("booster_fireball", bubble, PaintFireball);
    Add("booster_lightning", bubble, PaintLightning);
    Add("booster_rainbow", bubble, PaintRainbow);
    Add("shield_chain", bubble, PaintChain);
    Add("shield_double_chain", bubble, PaintDoubleChain);
    Add("shield_slime", bubble, PaintSlime);
    Add("shield_water", bubble, PaintWater);
    Add("shield_ice", bubble, PaintIce);
    Add("aim_dot", SpriteMetrics(16, 16), PaintAimDot);
    Add("cannon", SpriteMetrics(96, 128), PaintCannon);
    // Effect pieces: names stay short (at most 15 characters) so per-frame draw items never allocate.
    Add("fx_ring", bubble, PaintFxRing);
    Add("fx_spark", SpriteMetrics(64, 16), PaintFxSpark);
    Add("fx_shard", SpriteMetrics(32, 32), PaintFxShard);
    Add("fx_flame", SpriteMetrics(32, 48), PaintFxFlame);
    Add("fx_drop", SpriteMetrics(32, 24), PaintFxDrop);
    Add("fx_link", SpriteMetrics(40, 28), PaintFxLink);
    Add("fx_twinkle", SpriteMetrics(32, 32), PaintFxTwinkle);
    Add("fx_puff", bubble, PaintFxPuff);
    // Larger than the bubble art, because the glow spreads outside the bubble's rim.
    Add("highlight", SpriteMetrics(80, 80), PaintHighlight);

    Add("button", SlicedSpriteMetrics(96, 48, 20), PaintButton);
    Add("panel", SlicedSpriteMetrics(96, 96, 28), PaintPanel);
    Add("star", bubble, [](PixelCanvas& c) { PaintStar(c, false); });
    Add("star_empty", bubble, [](PixelCanvas& c) { PaintStar(c, true); });
    Add("coin", bubble, PaintCoin);
    Add("icon_settings", bubble, PaintSettingsIcon);
    Add("icon_swap", bubble, PaintSwapIcon);
    Add("icon_heart", bubble, PaintHeartIcon);
    AddBackgroundRecipes(recipes);
    // Painted over the bubble, half and sniper-eye recipes above.
    AddSymbolRecipes(recipes);
    AddButtonIconRecipes(recipes);
    AddPopupRecipes(recipes);
    AddFeatureRecipes(recipes);
    AddLuckyWheelRecipes(recipes);
    // The map's stars are the game's stars, at the size of a stage node.
    Add(MapArt::STAR, SpriteMetrics(28, 28, MapArt::MAP_PIXELS_PER_UNIT), [](PixelCanvas& c) { PaintStar(c, false); });
    Add(MapArt::STAR_GREY, SpriteMetrics(28, 28, MapArt::MAP_PIXELS_PER_UNIT),
        [](PixelCanvas& c) { PaintStar(c, true); });
    MapArt::AddMapRecipes(recipes);
}

namespace {
// Every program that links the game draws its art: the set is handed to the engine while the
// program starts, before any registry is made.
const bool GAME_SPRITES_REGISTERED = (SpriteRecipes::AddRecipeSet(AddGameSprites), true);
}  // namespace

}  // namespace Tolva::Glimmer
