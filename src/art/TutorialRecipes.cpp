/*
 * Paints two sprites for the tutorial and registers them by name. Both painters take their
 * measures from the canvas, so the sizes given in AddTutorialRecipes set the proportions, while
 * margins and rim widths stay fixed in pixels.
 */
#include "art/TutorialRecipes.h"

#include <algorithm>
#include <cmath>

#include "platform/render/SpriteRecipes.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

SpriteInfo Sized(int width, int height) {
    SpriteInfo info;
    info.widthPx = width;
    info.heightPx = height;
    info.pixelsPerUnit = SpriteRecipes::PIXELS_PER_UNIT;
    return info;
}

// A thick arrow pointing down: a dark outline, then the warm yellow body over it.
void PaintPointer(PixelCanvas& c) {
    const float w = static_cast<float>(c.pWidth());
    const float h = static_cast<float>(c.pHeight());
    const float mid = w * 0.5f;
    // `grow` pushes the seven corners outwards, so one formula gives both body and rim. On the 64
    // x 80 canvas the body spans y 4 to 76 and the outline, grown by 3.5, spans 0.5 to 79.5, still
    // inside the canvas.
    auto arrow = [=](float grow) {
        return std::vector<Vec2>{{mid - w * 0.16f - grow, 4 - grow},        {mid + w * 0.16f + grow, 4 - grow},
                                 {mid + w * 0.16f + grow, h * 0.48f - grow}, {w - 6 + grow, h * 0.48f - grow},
                                 {mid, h - 4 + grow},                        {6 - grow, h * 0.48f - grow},
                                 {mid - w * 0.16f - grow, h * 0.48f - grow}};
    };
    const std::vector<Vec2> outline = arrow(3.5f);
    const std::vector<Vec2> body = arrow(0);
    c.Paint([&](Vec2 p) { return Shape::Polygon(p, outline); }, Color{0.18f, 0.10f, 0.02f, 0.9f});
    c.Paint([&](Vec2 p) { return Shape::Polygon(p, body); },
            [=](Vec2 p, float) {
                // Brightness falls from 1.1 at the top to 0.8 at the bottom; red would pass 1 near
                // the top, hence the cap.
                const float k = 1.1f - 0.3f * (p.y / h);
                return Color{std::min(1.0f, 1.0f * k), std::min(1.0f, 0.84f * k), 0.25f * k, 1};
            });
}

// A ring with a soft inner and outer edge.
void PaintHole(PixelCanvas& c) {
    const Vec2 centre = c.pCenter();
    const float radius = c.pWidth() * 0.5f - 5;
    c.Paint([=](Vec2 p) { return Shape::Ring(p, centre, radius, 4.5f); },
            [=](Vec2 p, float) {
                // Distance from the ring's middle line, in units of 4.5 pixels. Alpha is full up
                // to 0.2 (0.9 pixels) and falls to 0.2 at a distance of 1.
                const float d = std::fabs(Vec2::Distance(p, centre) - radius) / 4.5f;
                return Color{1, 0.95f, 0.7f, std::clamp(1.2f - d, 0.0f, 1.0f)};
            });
}

}  // namespace

void AddTutorialRecipes(SpriteRecipes& recipes) {
    recipes.Add("tut_pointer", Sized(64, 80), PaintPointer);
    recipes.Add("tut_hole", Sized(128, 128), PaintHole);
}

}  // namespace Tolva::Glimmer
