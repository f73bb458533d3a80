/*
 * Ties a CPU surface, SDL's software renderer bound to it, and an SdlRenderer that turns draw
 * lists into pixels there. Construction stops at the first step that fails, so later calls test
 * the pointer they need instead of assuming a complete object. The pixel readers and the PNG
 * writer go straight to the surface's memory and see what the last Draw left in it.
 */
#include "platform/backends/sdl/OffscreenRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/log/Log.h"

namespace Tolva::Platform {

struct OffscreenRenderer::Surface {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~Surface() {
        // The renderer draws into the surface, so it has to go first.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

OffscreenRenderer::OffscreenRenderer(int width, int height, const SpriteRecipes& sprites, SdlRendererOptions options)
    : _width(width), _height(height), _surface(std::make_unique<Surface>()) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        Log::ErrorF("Offscreen renderer: size {0}x{1} is not in 1..16384; nothing is drawn", width, height);
        return;
    }
    // A window's format may be asked for (tests draw as a window does); ARGB8888 unless it is.
    if (!options.outputFormat) options.outputFormat = SDL_PIXELFORMAT_ARGB8888;
    _surface->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, options.outputFormat);
    // If only this step fails the surface stays: Draw does nothing, yet the pixel readers still
    // work on the untouched surface.
    if (_surface->surface) _surface->renderer = SDL_CreateSoftwareRenderer(_surface->surface);
    if (!_surface->renderer) {
        Log::ErrorF("Offscreen renderer: no {0}x{1} software renderer ({2}); nothing is drawn", width, height,
                    SDL_GetError());
        return;
    }
    options.outputSurface = _surface->surface;
    _renderer = std::make_unique<SdlRenderer>(_surface->renderer, sprites, std::move(options));
}

OffscreenRenderer::~OffscreenRenderer() {
    _renderer.reset();  // its textures belong to the SDL renderer, which goes next
    _surface.reset();
}

bool OffscreenRenderer::pIsReady() const { return _renderer && _renderer->pHasAtlas(); }

void OffscreenRenderer::Draw(const DrawList& list) {
    if (!_renderer) return;
    _renderer->Draw(list);
    // SDL queues render commands; without the flush the surface could still hold older pixels when
    // it is read.
    SDL_RenderFlush(_surface->renderer);
}

uint32_t OffscreenRenderer::PixelAt(int x, int y) const {
    const SDL_Surface* s = _surface->surface;
    // 0 can also be a real pixel value, so it doesn't prove the point was outside.
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
    uint32_t v;
    // Pitch is in bytes: with a pitch of 400, pixel (3, 2) starts at 2 * 400 + 3 * 4 = 812.
    std::memcpy(&v, static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch + x * 4, 4);
    return v;
}

std::vector<uint32_t> OffscreenRenderer::Pixels() const {
    std::vector<uint32_t> out;
    const SDL_Surface* s = _surface->surface;
    if (!s) return out;
    out.resize(static_cast<size_t>(s->w) * s->h);
    // Copied row by row because the pitch may include padding; the result has none, so (x, y) is
    // at y * w + x.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * s->w,
                    static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    static_cast<size_t>(s->w) * 4);
    return out;
}

bool OffscreenRenderer::SavePng(const std::string& path) const {
    if (!_surface->surface) {
        Log::ErrorF("Screenshot '{0}' not written: the offscreen surface does not exist", path);
        return false;
    }
    if (IMG_SavePNG(_surface->surface, path.c_str()) != 0) {
        Log::ErrorF("Screenshot '{0}' could not be written ({1})", path, IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace Tolva::Platform
