#include "art/PopupRecipes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/SpriteRecipes.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

Color Mix(Color a, Color b, float t) { return Lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

// The colours that tell the two themes apart.
struct PopupPalette {
    Color outline;     // the dark edge round the panel and the ribbon
    Color rim;         // the light line just inside it
    Color top, bottom; // the body's gradient
    Color miniFill;    // the inset panel, translucent over the body
    Color miniEdge;
    Color ribbonTop, ribbonBottom, ribbonTail;
};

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

const Color GOLD{0.99f, 0.80f, 0.26f, 1};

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
    c.Paint([=](Vec2 p) { return Shape::Box(p, centre + Vec2{0, 1.5f}, half - Vec2{3, 3.5f}, 19); }, look.miniFill);
}

// A ribbon: a band with its two ends folded back behind it, each end cut with a notch.
void PaintRibbon(PixelCanvas& c, const PopupPalette& look) {
    const float w = static_cast<float>(c.pWidth()), h = static_cast<float>(c.pHeight());
    const float tail = w * 0.16f, notch = tail * 0.42f;
    const float bandTop = 6, bandBottom = h * 0.74f;
    const float tailTop = h * 0.30f, tailBottom = h - 4;
    const std::vector<Vec2> left{{2, tailTop}, {tail + 16, tailTop}, {tail + 16, tailBottom}, {2, tailBottom},
                                 {notch, (tailTop + tailBottom) * 0.5f}};
    const std::vector<Vec2> right{{w - 2, tailTop}, {w - tail - 16, tailTop}, {w - tail - 16, tailBottom},
                                  {w - 2, tailBottom}, {w - notch, (tailTop + tailBottom) * 0.5f}};
    for (const auto* end : {&left, &right}) {
        const std::vector<Vec2> pts = *end;
        c.Paint([pts](Vec2 p) { return Shape::Polygon(p, pts); }, look.outline);
        c.Paint([pts](Vec2 p) { return Shape::Polygon(p, pts) + 4; }, look.ribbonTail);
    }
    // The folds: dark triangles where each end goes behind the band.
    const std::vector<Vec2> foldL{{tail, bandBottom - 2}, {tail + 18, bandBottom - 2}, {tail + 18, tailBottom}};
    const std::vector<Vec2> foldR{{w - tail, bandBottom - 2}, {w - tail - 18, bandBottom - 2}, {w - tail - 18, tailBottom}};
    c.Paint([foldL](Vec2 p) { return Shape::Polygon(p, foldL); }, Color{0, 0, 0, 0.45f});
    c.Paint([foldR](Vec2 p) { return Shape::Polygon(p, foldR); }, Color{0, 0, 0, 0.45f});
    const Vec2 bandCentre{w * 0.5f, (bandTop + bandBottom) * 0.5f};
    const Vec2 bandHalf{w * 0.5f - tail + 2, (bandBottom - bandTop) * 0.5f};
    c.Paint([=](Vec2 p) { return Shape::Box(p, bandCentre, bandHalf, 14); }, look.outline);
    c.Paint([=](Vec2 p) { return Shape::Box(p, bandCentre, bandHalf - Vec2{4, 4}, 11); }, GOLD);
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
    const float arm = r * 0.42f;
    c.Paint([=](Vec2 p) {
        return std::min(Shape::Segment(p, centre + Vec2{-arm, -arm}, centre + Vec2{arm, arm}, 5.5f),
                        Shape::Segment(p, centre + Vec2{arm, -arm}, centre + Vec2{-arm, arm}, 5.5f));
    }, Color::White());
}

}  // namespace

void AddPopupRecipes(SpriteRecipes& recipes) {
    const SpriteInfo panel = SlicedSpriteMetrics(128, 128, 44);
    const SpriteInfo mini = SlicedSpriteMetrics(96, 96, 30);
    // Half the pixels of its native size, 330 x 100 px at 50 per unit.
    const SpriteInfo ribbon = SpriteMetrics(330, 100, 50);
    recipes.Add("popup_panel", panel, [](PixelCanvas& c) { PaintPanel(c, NORMAL); });
    recipes.Add("popup_panel_hard", panel, [](PixelCanvas& c) { PaintPanel(c, HARD); });
    recipes.Add("popup_ribbon", ribbon, [](PixelCanvas& c) { PaintRibbon(c, NORMAL); });
    recipes.Add("popup_ribbon_hard", ribbon, [](PixelCanvas& c) { PaintRibbon(c, HARD); });
    recipes.Add("popup_mini", mini, [](PixelCanvas& c) { PaintMini(c, NORMAL); });
    recipes.Add("popup_mini_hard", mini, [](PixelCanvas& c) { PaintMini(c, HARD); });
    recipes.Add("icon_close", SpriteMetrics(72, 72), PaintClose);
}

}  // namespace Tolva::Glimmer
