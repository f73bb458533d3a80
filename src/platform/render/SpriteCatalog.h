#pragma once
// Sprites by name. Every sprite the game uses is drawn procedurally at start-up
// from a named recipe; the catalog knows each sprite's pixel size and how many
// pixels make one world unit, which the scene needs for sizes and fits.
#include <cstdint>
#include <string>
#include <string_view>

namespace Tolva::Platform {

struct SpriteInfo {
    int widthPx = 0;
    int heightPx = 0;
    float pixelsPerUnit = 100.0f;
    // Nine-slice borders in pixels (panels, buttons); 0 = stretched whole.
    int borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;

    float WorldWidth() const { return pixelsPerUnit > 0 ? widthPx / pixelsPerUnit : 0.0f; }
    float WorldHeight() const { return pixelsPerUnit > 0 ? heightPx / pixelsPerUnit : 0.0f; }
};

class ISpriteCatalog {
public:
    virtual ~ISpriteCatalog() = default;
    // nullptr when no recipe has that name (the drawing shows a placeholder and logs once).
    virtual const SpriteInfo* Find(std::string_view name) const = 0;
};

}  // namespace Tolva::Platform
