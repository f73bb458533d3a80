/*
 * Turns named recipes into pixel buffers. Adding a recipe paints it into a PixelCanvas, whose
 * shapes are signed-distance functions turned into edge coverage, and stores the converted ARGB
 * pixels beside the metrics. Drawing lookups go through one resolver that falls back to the
 * placeholder, so the constructor has to register that entry before anything is looked up. A set
 * reaches a registry only if it was handed over before that registry was constructed. Pixels can
 * be dropped and are then repainted on demand from the kept paint function.
 */
#include "platform/render/SpriteRecipes.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace Tolva::Platform {

// ---- canvas ------------------------------------------------------------------------

PixelCanvas::PixelCanvas(int width, int height)
    : _width(std::max(width, 0)), _height(std::max(height, 0)),
      _premultiplied(static_cast<size_t>(_width) * static_cast<size_t>(_height), Color::Clear()) {}

// Source-over on premultiplied storage, where colour is already multiplied by alpha. White at
// alpha 0.5 over a clear pixel stores 0.5 in all four channels, and At() divides it back to white
// at 0.5.
void PixelCanvas::Blend(int x, int y, Color color, float coverage) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    float a = Clamp01(color.a * Clamp01(coverage));
    if (a <= 0) return;
    Color& d = _premultiplied[static_cast<size_t>(y) * _width + x];
    float keep = 1 - a;
    d.r = Clamp01(color.r) * a + d.r * keep;
    d.g = Clamp01(color.g) * a + d.g * keep;
    d.b = Clamp01(color.b) * a + d.b * keep;
    d.a = a + d.a * keep;
}

void PixelCanvas::Paint(const std::function<float(Vec2)>& distance,
                        const std::function<Color(Vec2, float)>& shade) {
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            Vec2 p{x + 0.5f, y + 0.5f};
            float d = distance(p);
            // The edge ramp is one pixel wide: a distance of -0.5 gives full coverage, 0 gives
            // half and 0.5 gives none. The shade function is called only for pixels that get some
            // coverage.
            float coverage = Clamp01(0.5f - d);
            if (coverage > 0) Blend(x, y, shade(p, d), coverage);
        }
    }
}

void PixelCanvas::Paint(const std::function<float(Vec2)>& distance, Color color) {
    Paint(distance, [color](Vec2, float) { return color; });
}

Color PixelCanvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
    const Color& c = _premultiplied[static_cast<size_t>(y) * _width + x];
    // Leaves before the division below, which a fully transparent pixel would turn into 0/0.
    if (c.a <= 0) return Color::Clear();
    return {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
}

std::vector<uint32_t> PixelCanvas::ToArgb() const {
    std::vector<uint32_t> out(_premultiplied.size());
    // Rounds to the nearest step instead of truncating, so 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            Color c = At(x, y);
            out[static_cast<size_t>(y) * _width + x] =
                (byte(c.a) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
        }
    }
    return out;
}

// ---- shapes ------------------------------------------------------------------------

namespace Shape {

float Circle(Vec2 p, Vec2 center, float radius) { return Vec2::Distance(p, center) - radius; }

float Box(Vec2 p, Vec2 center, Vec2 halfSize, float cornerRadius) {
    // Folds the point into one quadrant around the centre. With half size 10x10 and no rounding,
    // an offset of (13, 14) gives q = (3, 4) and distance 5, while (4, 0) gives (-6, -10) and
    // distance -6.
    Vec2 q{std::fabs(p.x - center.x) - halfSize.x + cornerRadius,
           std::fabs(p.y - center.y) - halfSize.y + cornerRadius};
    Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.Length() + std::min(std::max(q.x, q.y), 0.0f) - cornerRadius;
}

float Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    Vec2 ab = b - a;
    // Clamping t to the end points gives the line round caps. When a equals b there is no
    // direction to project on, so t stays 0 and the shape is a circle around a.
    float t = ab.SqrLength() > 0 ? Clamp01(Vec2::Dot(p - a, ab) / ab.SqrLength()) : 0.0f;
    return Vec2::Distance(p, a + ab * t) - halfWidth;
}

// The band reaches halfWidth to either side of the radius: radius 10 with halfWidth 2 covers 8 to
// 12.
float Ring(Vec2 p, Vec2 center, float radius, float halfWidth) {
    return std::fabs(Vec2::Distance(p, center) - radius) - halfWidth;
}

float Polygon(Vec2 p, const std::vector<Vec2>& points) {
    // Too few points enclose no area; the huge distance makes Paint() cover nothing.
    if (points.size() < 3) return 1e9f;
    float best = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        Vec2 a = points[j], b = points[i];
        best = std::min(best, Segment(p, a, b, 0));
        // Even-odd test: each edge crossed to the right of p flips the state, so the winding
        // direction does not matter. The first condition holds only if the edge's ends lie on
        // different sides of p.y, which also keeps the divisor from being zero.
        if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
    }
    return inside ? -best : best;
}

}  // namespace Shape

namespace {

Color Rgb(float r, float g, float b, float a = 1) { return {r, g, b, a}; }

void PaintParticleDot(PixelCanvas& c) {
    Vec2 center = c.pCenter();
    float radius = c.pWidth() * 0.5f;
    // The half pixel taken off the circle makes coverage reach zero exactly at radius, so r stays
    // below 1 wherever a colour is asked for. Beyond 1 the squared fade would rise again. Halfway
    // out the alpha is 0.25.
    c.Paint([=](Vec2 p) { return Shape::Circle(p, center, radius - 0.5f); }, [=](Vec2 p, float) {
        float r = Vec2::Distance(p, center) / radius;
        return Color{1, 1, 1, (1 - r) * (1 - r)};
    });
}

void PaintPlaceholder(PixelCanvas& c) {
    const int cell = 8;
    for (int y = 0; y < c.pHeight(); ++y)
        for (int x = 0; x < c.pWidth(); ++x)
            c.Blend(x, y, ((x / cell + y / cell) % 2 == 0) ? Rgb(1, 0, 1) : Color::Black());
}

// The recipe sets a program hands over; a function-local static so that a set registered
// while other statics are being made finds it ready.
struct RecipeSets {
    std::mutex mutex;
    std::vector<SpriteRecipes::RecipeSet> sets;
};
RecipeSets& Registered() {
    static RecipeSets sets;
    return sets;
}

}  // namespace

// ---- registry ----------------------------------------------------------------------

SpriteInfo SpriteMetrics(int widthPx, int heightPx, float pixelsPerUnit) {
    // The borders keep their default of 0, so the sprite is stretched whole.
    SpriteInfo info;
    info.widthPx = widthPx;
    info.heightPx = heightPx;
    info.pixelsPerUnit = pixelsPerUnit;
    return info;
}

SpriteInfo SlicedSpriteMetrics(int widthPx, int heightPx, int border) {
    SpriteInfo info = SpriteMetrics(widthPx, heightPx);
    info.borderLeft = info.borderRight = info.borderTop = info.borderBottom = border;
    return info;
}

void SpriteRecipes::AddRecipeSet(RecipeSet set) {
    RecipeSets& registered = Registered();
    std::lock_guard lock(registered.mutex);
    // Null is dropped here, which lets the constructor call the sets without testing them.
    if (set && std::find(registered.sets.begin(), registered.sets.end(), set) == registered.sets.end())
        registered.sets.push_back(set);
}

SpriteRecipes::SpriteRecipes() {
    Add(PLACEHOLDER, SpriteMetrics(64, 64), PaintPlaceholder);
    // The particles' and trails' default piece.
    Add("particle_dot", SpriteMetrics(16, 16), PaintParticleDot);
    // Rects are drawn with this; 4 px so filtering never reaches a transparent edge.
    Add("white", SpriteMetrics(4, 4, 4.0f), [](PixelCanvas& c) { c.Paint([](Vec2) { return -1.0f; }, Color::White()); });
    std::vector<RecipeSet> sets;
    {
        // Copies the list and lets go of the lock before running the sets, because the mutex is
        // not recursive and a set that calls AddRecipeSet() would otherwise block on itself. A set
        // added after the copy is not run for this registry.
        RecipeSets& registered = Registered();
        std::lock_guard lock(registered.mutex);
        sets = registered.sets;
    }
    for (RecipeSet set : sets) set(*this);
}

const SpriteRecipes& SpriteRecipes::Shared() {
    // The language makes other threads wait here while the first caller paints. A recipe set must
    // not call Shared() itself, as that would re-enter the unfinished initialisation.
    static const SpriteRecipes shared;
    return shared;
}

void SpriteRecipes::Add(const std::string& name, const SpriteInfo& info, const SpriteRecipeFn& paint) {
    // Checked before the canvas is allocated. A refused recipe leaves an earlier one of the same
    // name in place.
    if (info.widthPx <= 0 || info.heightPx <= 0 || info.widthPx > 4096 || info.heightPx > 4096) {
        Log::ErrorF("Sprite recipe '{0}' refused: size {1}x{2} px is not in 1..4096", name, info.widthPx,
                    info.heightPx);
        return;
    }
    PixelCanvas canvas(info.widthPx, info.heightPx);
    if (paint) paint(canvas);
    // Replacing assigns into the existing map node, so a pointer from an earlier Find() stays
    // valid and shows the new metrics. A null paint function leaves a fully transparent sprite.
    _entries[name] = Entry{info, paint, canvas.ToArgb()};
}

const SpriteInfo* SpriteRecipes::Find(std::string_view name) const {
    auto it = _entries.find(name);
    return it == _entries.end() ? nullptr : &it->second.info;
}

const SpriteRecipes::Entry& SpriteRecipes::Resolve(std::string_view name) const {
    auto it = _entries.find(name);
    if (it != _entries.end()) return it->second;
    {
        std::lock_guard lock(_reportedMutex);
        // emplace() reports an insertion only the first time a name is seen, which is what limits
        // the log to one line.
        if (_reportedUnknown.emplace(name).second)
            Log::ErrorF("Sprite '{0}' has no recipe; drawing the placeholder", name);
    }
    return _entries.find(std::string_view(PLACEHOLDER))->second;
}

const SpriteInfo& SpriteRecipes::InfoOrPlaceholder(std::string_view name) const { return Resolve(name).info; }

const std::vector<uint32_t>& SpriteRecipes::Pixels(std::string_view name) const {
    const Entry& entry = Resolve(name);
    std::lock_guard lock(_pixelsMutex);
    // Add() refuses sizes below 1, so an empty buffer can only mean that the pixels were released.
    if (entry.pixels.empty()) {
        PixelCanvas canvas(entry.info.widthPx, entry.info.heightPx);
        if (entry.paint) entry.paint(canvas);
        entry.pixels = canvas.ToArgb();
    }
    return entry.pixels;
}

void SpriteRecipes::ReleasePixels() const {
    std::lock_guard lock(_pixelsMutex);
    // Swapping with a temporary gives the memory back, whereas clear() would keep the capacity.
    for (const auto& [name, entry] : _entries) std::vector<uint32_t>().swap(entry.pixels);
}

std::vector<std::string> SpriteRecipes::pNames() const {
    std::vector<std::string> names;
    names.reserve(_entries.size());
    for (const auto& [name, entry] : _entries) names.push_back(name);
    return names;
}

}  // namespace Tolva::Platform
