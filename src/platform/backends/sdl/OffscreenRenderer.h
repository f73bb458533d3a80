#pragma once
// Draws DrawLists into a CPU surface with SDL's software renderer; no window and
// no video subsystem are needed. The output is byte-identical to what a window
// using the software renderer shows, which makes it the source of screenshot
// tests and golden pictures. Callers never see an SDL type.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/sdl/SdlRenderer.h"

namespace Tolva::Platform {

class OffscreenRenderer {
public:
    OffscreenRenderer(int width, int height, const SpriteRecipes& sprites = SpriteRecipes::Shared(),
                      SdlRendererOptions options = {});
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    bool pIsReady() const;
    int pWidth() const { return _width; }
    int pHeight() const { return _height; }
    // Nullptr when the surface could not be made.
    const SdlRenderer* pRenderer() const { return _renderer.get(); }

    void Draw(const DrawList& list);
    // The pixel at (x, y) in the surface's format (ARGB8888 unless the options ask for another),
    // top-left origin; 0 outside the surface.
    uint32_t PixelAt(int x, int y) const;
    std::vector<uint32_t> Pixels() const;
    bool SavePng(const std::string& path) const;

private:
    struct Surface;
    int _width, _height;
    std::unique_ptr<Surface> _surface;
    std::unique_ptr<SdlRenderer> _renderer;
};

}  // namespace Tolva::Platform
