/*
 * Paints the pieces of the popups, the booster icons and the rewards band from distance shapes,
 * and registers them by name. A shape function gives a value that is negative inside the shape, so
 * min joins shapes, max intersects them and adding a constant shrinks one. Painters layer from
 * back to front: outline, rim, body, then gloss or symbol, and reordering the calls hides layers.
 * The panel, inset and ribbon painters take a palette, so one routine serves both themes; the
 * others carry their own colours. AddPopupRecipes ties names, sizes and painters together.
 */
#include "art/PopupRecipes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/SpriteRecipes.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// The clamp lets a gradient be measured over part of a canvas: in PaintPanel on 128 pixels, y = 5
// gives t = -5 / 108, which becomes 0 and yields the first colour.
Color Mix(Color a, Color b, float t) { return Lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

// The colours that tell the two themes apart.
struct PopupPalette {
    Color outline;     // the dark edge round the panel and the ribbon
    Color rim;         // the light line just inside it
    Color top, bottom; // the body's gradient
    Color miniFill;    // the inset panel, translucent over the body
    // Painted before miniFill and larger than it, so it shows as a lip; as both are translucent,
    // it also tints the fill.
    Color miniEdge;
    // The first two are the band's gradient from top to bottom; the tail colour is darker, which
    // sets the folded ends behind the band.
    Color ribbonTop, ribbonBottom, ribbonTail;
};

// Designated initialisers must follow the order of the struct's fields. A field left out is
// value-initialised without an error, so a new colour has to be set in both palettes.
const PopupPalette NORMAL{
    .outline = {0.13f, 0.16f, 0.42f, 1},
    .rim = {0.62f, 0.80f, 1.0f, 1},
    .top = {0.38f, 0.60f, 0.98f, 1},
    .bottom = {0.22f, 0.36f, 0.84f, 1},
    .miniFill = {0.08f, 0.16f, 0.50f, 0.45f},
    .miniEdge = {0.70f, 0.85f, 1.0f, 0.55f},
    .ribbonTop = {0.86f, 0.42f, 0.98f, 1},
    .ribbonBottom = {0.56f, 0.18f, 0.78f, 1},
    .ribbonTail = {0.40f, 0.10f, 0.58f, 1},
};

// The red of the hard banner.
const PopupPalette HARD{
    .outline = {0.30f, 0.03f, 0.07f, 1},
    .rim = {1.0f, 0.66f, 0.52f, 1},
    .top = {0.92f, 0.28f, 0.26f, 1},
    .bottom = {0.64f, 0.08f, 0.14f, 1},
    .miniFill = {0.36f, 0.02f, 0.06f, 0.45f},
    .miniEdge = {1.0f, 0.72f, 0.60f, 0.55f},
    .ribbonTop = {0.98f, 0.30f, 0.22f, 1},
    .ribbonBottom = {0.70f, 0.06f, 0.10f, 1},
    .ribbonTail = {0.46f, 0.02f, 0.06f, 1},
};

// Kept out of the palettes because it does not change with the theme: both ribbons and the rewards
// band use it.
const Color GOLD{0.99f, 0.80f, 0.26f, 1};

// Three nested boxes, inset by 0, 6 and 10 pixels, leave the outline and the rim visible as bands.
// The corner radii shrink along with the insets (34, 29, 25), which keeps those bands about
// equally wide round the corners. The largest corner also has to fit in the 44-pixel border given
// at registration, or stretching would distort it.
void PaintPanel(PixelCanvas& c, const PopupPalette& look) {
    const Vec2 centre = c.pCenter();
    const float h = static_cast<float>(c.pHeight());
    const Vec2 half{c.pWidth() * 0.5f - 1, h * 0.5f - 1};
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre, half, 34); }, look.outline);
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre, half - Vec2{6, 6}, 29); }, look.rim);
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre, half - Vec2{10, 10}, 25); },
            [=](Vec2 p, float) { return Mix(look.top, look.bottom, (p.y - 10) / (h - 20)); });
    // A soft gloss along the top edge.
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre - Vec2{0, half.y - 20}, {half.x - 20, 6}, 6); },
            Color{1, 1, 1, 0.22f});
}

void PaintMini(PixelCanvas& c, const PopupPalette& look) {
    const Vec2 centre = c.pCenter();
    const Vec2 half{c.pWidth() * 0.5f - 1, c.pHeight() * 0.5f - 1};
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre, half, 22); }, look.miniEdge);
    // Moved down and cut shorter so that the lip is uneven: on a 96-pixel canvas the edge spans y
    // 1 to 95 and the fill 6 to 93, leaving 5 pixels above, 2 below and 3 at each side.
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre + Vec2{0, 1.5f}, half - Vec2{3, 3.5f}, 19); }, look.miniFill);
}

// A ribbon: a band with its two ends folded back behind it, each end cut with a notch.
void PaintRibbon(PixelCanvas& c, const PopupPalette& look) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    // At the registered 330 x 100 size, tail is 52.8 and notch about 22.2, while the band spans y
    // 6 to 74 and the tails 30 to 96, so the ends hang below the band.
    const float tail = w * 0.16f, notch = tail * 0.42f;
    const float bandTop = 6, bandBottom = h * 0.74f;
    const float tailTop = h * 0.30f, tailBottom = h - 4;
    // The points run round the outline and the last one, pulled inwards at mid-height, cuts the
    // notch. The inner edge at tail + 16 = 68.8 lies under the band, which starts at 50.8, so no
    // gap shows between them.
    const std::vector<Vec2> left{{2, tailTop}, {tail + 16, tailTop}, {tail + 16, tailBottom}, {2, tailBottom},
                                 {notch, (tailTop + tailBottom) * 0.5f}};
    const std::vector<Vec2> right{{w - 2, tailTop}, {w - tail - 16, tailTop}, {w - tail - 16, tailBottom},
                                  {w - 2, tailBottom}, {w - notch, (tailTop + tailBottom) * 0.5f}};
    for (const auto* end : {&left, &right}) {
        const std::vector<Vec2> pts = *end;
        c.Paint([pts](Vec2 p) { return Shape::Polygon(p, pts); }, look.outline);
        // Adding 4 to the distance draws the same polygon 4 pixels smaller on every side, the
        // notch included, which leaves the outline colour as an even border.
        c.Paint([pts](Vec2 p) { return Shape::Polygon(p, pts) + 4; }, look.ribbonTail);
    }
    // The folds: dark triangles where each end goes behind the band.
    const std::vector<Vec2> foldL{{tail, bandBottom - 2}, {tail + 18, bandBottom - 2}, {tail + 18, tailBottom}};
    const std::vector<Vec2> foldR{{w - tail, bandBottom - 2}, {w - tail - 18, bandBottom - 2}, {w - tail - 18, tailBottom}};
    c.Paint([foldL](Vec2 p) { return Shape::Polygon(p, foldL); }, Color{0, 0, 0, 0.45f});
    c.Paint([foldR](Vec2 p) { return Shape::Polygon(p, foldR); }, Color{0, 0, 0, 0.45f});
    const Vec2 bandCentre{w * 0.5f, (bandTop + bandBottom) * 0.5f};
    // The extra 2 pixels widen the band slightly past the tail width at each side. It is painted
    // after the tails and folds to cover their inner ends.
    const Vec2 bandHalf{w * 0.5f - tail + 2, (bandBottom - bandTop) * 0.5f};
    c.Paint([=](Vec2 p) { return Shape::Box(p, bandCentre, bandHalf, 14); }, look.outline);
    c.Paint([=](Vec2 p) { return Shape::Box(p, bandCentre, bandHalf - Vec2{4, 4}, 11); }, GOLD);
    // The gradient is measured over the whole band, but this body is inset by 8: it covers y 14 to
    // 66 at height 100, so t runs from about 0.12 to 0.88.
    c.Paint([=](Vec2 p) { return Shape::Box(p, bandCentre, bandHalf - Vec2{8, 8}, 8); },
            [=](Vec2 p, float) { return Mix(look.ribbonTop, look.ribbonBottom, (p.y - bandTop) / (bandBottom - bandTop)); });
    c.Paint([=](Vec2 p) { return Shape::Box(p, bandCentre - Vec2{0, bandHalf.y * 0.52f}, {bandHalf.x - 18, 4}, 4); },
            Color{1, 1, 1, 0.25f});
}

void PaintClose(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float r = c.pWidth() * 0.5f - 1.5f;
    const float h = static_cast<float>(c.pHeight());
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r); }, Color{0.36f, 0.04f, 0.08f, 1});
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r - 4); },
            [=](Vec2 p, float) { return Mix(Color{1.0f, 0.42f, 0.36f, 1}, Color{0.78f, 0.10f, 0.14f, 1}, p.y / h); });
    // The strokes' ends lie at arm * 1.41, about 20.5 pixels from the centre on a 72-pixel canvas,
    // which with the stroke's 5.5 stays inside the red disc of radius 30.5.
    const float arm = r * 0.42f;
    c.Paint([=](Vec2 p) {
        return std::min(Shape::Segment(p, centre + Vec2{-arm, -arm}, centre + Vec2{arm, arm}, 5.5f),
                        Shape::Segment(p, centre + Vec2{arm, -arm}, centre + Vec2{-arm, arm}, 5.5f));
    }, Color::White());
}


// A glossy ball of one colour, lit from the upper left (the icons' small bubbles).
void PaintBall(PixelCanvas& c, Vec2 centre, float r, Color base) {
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r); }, Color{base.r * 0.45f, base.g * 0.45f, base.b * 0.45f, 1});
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r - 2); }, [=](Vec2 p, float) {
        // The light point is up and left of the centre. There t = 0 and the colour is 45% of the
        // way to white; at the opposite edge the distance is about 1.5 * r, so t is about 0.93 and
        // the colour is almost the base.
        const float t = std::clamp(Vec2::Distance(p, centre - Vec2{r * 0.35f, r * 0.35f}) / (r * 1.6f), 0.0f, 1.0f);
        return Mix(Mix(base, Color::White(), 0.45f), base, t);
    });
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre - Vec2{r * 0.38f, r * 0.4f}, r * 0.22f); }, Color{1, 1, 1, 0.75f});
}

// Extra bubbles: a heap of five bubbles with a plus.
void PaintExtraBubbles(PixelCanvas& c) {
    // Positions and radii are laid out on a grid of 128, and u scales them to the real canvas. The
    // plus disc overlaps the upper ball, so it has to be painted after it.
    const float u = c.pWidth() / 128.0f;
    PaintBall(c, Vec2{38, 86} * u, 24 * u, Color{0.25f, 0.55f, 1.0f, 1});
    PaintBall(c, Vec2{88, 86} * u, 24 * u, Color{0.30f, 0.85f, 0.30f, 1});
    PaintBall(c, Vec2{63, 46} * u, 24 * u, Color{1.0f, 0.35f, 0.35f, 1});
    const Vec2 plus = Vec2{100, 34} * u;
    c.Paint([=](Vec2 p) { return Shape::Circle(p, plus, 20 * u); }, Color{0.98f, 0.76f, 0.15f, 1});
    c.Paint([=](Vec2 p) {
        return std::min(Shape::Segment(p, plus + Vec2{-10, 0} * u, plus + Vec2{10, 0} * u, 4 * u),
                        Shape::Segment(p, plus + Vec2{0, -10} * u, plus + Vec2{0, 10} * u, 4 * u));
    }, Color::White());
}

// Triple swap: three bubbles round a turning arrow.
void PaintTripleSwap(PixelCanvas& c) {
    const float u = c.pWidth() / 128.0f;
    const Vec2 centre = c.pCenter();
    c.Paint([=](Vec2 p) {
        const Vec2 q = p - centre;
        const float a = std::atan2(q.y, q.x);
        // A ring with three gaps, one before each bubble.
        const float gap = std::cos(a * 3.0f) > 0.75f ? 1.0f : -1.0f;
        // In a gap the +6 wins the max, so the point counts as outside. Elsewhere -6 is below the
        // ring's deepest value of -5, so the ring's own distance passes through unchanged.
        return std::max(Shape::Ring(p, centre, 38 * u, 5 * u), gap * 6 * u);
    }, Color{1.0f, 0.92f, 0.55f, 1});
    const Color colours[] = {{1.0f, 0.35f, 0.35f, 1}, {0.25f, 0.55f, 1.0f, 1}, {0.30f, 0.85f, 0.30f, 1}};
    for (int i = 0; i < 3; ++i) {
        // Starts at the top and goes clockwise: -90, 30 and 150 degrees. The balls come after the
        // arcs and cover them where they meet.
        const float a = (-90.0f + 120.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
        PaintBall(c, centre + Vec2{std::cos(a), std::sin(a)} * (38 * u), 20 * u, colours[i]);
    }
}

// A green tick on a light disc, swept in by a radial fill.
void PaintTick(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float r = c.pWidth() * 0.5f - 1.5f;
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r); }, Color{0.10f, 0.45f, 0.12f, 1});
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r - 4); }, Color{0.36f, 0.86f, 0.32f, 1});
    const float k = r / 30.0f;
    // Both strokes share the point (-4, 11), so the short and the long arm join at the elbow. The
    // coordinates suit a disc of radius 30 and k scales them.
    c.Paint([=](Vec2 p) {
        return std::min(Shape::Segment(p, centre + Vec2{-13, 1} * k, centre + Vec2{-4, 11} * k, 4.5f * k),
                        Shape::Segment(p, centre + Vec2{-4, 11} * k, centre + Vec2{14, -10} * k, 4.5f * k));
    }, Color::White());
}

// The light that turns behind a title: soft rays from the centre.
void PaintLight(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float r = c.pWidth() * 0.5f;
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r - 1); }, [=](Vec2 p, float) {
        const Vec2 q = p - centre;
        const float t = q.Length() / r;
        // Gives six rays. Without the max, the odd power would keep the negative halves negative
        // and take light away between the rays.
        const float rays = std::pow(std::max(0.0f, std::cos(std::atan2(q.y, q.x) * 6.0f)), 3.0f);
        const float fade = std::clamp(1 - t, 0.0f, 1.0f);
        // The second term is a core that fades out at a third of the radius. At the centre the sum
        // can reach 0.9 + 0.35 = 1.25, hence the clamp; halfway out it is 0.45 on a ray and 0.05
        // between rays.
        return Color{1.0f, 0.95f, 0.65f, std::clamp((0.10f + 0.80f * rays) * fade + 0.35f * std::max(0.0f, 1 - 3 * t), 0.0f, 1.0f)};
    });
}

// A ring with a bright head and a fading tail, turned while a video loads.
void PaintSpinner(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float r = c.pWidth() * 0.5f - 6;
    c.Paint([=](Vec2 p) { return Shape::Ring(p, centre, r, 5); }, [=](Vec2 p, float) {
        const Vec2 q = p - centre;
        // Swapping the arguments of atan2 puts zero at the top and makes the angle grow clockwise.
        // Opacity is 0 just left of the bottom, 0.25 at the left, 0.5 at the top, 0.75 at the
        // right and 1 just right of the bottom, so the bright head leads when the image turns
        // clockwise.
        const float turn = (std::atan2(q.x, -q.y) + 3.14159265f) / (2 * 3.14159265f);
        return Color{1, 1, 1, turn};
    });
}

// A film screen with a play mark: the rewarded video.
void PaintVideo(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float u = c.pWidth() / 64.0f;
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre, Vec2{27, 20} * u, 6 * u); }, Color::White());
    const std::vector<Vec2> play{centre + Vec2{-7, -11} * u, centre + Vec2{12, 0} * u, centre + Vec2{-7, 11} * u};
    c.Paint([play](Vec2 p) { return Shape::Polygon(p, play); }, Color{0.86f, 0.30f, 0.62f, 1});
}

// A glossy pill button in the video offer's pink, apart from the green of play.
void PaintVideoButton(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float h = static_cast<float>(c.pHeight());
    const Vec2 half{c.pWidth() * 0.5f - 1, h * 0.5f - 1};
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre, half, 16); }, Color{0.45f, 0.08f, 0.40f, 1});
    // Lifted by 2.5 and shortened, so the dark base shows 1 pixel at the top and 6 at the bottom
    // of a 48-pixel canvas, like the thickness of a raised button.
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre - Vec2{0, 2.5f}, half - Vec2{2, 3.5f}, 14); },
            [=](Vec2 p, float) { return Mix(Color{1.0f, 0.52f, 0.86f, 1}, Color{0.80f, 0.20f, 0.62f, 1}, p.y / h); });
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre - Vec2{0, 11}, {half.x - 10, 6}, 6); }, Color{1, 1, 1, 0.28f});
}

// The rewards banner's band across the screen: deep blue between two gold lines.
void PaintRewardsBand(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    // The half-width goes 2 pixels past the canvas, so the box's soft side edges fall outside it
    // and the band runs at full strength to both sides.
    c.Paint([=](Vec2 p) { return Shape::Box(p, {w * 0.5f, h * 0.5f}, {w * 0.5f + 2, h * 0.5f - 6}); },
            [=](Vec2 p, float) {
                // 0 at mid-height and 1 at the canvas's top and bottom, so the band is lightest
                // along its middle.
                const float t = std::fabs(p.y / h - 0.5f) * 2;
                return Mix(Color{0.16f, 0.22f, 0.58f, 0.92f}, Color{0.06f, 0.08f, 0.28f, 0.92f}, t);
            });
    // On 96 pixels the lines cover y 4.5 to 9.5 and 86.5 to 91.5, hiding the band's edges at 6 and
    // 90.
    for (float y : {7.0f, h - 7.0f})
        c.Paint([=](Vec2 p) { return Shape::Box(p, {w * 0.5f, y}, {w * 0.5f + 2, 2.5f}); }, GOLD);
}

// A round "?" button: the description of the boosters.
void PaintHelp(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float r = c.pWidth() * 0.5f - 1.5f;
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r); }, Color{0.10f, 0.22f, 0.55f, 1});
    c.Paint([=](Vec2 p) { return Shape::Circle(p, centre, r - 4); }, Color{0.45f, 0.75f, 1.0f, 1});
    const float k = r / 34.0f;
    c.Paint([=](Vec2 p) {
        const Vec2 top = centre + Vec2{0, -8} * k;
        // The max keeps the part of the ring to the right of a slightly slanted line: the far left
        // point gives about 11 - 1 = 10 and is cut, the far right one gives about -12 and stays.
        const float hook = std::max(Shape::Ring(p, top, 11 * k, 4.5f * k), -(p.x - top.x) - (p.y - top.y) * 0.2f - 1);
        const float stem = Shape::Segment(p, top + Vec2{11, 2} * k, centre + Vec2{0, 10} * k, 4.5f * k);
        return std::min({hook, stem, Shape::Circle(p, centre + Vec2{0, 21} * k, 4.5f * k)});
    }, Color::White());
}

}  // namespace

// A thick white ring (tinted by its image), drawn in part by a radial fill: a progress round an icon.
void PaintWinWheelRing(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float outer = c.pWidth() * 0.5f - 1;
    // The factors 0.89 and 0.11 add up to 1, so the ring's outer edge lands on outer, one pixel
    // inside the canvas. Thickness grows with the canvas.
    c.Paint([=](Vec2 p) { return Shape::Ring(p, centre, outer * 0.89f, outer * 0.11f); }, Color::White());
}

// Each themed pair shares one set of metrics, so a popup can change theme by sprite name with no
// change in layout.
void AddPopupRecipes(SpriteRecipes& recipes) {
    const SpriteInfo panel = SlicedSpriteMetrics(128, 128, 44);
    const SpriteInfo mini = SlicedSpriteMetrics(96, 96, 30);
    // Half the pixels of its native size, 330 x 100 px at 50 per unit.
    const SpriteInfo ribbon = SpriteMetrics(330, 100, 50);
    // The lambdas bind a palette to fit the one-argument painter form. They need no capture, as
    // the palettes have static storage and outlive this call.
    recipes.Add("popup_panel", panel, [](PixelCanvas& c) { PaintPanel(c, NORMAL); });
    recipes.Add("popup_panel_hard", panel, [](PixelCanvas& c) { PaintPanel(c, HARD); });
    recipes.Add("popup_ribbon", ribbon, [](PixelCanvas& c) { PaintRibbon(c, NORMAL); });
    recipes.Add("popup_ribbon_hard", ribbon, [](PixelCanvas& c) { PaintRibbon(c, HARD); });
    recipes.Add("popup_mini", mini, [](PixelCanvas& c) { PaintMini(c, NORMAL); });
    recipes.Add("popup_mini_hard", mini, [](PixelCanvas& c) { PaintMini(c, HARD); });
    recipes.Add("icon_close", SpriteMetrics(72, 72), PaintClose);
    recipes.Add("prebooster_extra_bubbles", SpriteMetrics(128, 128), PaintExtraBubbles);
    recipes.Add("prebooster_triple_swap", SpriteMetrics(128, 128), PaintTripleSwap);
    recipes.Add("icon_tick", SpriteMetrics(64, 64), PaintTick);
    recipes.Add("popup_light", SpriteMetrics(256, 256), PaintLight);
    recipes.Add("icon_spinner", SpriteMetrics(64, 64), PaintSpinner);
    recipes.Add("icon_video", SpriteMetrics(64, 64), PaintVideo);
    recipes.Add("icon_help", SpriteMetrics(72, 72), PaintHelp);
    // The 20-pixel border holds the button's 16-pixel corners, so they keep their shape when it is
    // stretched.
    recipes.Add("button_video", SlicedSpriteMetrics(96, 48, 20), PaintVideoButton);
    recipes.Add("rewards_band", SlicedSpriteMetrics(96, 96, 30), PaintRewardsBand);
    recipes.Add("win_wheel_ring", SpriteMetrics(128, 128), PaintWinWheelRing);
}

}  // namespace Tolva::Glimmer
