/*
 * Paints the tall level backgrounds and registers each one as a named sprite recipe. One table of
 * looks feeds both public functions, so the list of names and the registered recipes stay in step.
 * A picture is built in layers on the canvas: a vertical gradient covers it, then blurred glows
 * and last the points of light are blended on top. The table is a function-local static, which
 * lets the painters refer to its entries.
 */
#include "art/BackgroundRecipes.h"

#include <cmath>

#include "art/PaintHash.h"
#include "platform/render/SpriteRecipes.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// 9:16, so one fills a 9:16 screen exactly; the gradients are smooth enough to scale up.
constexpr int WIDTH = 270, HEIGHT = 480;

struct Glow {
    Vec2 center;  // fractions of the width and height, y down
    // Scaled by the width alone, so a glow stays circular on a tall canvas.
    float radius;  // fraction of the width
    Color color;   // alpha: the glow's strength at its centre
};

struct BackgroundLook {
    // Needs at least 12 characters, because the sparkle seed reads the one at index 11, just after
    // "background_".
    const char* name;
    Color top, middle, bottom;
    std::vector<Glow> glows;
    Color sparkle;  // small points of light; alpha 0 for none
};

const std::vector<BackgroundLook>& Looks() {
    static const std::vector<BackgroundLook> looks = {
        {"background_dusk",
         {0.10f, 0.09f, 0.26f, 1},
         {0.33f, 0.18f, 0.42f, 1},
         {0.86f, 0.45f, 0.42f, 1},
         {{{0.20f, 0.30f}, 0.55f, {0.55f, 0.35f, 0.85f, 0.30f}},
          {{0.85f, 0.62f}, 0.60f, {1.00f, 0.60f, 0.45f, 0.25f}},
          {{0.50f, 1.00f}, 0.90f, {1.00f, 0.78f, 0.55f, 0.35f}}},
         {1.0f, 0.95f, 0.85f, 0.8f}},
        {"background_ocean",
         {0.03f, 0.10f, 0.24f, 1},
         {0.05f, 0.30f, 0.50f, 1},
         {0.20f, 0.62f, 0.70f, 1},
         {{{0.75f, 0.25f}, 0.60f, {0.30f, 0.70f, 0.95f, 0.25f}},
          {{0.15f, 0.70f}, 0.55f, {0.25f, 0.85f, 0.80f, 0.22f}},
          {{0.50f, 1.05f}, 0.90f, {0.70f, 0.95f, 0.90f, 0.30f}}},
         {0.80f, 0.95f, 1.00f, 0.6f}},
        {"background_meadow",
         {0.12f, 0.28f, 0.45f, 1},
         {0.35f, 0.58f, 0.55f, 1},
         {0.55f, 0.74f, 0.38f, 1},
         {{{0.80f, 0.18f}, 0.50f, {1.00f, 0.95f, 0.70f, 0.35f}},
          {{0.20f, 0.55f}, 0.55f, {0.60f, 0.90f, 0.70f, 0.20f}},
          {{0.55f, 1.05f}, 0.95f, {0.85f, 0.95f, 0.45f, 0.30f}}},
         {1.0f, 1.0f, 0.85f, 0.5f}},
    };
    return looks;
}

// The slope is zero at both ends, so the two halves of the gradient meet at the middle colour
// without a visible crease.
float SmoothStep(float t) {
    t = Clamp01(t);
    return t * t * (3 - 2 * t);
}


void PaintBackground(PixelCanvas& c, const BackgroundLook& look) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    for (int y = 0; y < c.pHeight(); ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / h;
        const Color base = v < 0.5f ? Lerp(look.top, look.middle, SmoothStep(v * 2))
                                    : Lerp(look.middle, look.bottom, SmoothStep((v - 0.5f) * 2));
        for (int x = 0; x < c.pWidth(); ++x) c.Blend(x, y, base);
    }
    for (const Glow& glow : look.glows) {
        // A centre may lie past the edge: y = 1.05 lands at 504 on a canvas 480 high, and just the
        // glow's upper part shows.
        const Vec2 center{glow.center.x * w, glow.center.y * h};
        const float radius = glow.radius * w;
        for (int y = 0; y < c.pHeight(); ++y)
            for (int x = 0; x < c.pWidth(); ++x) {
                const float d = Vec2::Distance({x + 0.5f, y + 0.5f}, center) / radius;
                if (d >= 1) continue;
                // Squared, so the light gathers at the centre and fades out softly: halfway to the
                // rim, a glow of alpha 0.30 is blended at 0.30 * 0.25 = 0.075.
                const float falloff = (1 - d) * (1 - d);
                c.Blend(x, y, glow.color.WithAlpha(1), glow.color.a * falloff);
            }
    }
    if (look.sparkle.a <= 0) return;
    // Small soft points of light, thinning out towards the bottom.
    for (uint32_t i = 0; i < 70; ++i) {
        // The letter after the prefix (d, o or m) gives each look its own seeds.
        const uint32_t r = PaintHash(i * 2654435761U + static_cast<uint32_t>(look.name[11]));
        const float sx = static_cast<float>(r & 0xFFFF) / 65535.0f * w;
        // The power pulls points upward: 0.5 becomes about 0.33, which lands near row 135 of 480.
        // The 0.85 keeps centres out of the bottom 15 percent.
        const float sy = std::pow(static_cast<float>(r >> 16) / 65535.0f, 1.6f) * h * 0.85f;
        const float size = 0.6f + static_cast<float>(PaintHash(r) % 100) / 100.0f * 1.4f;
        const float strength = look.sparkle.a * (0.35f + 0.65f * static_cast<float>(PaintHash(r + 1) % 100) / 100.0f);
        for (int y = static_cast<int>(sy - 4); y <= static_cast<int>(sy + 4); ++y)
            for (int x = static_cast<int>(sx - 4); x <= static_cast<int>(sx + 4); ++x) {
                const float d = Vec2::Distance({x + 0.5f, y + 0.5f}, {sx, sy});
                const float a = std::exp(-(d * d) / (size * size));
                if (a > 0.01f) c.Blend(x, y, look.sparkle.WithAlpha(1), strength * a);
            }
    }
}

}  // namespace

const std::vector<std::string>& BackgroundNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const BackgroundLook& look : Looks()) n.emplace_back(look.name);
        return n;
    }();
    return names;
}

void AddBackgroundRecipes(SpriteRecipes& recipes) {
    SpriteInfo info;
    info.widthPx = WIDTH;
    info.heightPx = HEIGHT;
    info.pixelsPerUnit = SpriteRecipes::PIXELS_PER_UNIT;
    // The painters capture their look by reference, so the loop must run over the static table
    // itself; entries of a local copy would be gone once this function returns.
    for (const BackgroundLook& look : Looks())
        recipes.Add(look.name, info, [&look](PixelCanvas& c) { PaintBackground(c, look); });
}

}  // namespace Tolva::Glimmer
