#pragma once
// Every sprite a program draws, painted procedurally on the CPU at start-up.
//
// A recipe is a name, the sprite's metrics and a function that paints into a
// PixelCanvas. The registry paints each recipe once, when it is added, and keeps
// the pixels (ARGB8888, straight alpha, top row first) for a backend to upload
// into its atlas. An unknown name resolves to a magenta/black checker so the
// mistake is visible, and is logged once per name. The engine paints only its
// own few pieces (the placeholder, "white", "particle_dot"); a program hands its
// art over as recipe sets (AddRecipeSet) before the first registry is made.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/render/SpriteCatalog.h"

namespace Tolva::Platform {

// A pixel buffer a recipe paints into. Coordinates are pixels with y down (row 0 is
// the top), pixel centres at +0.5. Painting composites "over" what is there.
class PixelCanvas {
public:
    PixelCanvas(int width, int height);

    int pWidth() const { return _width; }
    int pHeight() const { return _height; }
    Vec2 pCenter() const { return {_width * 0.5f, _height * 0.5f}; }

    // Composites a straight-alpha colour, scaled by coverage (0..1), over pixel (x, y).
    // Pixels outside the canvas are ignored.
    void Blend(int x, int y, Color color, float coverage = 1);
    // Paints a shape given by its signed distance in pixels (negative inside): edge
    // pixels get partial coverage, so every shape is anti-aliased. shade(p, d) gives
    // the colour at pixel centre p where the distance is d.
    void Paint(const std::function<float(Vec2)>& distance, const std::function<Color(Vec2, float)>& shade);
    // Same, one flat colour.
    void Paint(const std::function<float(Vec2)>& distance, Color color);

    // Straight-alpha colour of a pixel.
    Color At(int x, int y) const;
    std::vector<uint32_t> ToArgb() const;

private:
    int _width, _height;
    std::vector<Color> _premultiplied;
};

// Signed distances (pixels, negative inside) for recipes to build shapes from.
namespace Shape {
float Circle(Vec2 p, Vec2 center, float radius);
float Box(Vec2 p, Vec2 center, Vec2 halfSize, float cornerRadius = 0);
float Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth);
float Ring(Vec2 p, Vec2 center, float radius, float halfWidth);
float Polygon(Vec2 p, const std::vector<Vec2>& points);
}  // namespace Shape

using SpriteRecipeFn = std::function<void(PixelCanvas&)>;

class SpriteRecipes final : public ISpriteCatalog {
public:
    static constexpr const char* PLACEHOLDER = "placeholder";
    // The pixels that make one world unit unless a recipe says otherwise.
    static constexpr float PIXELS_PER_UNIT = 64.0f;

    // Adds recipes to a registry as it is made.
    using RecipeSet = void (*)(SpriteRecipes&);
    // Every registry made from now on (Shared() included, when it has not been used yet) runs
    // `set` after the engine's own recipes, sets in the order they were added; adding one
    // set twice changes nothing.
    static void AddRecipeSet(RecipeSet set);

    // Paints the engine's recipes, then every registered set (a few milliseconds).
    SpriteRecipes();
    // The registry the backends share, painted on first use.
    static const SpriteRecipes& Shared();

    // Adds a recipe, or replaces one with the same name, and paints it now. Metrics
    // with a non-positive size are refused with a log line.
    void Add(const std::string& name, const SpriteInfo& info, const SpriteRecipeFn& paint);

    const SpriteInfo* Find(std::string_view name) const override;
    // Metrics for drawing: the recipe's, or the placeholder's for an unknown name.
    const SpriteInfo& InfoOrPlaceholder(std::string_view name) const;
    // ARGB8888 pixels, straight alpha, top row first, widthPx * heightPx of them;
    // the placeholder's for an unknown name. A recipe whose pixels were released is painted again.
    const std::vector<uint32_t>& Pixels(std::string_view name) const;
    // Frees every recipe's pixels, once a window has packed them into its own atlas (the metrics
    // stay). A reference Pixels() returned earlier is no longer valid.
    void ReleasePixels() const;
    // Every registered name, sorted (the placeholder included).
    std::vector<std::string> pNames() const;

private:
    struct Entry {
        SpriteInfo info;
        SpriteRecipeFn paint;  // kept to paint the pixels again after ReleasePixels()
        mutable std::vector<uint32_t> pixels;
    };
    const Entry& Resolve(std::string_view name) const;

    std::map<std::string, Entry, std::less<>> _entries;
    // Guards painting again after a release; recursive, as a recipe may read another's pixels.
    mutable std::recursive_mutex _pixelsMutex;
    mutable std::mutex _reportedMutex;
    mutable std::set<std::string, std::less<>> _reportedUnknown;
};

// Metrics for a recipe: its size in pixels and how many make one world unit.
SpriteInfo SpriteMetrics(int widthPx, int heightPx, float pixelsPerUnit = SpriteRecipes::PIXELS_PER_UNIT);
// The same with one nine-slice border on every side (panels, buttons).
SpriteInfo SlicedSpriteMetrics(int widthPx, int heightPx, int border);

}  // namespace Tolva::Platform
