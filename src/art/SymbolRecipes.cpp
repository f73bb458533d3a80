/*
 * Registers painter callbacks that build each sprite from signed distance shapes, a shape being
 * filled where its distance is negative. AddSymbolRecipes walks the colour table and adds four
 * sprites per row: three copy a bubble or half recipe that is already registered and lay the
 * symbol over it, the fourth draws its eye from scratch. SymbolDistance supplies the geometry and
 * PaintSymbol turns it into an outline and a fill. The toggle, pause icon and banner read no other
 * recipe, so they do not depend on the order in which recipes are added.
 */
#include "art/SymbolRecipes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "art/GameSprites.h"
#include "level/BubbleColors.h"
#include "platform/render/SpriteRecipes.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Color OUTLINE{0.06f, 0.06f, 0.10f, 0.9f};
constexpr Color SYMBOL{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color DARK_SYMBOL{0.07f, 0.07f, 0.10f, 1.0f};

// Signed distance of a symbol of size `s` (about its radius) centred on `c`.
float SymbolDistance(ColorSymbol symbol, Vec2 p, Vec2 c, float s) {
    // Takes points given for a symbol of radius 1 around the origin, with y growing downwards,
    // then scales them by `s` and moves them to `c`. The list comes by value, so the lambda
    // changes its own copy.
    auto polygon = [&](std::vector<Vec2> unit) {
        for (Vec2& v : unit) v = c + v * s;
        return Shape::Polygon(p, unit);
    };
    switch (symbol) {
        case ColorSymbol::Disc: return Shape::Circle(p, c, 0.78f * s);
        case ColorSymbol::Square: return Shape::Box(p, c, {0.68f * s, 0.68f * s}, 0.08f * s);
        case ColorSymbol::Plus:
            // The smaller of two distances is the union of the two shapes, which makes the
            // crossing bars one plus without a seam for the outline to follow.
            return std::min(Shape::Segment(p, c + Vec2{-0.85f * s, 0}, c + Vec2{0.85f * s, 0}, 0.27f * s),
                            Shape::Segment(p, c + Vec2{0, -0.85f * s}, c + Vec2{0, 0.85f * s}, 0.27f * s));
        case ColorSymbol::Star: {
            std::vector<Vec2> star;
            // Ten corners, 36 degrees apart, alternate between radius 1 and 0.45. Corner 0 is at
            // -90 degrees, the tip at the top; corner 1, at -54 degrees, is the first inner one.
            for (int i = 0; i < 10; ++i) {
                const float r = i % 2 == 0 ? 1.0f : 0.45f;
                const float a = (-90.0f + 36.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
                // A five-pointed star reaches 1 upwards but only about 0.81 downwards. Moving it
                // down by 0.08 makes that 0.92 and 0.89, so it looks centred.
                star.push_back({r * std::cos(a), r * std::sin(a) + 0.08f});
            }
            return polygon(star);
        }
        case ColorSymbol::Triangle: return polygon({{0, -0.95f}, {0.92f, 0.68f}, {-0.92f, 0.68f}});
        case ColorSymbol::Diamond: return polygon({{0, -1.0f}, {0.78f, 0}, {0, 1.0f}, {-0.78f, 0}});
    }
    // A value outside the cases above counts as far outside the shape everywhere, so no pixel is
    // filled.
    return 1e9f;
}

// Lays the pixels of a registered recipe onto the canvas from the top left corner, without
// scaling. Where the sizes differ, only the area common to both is copied.
void CopyRecipe(const SpriteRecipes& recipes, const std::string& name, PixelCanvas& canvas) {
    const SpriteInfo& info = recipes.InfoOrPlaceholder(name);
    const std::vector<uint32_t>& pixels = recipes.Pixels(name);
    for (int y = 0; y < std::min(info.heightPx, canvas.pHeight()); ++y)
        for (int x = 0; x < std::min(info.widthPx, canvas.pWidth()); ++x) {
            // Rows are as wide as the source sprite, not the canvas, so the index must use the
            // source's width.
            const uint32_t v = pixels[static_cast<size_t>(y * info.widthPx + x)];
            // A pixel holds alpha in its top byte, then red, green and blue: 0xFF3366CC becomes
            // red 0.2, green 0.4, blue 0.8, alpha 1.
            const Color c{((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f,
                          ((v >> 24) & 0xff) / 255.0f};
            canvas.Blend(x, y, c);
        }
}

void PaintSymbol(PixelCanvas& canvas, ColorSymbol symbol, Vec2 centre, float size, bool dark) {
    // Taking 2.2 off the distance grows the shape by 2.2 pixels on every side. It goes down first
    // so that the white symbol covers all but that rim. A dark symbol gets no rim.
    if (!dark)
        canvas.Paint([=](Vec2 p) { return SymbolDistance(symbol, p, centre, size) - 2.2f; }, OUTLINE);
    canvas.Paint([=](Vec2 p) { return SymbolDistance(symbol, p, centre, size); }, dark ? DARK_SYMBOL : SYMBOL);
}

void PaintToggle(PixelCanvas& c, bool on) {
    const Vec2 centre = c.pCenter();
    // On the 120 x 56 toggle, h is 26 and w is 58. A corner radius equal to the half height rounds
    // the ends into a pill.
    const float h = c.pHeight() * 0.5f - 2;
    const float w = c.pWidth() * 0.5f - 2;
    const Color track = on ? Color{0.22f, 0.72f, 0.34f, 1} : Color{0.40f, 0.42f, 0.48f, 1};
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre, {w, h}, h); }, Color{0.05f, 0.06f, 0.10f, 0.6f});
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre, {w - 2.5f, h - 2.5f}, h - 2.5f); }, track);
    // The knob shares its centre with the pill's round end: x = 60 + 58 - 26 = 92 when on and 28
    // when off. Its radius of 21 leaves 2.5 pixels of track around it.
    const Vec2 knob{on ? centre.x + w - h : centre.x - w + h, centre.y};
    c.Paint([=](Vec2 p) { return Shape::Circle(p, knob, h - 5); }, Color{0.98f, 0.98f, 0.98f, 1});
}

void PaintPauseIcon(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float r = c.pWidth() * 0.5f - 2;
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r); }, Color{0.06f, 0.08f, 0.16f, 0.65f});
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r - 3); }, Color{0.20f, 0.46f, 0.90f, 1});
    // Each bar is 0.22 r wide and its centre lies 0.22 r from the middle, so the gap between the
    // bars is as wide as one bar.
    for (float dx : {-0.22f * r, 0.22f * r})
        c.Paint([=](Vec2 p) { return Shape::Box(p, centre + Vec2{dx, 0}, {0.11f * r, 0.42f * r}, 2); },
                Color{1, 1, 1, 1});
}

// A red ribbon with notched ends and a gold trim; the words are drawn over it.
void PaintHardBanner(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    // At a height of 96 the notch cuts 33.6 pixels into each end. It is the third and the sixth
    // corner, at half height, that are pulled inwards.
    const float notch = h * 0.35f;
    const std::vector<Vec2> outer{{0, 4}, {w, 4}, {w - notch, h * 0.5f}, {w, h - 4}, {0, h - 4}, {notch, h * 0.5f}};
    c.Paint([&](Vec2 p) { return Shape::Polygon(p, outer); }, Color{0.98f, 0.78f, 0.22f, 1});
    // The red body lies 6 pixels inside the gold shape at the top and bottom, and its notches go 6
    // pixels deeper; what stays uncovered is the trim.
    const std::vector<Vec2> inner{{10, 10},         {w - 10, 10}, {w - notch - 6, h * 0.5f}, {w - 10, h - 10},
                                  {10, h - 10},     {notch + 6, h * 0.5f}};
    c.Paint([&](Vec2 p) { return Shape::Polygon(p, inner); },
            [h](Vec2 p, float) {
                // Runs from 0 at the top to 1 at the bottom, darkening the red from 0.86 to 0.61.
                const float t = p.y / h;
                return Color{0.86f - 0.25f * t, 0.12f, 0.16f, 1};
            });
}

}  // namespace

std::string SymbolSpriteName(const char* form, const std::string& colour) { return std::string(form) + "_" + colour; }

void AddSymbolRecipes(SpriteRecipes& recipes) {
    const int B = BUBBLE_PIXELS;
    SpriteInfo bubble;
    bubble.widthPx = bubble.heightPx = B;
    bubble.pixelsPerUnit = SpriteRecipes::PIXELS_PER_UNIT;
    // Larger than the plain eye (24 px), so the symbol reads: it still sits inside the cross-hair.
    SpriteInfo eye = bubble;
    eye.widthPx = eye.heightPx = 34;
    const Vec2 centre{B * 0.5f, B * 0.5f};
    for (const BubbleColorRow& row : BUBBLE_COLORS) {
        const std::string colour = row.spriteName;
        const ColorSymbol symbol = row.symbol;
        // `colour` and `symbol` are copied into the painter, so it does not depend on the loop's
        // variables. The registry is held by reference and must still exist when the painter runs.
        recipes.Add(SymbolSpriteName("sb", colour), bubble, [&recipes, colour, symbol, centre](PixelCanvas& c) {
            CopyRecipe(recipes, "bubble_" + colour, c);
            PaintSymbol(c, symbol, centre, 13.5f, false);
        });
        recipes.Add(SymbolSpriteName("sl", colour), bubble, [&recipes, colour, symbol, centre](PixelCanvas& c) {
            CopyRecipe(recipes, "bubble_" + colour, c);
            // A shift of 14.5 keeps the smaller symbol within its half: a triangle of size 9
            // reaches about 8.3 pixels sideways and its outline 2.2 more, which stops short of the
            // centre line.
            PaintSymbol(c, symbol, centre + Vec2{-14.5f, 0}, 9.0f, false);
        });
        recipes.Add(SymbolSpriteName("sh", colour), bubble, [&recipes, colour, symbol, centre](PixelCanvas& c) {
            CopyRecipe(recipes, "half_" + colour, c);
            PaintSymbol(c, symbol, centre + Vec2{14.5f, 0}, 9.0f, false);
        });
        recipes.Add(SymbolSpriteName("se", colour), eye, [symbol](PixelCanvas& c) {
            const Vec2 mid = c.pCenter();
            // A radius of 16.5 leaves half a pixel around the dark disc on the 34 pixel canvas.
            // The lighter disc over it leaves a dark rim 1.7 pixels wide.
            c.Paint([=](Vec2 p) { return Shape::Circle(p, mid, 16.5f); }, Color{0.10f, 0.10f, 0.14f, 0.9f});
            c.Paint([=](Vec2 p) { return Shape::Circle(p, mid, 14.8f); }, Color{0.97f, 0.97f, 0.95f, 1});
            PaintSymbol(c, symbol, mid, 10.5f, true);
        });
    }
    SpriteInfo toggle = bubble;
    toggle.widthPx = 120;
    toggle.heightPx = 56;
    recipes.Add("toggle_on", toggle, [](PixelCanvas& c) { PaintToggle(c, true); });
    recipes.Add("toggle_off", toggle, [](PixelCanvas& c) { PaintToggle(c, false); });
    recipes.Add("icon_pause", bubble, PaintPauseIcon);
    SpriteInfo banner = bubble;
    banner.widthPx = 384;
    banner.heightPx = 96;
    recipes.Add("hard_banner", banner, PaintHardBanner);
}

}  // namespace Tolva::Glimmer
