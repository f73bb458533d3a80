#include "platform/backends/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/log/Log.h"

namespace Tolva::Platform {

namespace {

constexpr int ATLAS_WIDTH = 1024;
constexpr int ATLAS_PADDING = 1;  // each sprite's edge pixels are repeated once around it
// DejaVu Sans: capital letters are 0.73 em tall; DrawItem::fontSize is a cap height.
constexpr float CAP_HEIGHT_PER_POINT = 0.73f;
// Scaled copies kept: at most this many bytes of pixels (a full-screen background is 2 MB), each
// made once it has been drawn on SCALED_AFTER_FRAMES frames running and let go once it has not
// been drawn for SCALED_UNUSED_FRAMES (looked at every SCALED_SWEEP frames), or sooner when a new
// one needs the room. Long enough that what comes and goes while the player aims (the target's
// ring, at one of two widths as it moves) stays made: making one allocates.
constexpr size_t SCALED_BYTES = 6u << 20;
constexpr uint64_t SCALED_UNUSED_FRAMES = 600;
constexpr uint64_t SCALED_SWEEP = 60;
constexpr int SCALED_AFTER_FRAMES = 3;
// Smaller copies (aim dots, sparks) cost little to stretch again and come and go in many sizes.
constexpr int SCALED_MIN_PIXELS = 32 * 32;
constexpr size_t SEEN_SLOTS = 512;
constexpr size_t SEEN_WAYS = 8;  // slots a size may take (SEEN_SLOTS is a multiple)
// Unturned copies larger than this are not stretched through the scratch.
constexpr int SCRATCH_MAX_PIXELS = 256 * 256;

// Clamping first keeps the cast within 0..255 for colours outside 0..1. Rounding sends 0.5 to 128,
// where truncation would give 127.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

// Point sizes are bucketed so a growing or tweened text does not render every size.
int PointBucket(float points) {
    int p = static_cast<int>(std::lround(Clamp(points, 4.0f, 256.0f)));
    // Integer division picks the nearest multiple of 8, with ties going up: 99 gives 103 / 8 * 8 =
    // 96 and 100 gives 104. The steps of 4 and 2 below work the same way, and sizes up to 24 stay
    // exact. DrawText makes up the difference by scaling with points / bucket.
    if (p > 96) return (p + 4) / 8 * 8;
    if (p > 48) return (p + 2) / 4 * 4;
    if (p > 24) return (p + 1) / 2 * 2;
    return p;
}

}  // namespace

PixelRect LetterboxViewport(int outputWidth, int outputHeight) {
    // Tested before the ratio w / h is formed, which a zero height would break.
    if (outputWidth <= 0 || outputHeight <= 0) return {};
    const float design = static_cast<float>(Screen::DESIGN_WIDTH) / Screen::DESIGN_HEIGHT;
    float w = static_cast<float>(outputWidth), h = static_cast<float>(outputHeight);
    // The output is wider than the design, so the height is filled and bars stand left and right.
    // With a design ratio of 0.5, a 1000x800 output gives a viewport 400 wide at x = 300.
    if (w / h > design) {
        float vw = std::round(h * design);
        return {std::floor((w - vw) * 0.5f), 0, vw, h};
    }
    // The output is narrower or has the same shape, so the width is filled. With a design ratio of
    // 0.5, 400x1000 gives a viewport 800 tall at y = 100.
    float vh = std::round(w / design);
    return {0, std::floor((h - vh) * 0.5f), w, vh};
}

// World to output pixels for one frame.
struct SdlRenderer::View {
    PixelRect viewport;
    Vec2 camera;
    float pixelsPerUnit = 1;

    // The camera's position lands on the viewport's centre, and y is subtracted because the world
    // has y up and the output y down. With a 400x800 viewport at (300, 0), the camera at the
    // origin and 80 pixels per unit, world (1, 2) becomes (500 + 80, 400 - 160) = (580, 240).
    SDL_FPoint ToPixel(Vec2 world) const {
        return {viewport.x + viewport.width * 0.5f + (world.x - camera.x) * pixelsPerUnit,
                viewport.y + viewport.height * 0.5f - (world.y - camera.y) * pixelsPerUnit};
    }
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const SpriteRecipes& sprites, SdlRendererOptions options)
    : _renderer(renderer), _sprites(sprites), _options(std::move(options)), _seen(SEEN_SLOTS) {
    if (!_renderer) {
        Log::Error("Renderer: no SDL renderer given; nothing will be drawn");
        return;
    }
    SDL_RendererInfo info{};
    _resample = _options.resample && SDL_GetRendererInfo(_renderer, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    _outputFormat = _options.outputFormat;
    if (SDL_Window* window = _outputFormat ? nullptr : SDL_RenderGetWindow(_renderer)) {
        if (const SDL_Surface* surface = _resample ? SDL_GetWindowSurface(window) : nullptr)
            _outputFormat = surface->format->format;
    }
    if (!_outputFormat) _outputFormat = SDL_PIXELFORMAT_ARGB8888;
    BuildAtlas();
    if (TTF_Init() != 0) {
        Log::ErrorF("Renderer: SDL_ttf could not start ({0}); text is not drawn", TTF_GetError());
    } else {
        _ttfReady = true;
        _fontUsable = FontFor(16, false) != nullptr;
    }
}

SdlRenderer::~SdlRenderer() {
    DropScaledCopies(0);
    for (auto& [key, entry] : _textCache) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        if (entry.pixels) SDL_FreeSurface(entry.pixels);
    }
    for (SDL_Texture* scratch : _scratch)
        if (scratch) SDL_DestroyTexture(scratch);
    if (_stretched) SDL_FreeSurface(_stretched);
    if (_turned) SDL_FreeSurface(_turned);
    if (_atlasPixels) SDL_FreeSurface(_atlasPixels);
    for (auto& [key, font] : _fonts)
        if (font) TTF_CloseFont(font);
    if (_ttfReady) TTF_Quit();
    if (_atlas) SDL_DestroyTexture(_atlas);
}

void SdlRenderer::BuildAtlas() {
    auto start = std::chrono::steady_clock::now();
    struct Item {
        std::string name;
        int w, h;
        const SpriteInfo* info;
    };
    std::vector<Item> items;
    for (const std::string& name : _sprites.pNames()) {
        const SpriteInfo* info = _sprites.Find(name);
        items.push_back({name, info->widthPx, info->heightPx, info});
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.h != b.h ? a.h > b.h : a.name < b.name;
    });

    // Shelf packing: fill a row left to right, start a new row under the tallest of it.
    int x = 0, y = 0, shelf = 0;
    for (const Item& it : items) {
        int w = it.w + 2 * ATLAS_PADDING, h = it.h + 2 * ATLAS_PADDING;
        if (x + w > ATLAS_WIDTH) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        const std::vector<uint32_t>& texels = _sprites.Pixels(it.name);
        const bool opaque = std::all_of(texels.begin(), texels.end(), [](uint32_t p) { return (p >> 24) == 255; });
        const bool white = std::all_of(texels.begin(), texels.end(), [](uint32_t p) { return p == 0xFFFFFFFFu; });
        _rects[it.name] = {x + ATLAS_PADDING, y + ATLAS_PADDING, it.w, it.h, it.info, opaque, white};
        x += w;
        shelf = std::max(shelf, h);
    }
    _atlasWidth = ATLAS_WIDTH;
    _atlasHeight = std::max(y + shelf, 1);

    // The software renderer's texture is a surface of its own: the atlas is packed straight into
    // it and the resampling reads it there, so its pixels are held once. Other renderers get them
    // from a buffer that lives only until the upload.
    _atlas = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888,
                               _resample ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, _atlasWidth,
                               _atlasHeight);
    if (!_atlas) {
        Log::ErrorF("Renderer: the {0}x{1} sprite atlas could not be made ({2}); sprites are not drawn",
                    _atlasWidth, _atlasHeight, SDL_GetError());
        return;
    }
    std::vector<uint32_t> buffer;
    uint32_t* pixels = nullptr;
    int stride = _atlasWidth;  // in pixels
    void* locked = nullptr;
    int pitch = 0;
    if (_resample && SDL_LockTexture(_atlas, nullptr, &locked, &pitch) == 0) {
        pixels = static_cast<uint32_t*>(locked);
        stride = pitch / 4;
    } else {
        _resample = false;  // SDL's own scaling then, allocations and all
        buffer.assign(static_cast<size_t>(_atlasWidth) * _atlasHeight, 0);
        pixels = buffer.data();
    }
    std::fill(pixels, pixels + static_cast<size_t>(stride) * _atlasHeight, 0u);
    for (const Item& it : items) {
        const AtlasRect& r = _rects[it.name];
        const std::vector<uint32_t>& src = _sprites.Pixels(it.name);
        for (int py = -ATLAS_PADDING; py < r.h + ATLAS_PADDING; ++py) {
            int sy = std::clamp(py, 0, r.h - 1);
            for (int px = -ATLAS_PADDING; px < r.w + ATLAS_PADDING; ++px) {
                int sx = std::clamp(px, 0, r.w - 1);
                pixels[static_cast<size_t>(r.y + py) * stride + (r.x + px)] =
                    src[static_cast<size_t>(sy) * r.w + sx];
            }
        }
    }
    if (locked) {
        // The software renderer leaves a streaming texture's pixels where the lock put them, so
        // the resampling reads them through a surface that only points at them.
        SDL_UnlockTexture(_atlas);
        _atlasPixels = SDL_CreateRGBSurfaceWithFormatFrom(locked, _atlasWidth, _atlasHeight, 32, pitch,
                                                          SDL_PIXELFORMAT_ARGB8888);
        if (!_atlasPixels) _resample = false;
    } else {
        SDL_UpdateTexture(_atlas, nullptr, pixels, stride * 4);
    }
    SDL_SetTextureBlendMode(_atlas, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(_atlas, SDL_ScaleModeLinear);
    _placeholderRect = _rects[SpriteRecipes::PLACEHOLDER];
    if (auto it = _rects.find("white"); it != _rects.end()) {
        // The inner texels only, so filtering never blends in a neighbour.
        _whiteRect = {it->second.x + 1, it->second.y + 1, std::max(it->second.w - 2, 1), std::max(it->second.h - 2, 1),
                      nullptr, it->second.opaque, it->second.solidWhite};
    }
    _atlasMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

const SdlRenderer::AtlasRect& SdlRenderer::RectFor(const std::string& name, const SpriteInfo*& info) {
    // One lookup for a packed sprite; an unknown name goes to the recipes, which log it once.
    auto it = _rects.find(name);
    // The info test covers an entry that operator[] made in BuildAtlas for a placeholder the
    // recipes do not have.
    if (it != _rects.end() && it->second.info) {
        info = it->second.info;
        return it->second;
    }
    info = &_sprites.InfoOrPlaceholder(name);
    return it == _rects.end() ? _placeholderRect : it->second;
}

void SdlRenderer::Draw(const DrawList& list) {
    if (!_renderer) return;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_renderer, &outW, &outH);
    if (++_frame % SCALED_SWEEP == 0) DropScaledCopies(SCALED_UNUSED_FRAMES);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    // A window's surface may be made anew when it changes size.
    _output = _options.outputSurface;
    if (SDL_Window* window = _resample && !_output ? SDL_RenderGetWindow(_renderer) : nullptr)
        _output = SDL_GetWindowSurface(window);
    View view;
    view.viewport = LetterboxViewport(outW, outH);
    // Each fill of the whole output costs about as much as copying a background over it: the black
    // bars only where there are bars, the clear colour only where no background covers it.
    if (view.viewport.x > 0 || view.viewport.y > 0 || view.viewport.width < static_cast<float>(outW) ||
        view.viewport.height < static_cast<float>(outH)) {
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
    }
    view.camera = list.camera.center;
    float ortho = list.camera.orthographicSize > 1e-4f ? list.camera.orthographicSize : 1e-4f;
    view.pixelsPerUnit = view.viewport.height / (2 * ortho);

    SDL_Rect clip{static_cast<int>(view.viewport.x), static_cast<int>(view.viewport.y),
                  static_cast<int>(view.viewport.width), static_cast<int>(view.viewport.height)};
    SDL_RenderSetClipRect(_renderer, &clip);
    _clip = {clip.x, clip.y, clip.w, clip.h};
    if (!CoversViewport(list, view)) {
        const Color& bg = list.clearColor;
        SDL_SetRenderDrawColor(_renderer, ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), 255);
        SDL_RenderFillRect(_renderer, &clip);
    }

    for (const DrawItem& item : list.items) {
        if (item.color.a <= 0) continue;
        switch (item.kind) {
            case DrawItem::Kind::Sprite: DrawSprite(item, view); break;
            case DrawItem::Kind::Rect: DrawRect(item, view); break;
            case DrawItem::Kind::Text: DrawText(item, view); break;
        }
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
}

void SdlRenderer::Blit(const AtlasRect& src, float x, float y, float w, float h, float angle, float pivotX,
                       float pivotY) {
    if (src.solidWhite && angle == 0 && _resample && FillSolid(x, y, w, h)) return;
    Copy(_atlas, _atlasPixels, SDL_Rect{src.x, src.y, src.w, src.h}, x, y, w, h, angle, pivotX, pivotY);
}

bool SdlRenderer::FillSolid(float x, float y, float w, float h) {
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(_atlas, &r, &g, &b);
    SDL_GetTextureAlphaMod(_atlas, &a);
    if (a != 255) return false;
    // Its edges as Copy rounds them.
    const int left = static_cast<int>(std::round(x)), top = static_cast<int>(std::round(y));
    const SDL_Rect to{left, top, static_cast<int>(std::round(x + w)) - left, static_cast<int>(std::round(y + h)) - top};
    if (to.w <= 0 || to.h <= 0) return true;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, r, g, b, 255);
    SDL_RenderFillRect(_renderer, &to);
    return true;
}

// Makes both scratch surfaces and their textures at least w x h. On false the caller has to let
// SDL scale the quad, because the scratch may be too small or absent.
bool SdlRenderer::EnsureScratch(int w, int h) {
    if (w <= _scratchW && h <= _scratchH) return true;
    // A quad far larger than the output (a runaway zoom) is left to SDL, which scales only the part
    // it shows: the scratch would otherwise grow to the whole quad and stay that large.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_renderer, &outW, &outH);
    // On a 400x800 output, a quad up to 800 wide and 1600 tall is accepted. The floor of 256
    // leaves room for ordinary sprites on a very small output.
    if (w > std::max(2 * outW, 256) || h > std::max(2 * outH, 256)) return false;
    const auto roundUp = [](int v) { return (v + 127) / 128 * 128; };
    // Neither side shrinks, and sizes go up in steps of 128 (130 becomes 257 / 128 * 128 = 256),
    // so a sprite that grows a little each frame does not reallocate each time.
    const int nw = roundUp(std::max(w, _scratchW)), nh = roundUp(std::max(h, _scratchH));
    for (SDL_Texture*& scratch : _scratch) {
        if (scratch) SDL_DestroyTexture(scratch);
        scratch = nullptr;
    }
    if (_stretched) SDL_FreeSurface(_stretched);
    if (_turned) SDL_FreeSurface(_turned);
    _stretched = SDL_CreateRGBSurfaceWithFormat(0, nw, nh, 32, SDL_PIXELFORMAT_ARGB8888);
    _turned = SDL_CreateRGBSurfaceWithFormat(0, nw, nh, 32, SDL_PIXELFORMAT_ARGB8888);
    bool made = _stretched && _turned;
    for (SDL_Texture*& scratch : _scratch) {
        // Once one allocation fails, made stays false and the remaining textures are not tried.
        if (made) scratch = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, nw, nh);
        made = made && scratch;
        if (scratch) SDL_SetTextureBlendMode(scratch, SDL_BLENDMODE_BLEND);
    }
    if (!made) {
        Log::ErrorF("Renderer: no {0}x{1} scratch for scaled sprites ({2}); SDL scales them instead", nw, nh,
                    SDL_GetError());
        // Turned off for good, so later quads go straight to SDL and do not repeat the failed
        // allocation and its log line.
        _resample = false;
        _scratchW = _scratchH = 0;
        return false;
    }
    _scratchW = nw;
    _scratchH = nh;
    return true;
}

void SdlRenderer::ShowScratch(SDL_Texture* texture, SDL_Surface* from, int w, int h, int x, int y, bool bakeTint) {
    // Updating the texture first runs any queued copy that still reads its old pixels.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    if (bakeTint && (r & g & b & a) != 255) {
        // SDL blends a tinted copy per pixel in plain C, several times slower than an untinted one.
        for (int j = 0; j < h; ++j) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(from->pixels) + static_cast<size_t>(j) * from->pitch);
            for (int i = 0; i < w; ++i) {
                const uint32_t p = row[i];
                if (p == 0) continue;
                row[i] = ((p >> 24) * a / 255) << 24 | ((p >> 16 & 255) * r / 255) << 16 | ((p >> 8 & 255) * g / 255) << 8 |
                         (p & 255) * b / 255;
            }
        }
        r = g = b = a = 255;
    }
    SDL_Texture* scratch = _scratch[(r != 255 || g != 255 || b != 255 ? 1 : 0) | (a != 255 ? 2 : 0)];
    const SDL_Rect part{0, 0, w, h};
    SDL_UpdateTexture(scratch, &part, from->pixels, from->pitch);
    SDL_SetTextureColorMod(scratch, r, g, b);
    SDL_SetTextureAlphaMod(scratch, a);
    const SDL_Rect to{x, y, w, h};
    SDL_RenderCopy(_renderer, scratch, &part, &to);
}

size_t SdlRenderer::ScaledKeyHash::operator()(const ScaledKey& k) const {
    uint64_t h = reinterpret_cast<uintptr_t>(k.source);
    for (int v : {k.x, k.y, k.w, k.h, k.dw, k.dh, k.tint}) h = h * 1000003u ^ static_cast<uint32_t>(v);
    // Mixed down (a 64-bit finaliser), so the low bits that pick a slot depend on every input: a
    // pointer's low bits are all alignment, and which sizes would share a slot must not hang on
    // where the heap put their pixels.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return static_cast<size_t>(h);
}

const SdlRenderer::ScaledCopy* SdlRenderer::ScaledCopyOf(SDL_Texture* texture, SDL_Surface* pixels, const SDL_Rect& s,
                                                         int dw, int dh) {
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    const ScaledKey key{pixels, s.x, s.y, s.w, s.h, dw, dh, (r != 255 || g != 255 || b != 255 ? 1 : 0) | (a != 255 ? 2 : 0)};
    ScaledCopy* copy = nullptr;
    if (auto it = _scaled.find(key); it != _scaled.end()) {
        it->second.lastDrawn = _frame;
        copy = &it->second;
    } else {
        // Kept once it has been drawn on a few frames running: a size that changes within a few
        // frames (a tween's) is never kept.
        SeenKey& slot = SeenSlotOf(key);
        if (slot.frame == 0 || !(slot.key == key) || slot.frame + 1 < _frame) {
            slot = {key, _frame, 1};
            return nullptr;
        }
        if (slot.frame + 1 == _frame) {
            slot.frame = _frame;
            ++slot.frames;
        }
        if (slot.frames < SCALED_AFTER_FRAMES) return nullptr;
        const size_t bytes = static_cast<size_t>(dw) * static_cast<size_t>(dh) * 4;
        if (_scaledBytes + bytes > SCALED_BYTES) DropScaledCopies(2);  // all but those of these frames
        if (_scaledBytes + bytes > SCALED_BYTES) return nullptr;
        // Stretched straight into the texture's own pixels: no scratch of its size is needed.
        SDL_Texture* kept = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, dw, dh);
        SDL_Surface* into = nullptr;
        if (!kept || SDL_LockTextureToSurface(kept, nullptr, &into) != 0) {
            if (kept) SDL_DestroyTexture(kept);
            return nullptr;
        }
        const SDL_Rect to{0, 0, dw, dh};
        SDL_SoftStretchLinear(pixels, &s, into, &to);
        // Every pixel opaque and the tint too: a plain copy shows the same as blending it.
        bool opaque = a == 255;
        for (int y = 0; opaque && y < dh; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(into->pixels) +
                                                                static_cast<size_t>(y) * into->pitch);
            for (int x = 0; x < dw; ++x)
                if ((row[x] >> 24) != 255) {
                    opaque = false;
                    break;
                }
        }
        SDL_Texture* plain = opaque ? OpaqueInOutputFormat(into, dw, dh) : nullptr;
        const auto* texels = static_cast<const uint8_t*>(into->pixels);
        const int pitch = into->pitch;  // the surface goes with the unlock, the pixels stay
        SDL_UnlockTexture(kept);
        if (plain) {
            SDL_DestroyTexture(kept);
            kept = plain;
        }
        SDL_SetTextureBlendMode(kept, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        copy = &_scaled.emplace(key, ScaledCopy{kept, plain ? nullptr : texels, pitch, bytes, _frame}).first->second;
        _scaledBytes += bytes;
        slot.frame = 0;
    }
    SDL_SetTextureColorMod(copy->texture, r, g, b);
    SDL_SetTextureAlphaMod(copy->texture, a);
    return copy;
}

namespace {

// Two ARGB8888 pixels as eight 16-bit lanes, B G R A B G R A (the bytes' order in memory).
using U16x8 = uint16_t __attribute__((vector_size(16)));
inline U16x8 Widen(uint32_t p0, uint32_t p1) {
    return U16x8{static_cast<uint16_t>(p0 & 255), static_cast<uint16_t>(p0 >> 8 & 255), static_cast<uint16_t>(p0 >> 16 & 255),
                 static_cast<uint16_t>(p0 >> 24), static_cast<uint16_t>(p1 & 255), static_cast<uint16_t>(p1 >> 8 & 255),
                 static_cast<uint16_t>(p1 >> 16 & 255), static_cast<uint16_t>(p1 >> 24)};
}
inline uint32_t Narrow(U16x8 v, int pixel) {
    const int i = pixel * 4;
    return static_cast<uint32_t>(v[i + 3]) << 24 | static_cast<uint32_t>(v[i + 2]) << 16 |
           static_cast<uint32_t>(v[i + 1]) << 8 | static_cast<uint32_t>(v[i]);
}
// x / 255 rounded down, exact for x up to 255 * 255.
inline U16x8 Div255(U16x8 x) { return (x + 1 + (x >> 8)) >> 8; }

}  // namespace

bool SdlRenderer::BlendTinted(const ScaledCopy& copy, const SDL_Rect& at) {
    if (!_output || !copy.texels || (_outputFormat != SDL_PIXELFORMAT_ARGB8888 && _outputFormat != SDL_PIXELFORMAT_RGB888))
        return false;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    Uint8 mr = 255, mg = 255, mb = 255, ma = 255;
    SDL_GetTextureBlendMode(copy.texture, &mode);
    SDL_GetTextureColorMod(copy.texture, &mr, &mg, &mb);
    SDL_GetTextureAlphaMod(copy.texture, &ma);
    if (mode != SDL_BLENDMODE_BLEND || (mr & mg & mb & ma) == 255) return false;  // SDL's own fast paths
    SDL_Rect part{};
    const SDL_Rect bounds{0, 0, _output->w, _output->h};
    const SDL_Rect clip{_clip.x, _clip.y, _clip.w, _clip.h};
    if (!SDL_IntersectRect(&at, &clip, &part) || !SDL_IntersectRect(&part, &bounds, &part)) return true;
    // What is queued before it must be on the output first.
    SDL_RenderFlush(_renderer);
    // SDL's steps, per channel: tint (c * tint / 255), weigh the colour by the tinted alpha (an
    // identity at 255), add what shows through ((255 - a) * d / 255), each product rounded down;
    // the alpha itself becomes a + (255 - a) * d / 255 on an output that keeps it and 0 on one that
    // does not. Two pixels at a time, a channel a 16-bit lane (products reach 255 * 255 at most,
    // where x / 255 is (x + 1 + (x >> 8)) >> 8 exactly).
    const U16x8 tint{mb, mg, mr, ma, mb, mg, mr, ma};
    const U16x8 outAlpha = _outputFormat == SDL_PIXELFORMAT_ARGB8888 ? U16x8{255, 255, 255, 255, 255, 255, 255, 255}
                                                                     : U16x8{255, 255, 255, 0, 255, 255, 255, 0};
    for (int y = part.y; y < part.y + part.h; ++y) {
        const auto* from =
            reinterpret_cast<const uint32_t*>(copy.texels + static_cast<size_t>(y - at.y) * copy.pitch) + (part.x - at.x);
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(_output->pixels) + static_cast<size_t>(y) * _output->pitch) +
                   part.x;
        for (int x = 0; x < part.w; x += 2) {
            const bool pair = x + 1 < part.w;
            const uint32_t p0 = from[x], p1 = pair ? from[x + 1] : 0;
            if ((p0 >> 24) == 0 && (p1 >> 24) == 0) continue;  // clear: adds nothing
            const U16x8 src = Widen(p0, p1) * tint;
            const U16x8 tinted = Div255(src);
            U16x8 alpha = __builtin_shufflevector(tinted, tinted, 3, 3, 3, 3, 7, 7, 7, 7);
            const U16x8 keep = 255 - alpha;
            alpha[3] = alpha[7] = 255;  // the alpha is not weighed by itself
            const U16x8 dst = Widen(to[x], pair ? to[x + 1] : 0);
            const U16x8 out = (Div255(tinted * alpha) + Div255(keep * dst)) & outAlpha;
            to[x] = Narrow(out, 0);
            if (pair) to[x + 1] = Narrow(out, 1);
        }
    }
    return true;
}

SDL_Texture* SdlRenderer::OpaqueInOutputFormat(const SDL_Surface* pixels, int w, int h) {
    // Only an output without alpha: one with alpha in another order would need its alpha made too.
    if (_outputFormat == SDL_PIXELFORMAT_ARGB8888 || SDL_BYTESPERPIXEL(_outputFormat) != 4 ||
        SDL_ISPIXELFORMAT_ALPHA(_outputFormat))
        return nullptr;
    SDL_Texture* plain = SDL_CreateTexture(_renderer, _outputFormat, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* into = nullptr;
    int pitch = 0;
    if (!plain || SDL_LockTexture(plain, nullptr, &into, &pitch) != 0) {
        if (plain) SDL_DestroyTexture(plain);
        return nullptr;
    }
    const bool converted =
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch, _outputFormat, into, pitch) == 0;
    SDL_UnlockTexture(plain);
    if (!converted) {
        SDL_DestroyTexture(plain);
        return nullptr;
    }
    return plain;
}

SdlRenderer::SeenKey& SdlRenderer::SeenSlotOf(const ScaledKey& key) {
    // A few slots per hash, so two sizes drawn on every frame whose hashes meet do not push each
    // other out for ever (which one is never kept depends on where the heap put their pixels). A
    // new size takes an empty slot, else the one drawn longest ago.
    const size_t first = ScaledKeyHash{}(key) % (_seen.size() / SEEN_WAYS) * SEEN_WAYS;
    SeenKey* oldest = &_seen[first];
    for (size_t i = first; i < first + SEEN_WAYS; ++i) {
        SeenKey& slot = _seen[i];
        if (slot.frame != 0 && slot.key == key) return slot;
        if (slot.frame < oldest->frame) oldest = &slot;
    }
    return *oldest;
}

void SdlRenderer::DropScaledCopies(uint64_t unusedFrames, const SDL_Surface* source) {
    for (auto it = _scaled.begin(); it != _scaled.end();) {
        const bool drop = source ? it->first.source == source : it->second.lastDrawn + unusedFrames <= _frame;
        if (!drop) {
            ++it;
            continue;
        }
        SDL_DestroyTexture(it->second.texture);
        _scaledBytes -= it->second.bytes;
        it = _scaled.erase(it);
    }
    if (source)
        for (SeenKey& slot : _seen)
            if (slot.key.source == source) slot.frame = 0;
}

namespace {

// Bilinear blend of four ARGB8888 texels, weights in 256ths: two channels at a time, each in
// its own 16-bit lane, so no lane overflows.
inline uint32_t Lerp2(uint32_t a, uint32_t b, uint32_t w) {
    constexpr uint32_t M = 0x00FF00FFu;
    // A lane holds at most 255 * 256 = 65280, which fits in 16 bits. With channels 100 and 200 and
    // w = 64, (100 * 192 + 200 * 64) >> 8 = 125. A weight of 0 returns a exactly and 256 returns
    // b.
    const uint32_t rb = (((a & M) * (256 - w) + (b & M) * w) >> 8) & M;
    // Alpha and green are shifted down before the multiplication, since in their own place the
    // products would run past 32 bits.
    const uint32_t ag = ((((a >> 8) & M) * (256 - w) + ((b >> 8) & M) * w) >> 8) & M;
    return rb | (ag << 8);
}

// Fills the w x h top-left of `into` with the `part` of `from` turned and scaled: output pixel
// (i, j) shows the point (u0, v0) + i * (du, dv) + j * (eu, ev) of the part, in its texels,
// sampled bilinearly. Texels about as large as output pixels (`clampEdges` false) fade out over
// the half texel past the part's edge, which smooths a turned edge; larger ones repeat their edge
// up to it and stop there, as a stretched copy does.
void TurnInto(const SDL_Surface& from, const SDL_Rect& part, SDL_Surface& into, int w, int h, float u0, float v0,
              float du, float dv, float eu, float ev, bool clampEdges) {
    const auto* base = static_cast<const uint8_t*>(from.pixels) + static_cast<size_t>(part.y) * from.pitch +
                       static_cast<size_t>(part.x) * 4;
    const int fw = part.w, fh = part.h;
    // Neighbours of a border sample can lie outside the part. They must not be read from memory as
    // they are, because in the atlas another sprite may be there.
    auto texel = [&](int x, int y) -> uint32_t {
        if (clampEdges) {
            x = std::clamp(x, 0, fw - 1);
            y = std::clamp(y, 0, fh - 1);
        } else if (x < 0 || y < 0 || x >= fw || y >= fh) {
            return 0;
        }
        return *reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y) * from.pitch + static_cast<size_t>(x) * 4);
    };
    const float edge = clampEdges ? 0.0f : 0.5f;
    const float minU = -edge, minV = -edge, maxU = static_cast<float>(fw) + edge, maxV = static_cast<float>(fh) + edge;
    for (int j = 0; j < h; ++j) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(into.pixels) + static_cast<size_t>(j) * into.pitch);
        // Each row starts afresh from j, so rounding errors from the repeated additions along a
        // row do not build up down the picture.
        float u = u0 + eu * static_cast<float>(j), v = v0 + ev * static_cast<float>(j);
        for (int i = 0; i < w; ++i, u += du, v += dv) {
            // Written as a negated test so that a NaN coordinate also ends here and does not reach
            // the casts to int below.
            if (!(u > minU && v > minV && u < maxU && v < maxV)) {
                // The scratch still holds an earlier quad, so pixels outside the part have to be
                // cleared, not skipped.
                row[i] = 0;
                continue;
            }
            // Texel centres lie at half positions, so half a texel comes off first. At u = 2.25,
            // fx is 1.75, x0 is 1 and wx is 192: one quarter of texel 1 and three quarters of
            // texel 2.
            const float fx = u - 0.5f, fy = v - 0.5f;
            const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
            const auto wx = static_cast<uint32_t>((fx - static_cast<float>(x0)) * 256.0f);
            const auto wy = static_cast<uint32_t>((fy - static_cast<float>(y0)) * 256.0f);
            row[i] = Lerp2(Lerp2(texel(x0, y0), texel(x0 + 1, y0), wx), Lerp2(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), wx), wy);
        }
    }
}

}  // namespace

void SdlRenderer::Copy(SDL_Texture* texture, SDL_Surface* pixels, const SDL_Rect& s, float x, float y, float w,
                       float h, float angle, float pivotX, float pivotY) {
    if (!texture || s.w <= 0 || s.h <= 0 || w <= 0 || h <= 0) return;
    const bool resample = _resample && pixels;
    if (angle == 0) {
        // Round both edges (the software renderer would truncate), so a sprite keeps its
        // size wherever it stands and abutting quads meet without a gap.
        const int left = static_cast<int>(std::round(x)), top = static_cast<int>(std::round(y));
        const int dw = static_cast<int>(std::round(x + w)) - left, dh = static_cast<int>(std::round(y + h)) - top;
        if (dw <= 0 || dh <= 0) return;
        if (!resample || (dw == s.w && dh == s.h)) {
            const SDL_FRect d{static_cast<float>(left), static_cast<float>(top), static_cast<float>(dw),
                              static_cast<float>(dh)};
            SDL_RenderCopyF(_renderer, texture, &s, &d);
            return;
        }
        const SDL_Rect to{0, 0, dw, dh};
        // A runaway zoom's quad may hold more pixels than an int counts; one over half the budget is not kept.
        const int64_t area = static_cast<int64_t>(dw) * dh;
        const bool keepable = area >= SCALED_MIN_PIXELS && area * 4 <= static_cast<int64_t>(SCALED_BYTES / 2);
        if (const ScaledCopy* kept = keepable ? ScaledCopyOf(texture, pixels, s, dw, dh) : nullptr) {
            const SDL_Rect at{left, top, dw, dh};
            if (!BlendTinted(*kept, at)) SDL_RenderCopy(_renderer, kept->texture, &to, &at);
            return;
        }
        const bool farLarger = dw > 2 * std::max(_clip.w, 128) || dh > 2 * std::max(_clip.h, 128);
        if (area > SCRATCH_MAX_PIXELS && !farLarger) {
            // A large quad (a background) until it is kept: SDL copies it (the same pixels) rather
            // than the scratch growing to its size for good, six buffers of it.
            const SDL_FRect d{static_cast<float>(left), static_cast<float>(top), static_cast<float>(dw),
                              static_cast<float>(dh)};
            SDL_RenderCopyF(_renderer, texture, &s, &d);
            return;
        }
        if (!farLarger && EnsureScratch(dw, dh)) {
            SDL_SoftStretchLinear(pixels, &s, _stretched, &to);
            ShowScratch(texture, _stretched, dw, dh, left, top);
            return;
        }
        // Far larger than the output: sampled straight from the source below, only where it shows.
    }
    if (!resample) {
        const SDL_FRect d{x, y, w, h};
        const SDL_FPoint pivot{pivotX, pivotY};
        SDL_RenderCopyExF(_renderer, texture, &s, &d, angle, &pivot, SDL_FLIP_NONE);
        return;
    }
    // Turned (or far larger than the output): the quad's bounding box, cut to what the output shows,
    // filled with bilinear samples. A quad smaller than its source is scaled to its own size first,
    // so shrinking never skips texels.
    const float radians = angle * PI / 180.0f, cs = std::cos(radians), sn = std::sin(radians);
    const float px = x + pivotX, py = y + pivotY;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int k = 0; k < 4; ++k) {
        const float cx = ((k & 1) ? x + w : x) - px, cy = ((k >> 1) ? y + h : y) - py;
        const float tx = px + cx * cs - cy * sn, ty = py + cx * sn + cy * cs;
        minX = std::min(minX, tx);
        maxX = std::max(maxX, tx);
        minY = std::min(minY, ty);
        maxY = std::max(maxY, ty);
    }
    const float clipLeft = static_cast<float>(_clip.x), clipTop = static_cast<float>(_clip.y);
    const float clipRight = clipLeft + static_cast<float>(_clip.w), clipBottom = clipTop + static_cast<float>(_clip.h);
    if (!(maxX > clipLeft && maxY > clipTop && minX < clipRight && minY < clipBottom)) return;  // nothing shows
    const int bx = static_cast<int>(std::floor(std::max(minX, clipLeft)));
    const int by = static_cast<int>(std::floor(std::max(minY, clipTop)));
    const int bw = static_cast<int>(std::ceil(std::min(maxX, clipRight))) - bx;
    const int bh = static_cast<int>(std::ceil(std::min(maxY, clipBottom))) - by;
    if (bw <= 0 || bh <= 0) return;
    const int sw = std::max(1, static_cast<int>(std::lround(w))), sh = std::max(1, static_cast<int>(std::lround(h)));
    const bool shrinks = sw < s.w || sh < s.h;
    if (!EnsureScratch(shrinks ? std::max(sw, bw) : bw, shrinks ? std::max(sh, bh) : bh)) {
        const SDL_FRect d{x, y, w, h};
        const SDL_FPoint pivot{pivotX, pivotY};
        SDL_RenderCopyExF(_renderer, texture, &s, &d, angle, &pivot, SDL_FLIP_NONE);
        return;
    }
    SDL_Rect part = s;
    const SDL_Surface* from = pixels;
    if (shrinks) {
        part = {0, 0, sw, sh};
        SDL_SoftStretchLinear(pixels, &s, _stretched, &part);
        from = _stretched;
    }
    // Output pixel (i, j)'s centre, turned back into the unturned quad, in texels of the part:
    // linear in i and j.
    const float toTexelX = static_cast<float>(part.w) / w, toTexelY = static_cast<float>(part.h) / h;
    const float ox = static_cast<float>(bx) + 0.5f - px, oy = static_cast<float>(by) + 0.5f - py;
    const float u0 = (ox * cs + oy * sn + pivotX) * toTexelX, v0 = (-ox * sn + oy * cs + pivotY) * toTexelY;
    TurnInto(*from, part, *_turned, bw, bh, u0, v0, cs * toTexelX, -sn * toTexelY, sn * toTexelX, cs * toTexelY,
             !shrinks && (toTexelX < 0.5f || toTexelY < 0.5f));
    ShowScratch(texture, _turned, bw, bh, bx, by, true);
}

bool SdlRenderer::CoversViewport(const DrawList& list, const View& view) {
    if (list.items.empty() || !_atlas) return false;
    const DrawItem& item = list.items.front();
    if (item.kind != DrawItem::Kind::Sprite || item.rotation != 0 || ToByte(item.color.a) != 255) return false;
    if (item.fill != FillMethod::None && Clamp01(item.fillAmount) < 1) return false;
    const SpriteInfo* info = nullptr;
    const AtlasRect& src = RectFor(item.sprite, info);
    if (!src.opaque || info->borderLeft || info->borderRight || info->borderTop || info->borderBottom) return false;
    // Its edges as Copy rounds them.
    const float w = item.size.x * view.pixelsPerUnit, h = item.size.y * view.pixelsPerUnit;
    const SDL_FPoint c = view.ToPixel(item.center);
    return std::round(c.x - w * 0.5f) <= static_cast<float>(_clip.x) &&
           std::round(c.y - h * 0.5f) <= static_cast<float>(_clip.y) &&
           std::round(c.x + w * 0.5f) >= static_cast<float>(_clip.x + _clip.w) &&
           std::round(c.y + h * 0.5f) >= static_cast<float>(_clip.y + _clip.h);
}

void SdlRenderer::DrawSprite(const DrawItem& item, const View& view) {
    if (!_atlas) return;
    const SpriteInfo* info = nullptr;
    const AtlasRect& src = RectFor(item.sprite, info);
    float w = item.size.x * view.pixelsPerUnit, h = item.size.y * view.pixelsPerUnit;
    if (w <= 0 || h <= 0) return;
    SDL_FPoint c = view.ToPixel(item.center);
    float left = c.x - w * 0.5f, top = c.y - h * 0.5f;
    float angle = -item.rotation;  // world turns counter-clockwise with y up; SDL turns clockwise with y down
    // Has to come before any Blit, because ShowScratch reads the tint back from the atlas. The
    // atlas is shared, so each item sets its own.
    SDL_SetTextureColorMod(_atlas, ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b));
    SDL_SetTextureAlphaMod(_atlas, ToByte(item.color.a));

    float fill = Clamp01(item.fillAmount);
    switch (item.fill) {
        case FillMethod::None:
            // Borders count only for an unfilled sprite; the fill methods below stretch or cut the
            // whole picture.
            if (info->borderLeft || info->borderRight || info->borderTop || info->borderBottom)
                DrawNineSlice(item, *info, src, view);
            else
                Blit(src, left, top, w, h, angle, w * 0.5f, h * 0.5f);
            break;
        case FillMethod::Horizontal: {
            if (fill <= 0) return;
            AtlasRect part = src;
            // Source and quad are cut by the same share, so the picture is revealed from the left
            // and not squeezed: at 0.25, a 64-texel sprite shows 16 columns over a quarter of the
            // width. A tiny fill still takes one column, since Copy drops an empty source.
            part.w = std::max(1, static_cast<int>(std::lround(src.w * fill)));
            Blit(part, left, top, w * fill, h, angle, w * 0.5f, h * 0.5f);
            break;
        }
        case FillMethod::Vertical: {
            if (fill <= 0) return;
            AtlasRect part = src;
            part.h = std::max(1, static_cast<int>(std::lround(src.h * fill)));
            // The bottom rows stay: at 0.25, a 40-row sprite keeps 10 rows, from row 30 on.
            part.y = src.y + src.h - part.h;
            float cut = h * (1 - fill);
            // The pivot moves up by the part cut away, so a partly filled sprite still turns about
            // the full quad's centre. At 0.25 it lies h / 4 above the visible strip.
            Blit(part, left, top + cut, w, h * fill, angle, w * 0.5f, h * 0.5f - cut);
            break;
        }
        case FillMethod::Radial360:
            if (fill <= 0) return;
            // A full circle is the whole quad, so it takes the plain path, with its rounding and
            // resampling, instead of a fan.
            if (fill >= 1)
                Blit(src, left, top, w, h, angle, w * 0.5f, h * 0.5f);
            else
                DrawRadial(item, src, view);
            break;
    }
}

void SdlRenderer::DrawNineSlice(const DrawItem& item, const SpriteInfo& info, const AtlasRect& src,
                                const View& view) {
    float w = item.size.x * view.pixelsPerUnit, h = item.size.y * view.pixelsPerUnit;
    SDL_FPoint c = view.ToPixel(item.center);
    float left = c.x - w * 0.5f, top = c.y - h * 0.5f;
    // Borders keep their world size; when the quad is too small for both, they shrink together.
    float toPixels = info.pixelsPerUnit > 0 ? view.pixelsPerUnit / info.pixelsPerUnit : 1;
    float bl = info.borderLeft * toPixels, br = info.borderRight * toPixels;
    float bt = info.borderTop * toPixels, bb = info.borderBottom * toPixels;
    if (bl + br > w) {
        // Both borders shrink by one factor and so keep their proportion: 20 and 40 pixels in a
        // quad 30 wide give k = 0.5, so 10 and 20. The middle is then left without width.
        float k = w / (bl + br);
        bl *= k;
        br *= k;
    }
    if (bt + bb > h) {
        float k = h / (bt + bb);
        bt *= k;
        bb *= k;
    }
    // Cut positions in the source, in texels from the sprite's corner; dx and dy hold the matching
    // cuts on the output. Piece (i, j) lies between cuts i and i + 1 across and j and j + 1 down.
    const int sx[4] = {0, info.borderLeft, src.w - info.borderRight, src.w};
    const int sy[4] = {0, info.borderTop, src.h - info.borderBottom, src.h};
    // Edges on whole pixels, shared by neighbouring pieces: the renderer truncates
    // fractional rectangles, which would open one-pixel seams between them.
    const float dx[4] = {std::round(left), std::round(left + bl), std::round(left + w - br), std::round(left + w)};
    const float dy[4] = {std::round(top), std::round(top + bt), std::round(top + h - bb), std::round(top + h)};
    float angle = -item.rotation;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // A side without a border gives a piece of zero size here, which Copy drops.
            AtlasRect piece{src.x + sx[i], src.y + sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            float px = dx[i], py = dy[j];
            // Every piece turns about the quad's centre, so a rotated panel stays in one piece.
            Blit(piece, px, py, dx[i + 1] - dx[i], dy[j + 1] - dy[j], angle, c.x - px, c.y - py);
        }
    }
}

void SdlRenderer::DrawRadial(const DrawItem& item, const AtlasRect& src, const View& view) {
    // A fan from the centre, clockwise from the top, through each corner the sweep passes.
    float hx = item.size.x * 0.5f, hy = item.size.y * 0.5f;
    float sweep = Clamp01(item.fillAmount) * 2 * PI;
    // The angle from straight up to the top-right corner, 45 degrees for a square. The other three
    // corners follow by symmetry.
    float corner = std::atan2(hx, hy);
    std::vector<float>& angles = _radialAngles;
    angles.assign(1, 0.0f);
    // Corners are listed in the order the sweep meets them, which the fan relies on. For a square
    // half filled, 45 and 135 degrees are passed, so the angles are 0, 45, 135 and 180.
    for (float a : {corner, PI - corner, PI + corner, 2 * PI - corner})
        if (a < sweep) angles.push_back(a);
    angles.push_back(sweep);

    SDL_Color tint{ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b), ToByte(item.color.a)};
    auto vertex = [&](Vec2 local) {
        Vec2 world = item.center + Rotate(local, item.rotation);
        SDL_Vertex v;
        v.position = view.ToPixel(world);
        v.color = tint;
        // Maps -hx..hx to the sprite's columns and divides by the atlas size, since SDL expects
        // texture coordinates from 0 to 1. The next line flips y, because texture rows run
        // downwards.
        v.tex_coord = {(src.x + (local.x + hx) / (2 * hx) * src.w) / _atlasWidth,
                       (src.y + (hy - local.y) / (2 * hy) * src.h) / _atlasHeight};
        return v;
    };
    std::vector<SDL_Vertex>& verts = _radialVertices;
    verts.assign(1, vertex({0, 0}));
    for (float a : angles) {
        Vec2 dir{std::sin(a), std::cos(a)};
        // The distance along the ray to the left or right side, with ty the same for top and
        // bottom; the nearer one is where the ray leaves the quad. A ray parallel to a side gets a
        // huge distance in place of a division by almost zero. In a square with half size 1, 45
        // degrees gives 1.414 and so the corner (1, 1).
        float tx = std::fabs(dir.x) > 1e-6f ? hx / std::fabs(dir.x) : 1e30f;
        float ty = std::fabs(dir.y) > 1e-6f ? hy / std::fabs(dir.y) : 1e30f;
        verts.push_back(vertex(dir * std::min(tx, ty)));
    }
    std::vector<int>& indices = _radialIndices;
    indices.clear();
    // Each triangle joins the centre, vertex 0, with two neighbouring rim points. Four rim points
    // make three triangles.
    for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    // The vertices carry the tint, so the atlas returns to neutral mods and does not keep those
    // DrawSprite has just set.
    SDL_SetTextureColorMod(_atlas, 255, 255, 255);
    SDL_SetTextureAlphaMod(_atlas, 255);
    SDL_RenderGeometry(_renderer, _atlas, verts.data(), static_cast<int>(verts.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void SdlRenderer::DrawRect(const DrawItem& item, const View& view) {
    if (!_atlas) return;
    float w = item.size.x * view.pixelsPerUnit, h = item.size.y * view.pixelsPerUnit;
    SDL_FPoint c = view.ToPixel(item.center);
    SDL_SetTextureColorMod(_atlas, ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b));
    SDL_SetTextureAlphaMod(_atlas, ToByte(item.color.a));
    // A rectangle is a tinted stretch of white texels, so it shares the sprites' edge rounding and
    // turning in Copy.
    Blit(_whiteRect, c.x - w * 0.5f, c.y - h * 0.5f, w, h, -item.rotation, w * 0.5f, h * 0.5f);
}

_TTF_Font* SdlRenderer::FontFor(int pointSize, bool bold) {
    auto key = std::make_pair(pointSize, bold);
    // A null result is cached too, so a font that failed is not opened again for the same size and
    // style.
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    const std::string& path = bold ? _options.boldFontPath : _options.fontPath;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pointSize);
    // One log line for each path, however many sizes are asked for.
    if (!font && _reportedFonts.insert(path).second) {
        Log::ErrorF("Renderer: font '{0}' could not be opened ({1}); {2}", path, TTF_GetError(),
                    bold ? "bold text uses the regular font" : "text is not drawn");
    }
    if (!font && bold) font = FontFor(pointSize, false);
    _fonts[key] = font;
    return font;
}

const SdlRenderer::CachedText* SdlRenderer::TextFor(const std::string& text, int pointSize, bool bold) {
    // The key is built in a buffer kept between calls, so a cached text costs no allocation.
    std::string& key = _textKey;
    key.assign(text);
    key += '\x1f';
    char digits[12];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, pointSize);
    key.append(digits, error == std::errc{} ? end : digits);
    key += bold ? 'b' : 'r';
    if (auto it = _textCache.find(key); it != _textCache.end()) {
        _textAges.splice(_textAges.begin(), _textAges, it->second.age);
        return &it->second;
    }
    TTF_Font* font = FontFor(pointSize, bold);
    if (!font) return nullptr;

    CachedText entry;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (surface) {
        entry.texture = SDL_CreateTextureFromSurface(_renderer, surface);
        entry.width = surface->w;
        entry.height = surface->h;
        // Kept for resampling when it is drawn at another size or turned (software only).
        if (_resample) entry.pixels = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (entry.texture) {
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        }
    }
    if (!entry.texture) Log::ErrorF("Renderer: text \"{0}\" could not be drawn ({1})", text, SDL_GetError());

    while (_textCache.size() >= std::max<size_t>(_options.textCacheCapacity, 1)) {
        auto oldest = _textCache.find(_textAges.back());
        if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
        if (oldest->second.pixels) {
            DropScaledCopies(0, oldest->second.pixels);
            SDL_FreeSurface(oldest->second.pixels);
        }
        _textCache.erase(oldest);
        _textAges.pop_back();
    }
    _textAges.push_front(key);
    entry.age = _textAges.begin();
    return &_textCache.emplace(key, entry).first->second;
}

void SdlRenderer::DrawText(const DrawItem& item, const View& view) {
    if (item.text.empty() || !_fontUsable) return;
    float capPixels = item.fontSize * view.pixelsPerUnit;
    if (capPixels < 1) return;
    float points = capPixels / CAP_HEIGHT_PER_POINT;
    int bucket = PointBucket(points);
    const CachedText* cached = TextFor(item.text, bucket, item.bold);
    if (!cached || !cached->texture) return;

    float scale = points / bucket;
    float w = cached->width * scale, h = cached->height * scale;
    const float boxWidth = item.size.x * view.pixelsPerUnit;
    if (item.minFontSize > 0 && w > boxWidth && item.fontSize > 0) {
        // Shrink to the box, not below the smallest size; scaling the rendered line keeps the
        // shrunk text exactly as wide as the box (a smaller point size is not exactly narrower).
        const float shrink = std::max(boxWidth / w, std::min(1.0f, item.minFontSize / item.fontSize));
        w *= shrink;
        h *= shrink;
    }
    SDL_FPoint c = view.ToPixel(item.center);
    float boxHalf = boxWidth * 0.5f;
    float left = item.align == TextAlign::Left    ? c.x - boxHalf
                 : item.align == TextAlign::Right ? c.x + boxHalf - w
                                                  : c.x - w * 0.5f;
    float top = c.y - h * 0.5f;
    SDL_SetTextureColorMod(cached->texture, ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b));
    SDL_SetTextureAlphaMod(cached->texture, ToByte(item.color.a));
    if (_resample && cached->pixels) {
        Copy(cached->texture, cached->pixels, SDL_Rect{0, 0, cached->width, cached->height}, left, top, w, h,
             -item.rotation, c.x - left, c.y - top);
        return;
    }
    SDL_FRect d{left, top, w, h};
    if (item.rotation == 0) {
        SDL_RenderCopyF(_renderer, cached->texture, nullptr, &d);
    } else {
        SDL_FPoint pivot{c.x - left, c.y - top};
        SDL_RenderCopyExF(_renderer, cached->texture, nullptr, &d, -item.rotation, &pivot, SDL_FLIP_NONE);
    }
}

// Reads the render target as it stands, so the frame has to be drawn and not yet presented;
// SdlBackend draws its last list again just before this call.
bool SdlRenderer::SaveOutputPng(const std::string& path) {
    if (!_renderer) return false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::ErrorF("Screenshot '{0}': no {1}x{2} surface ({3})", path, w, h, SDL_GetError());
        return false;
    }
    bool ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0;
    if (!ok) Log::ErrorF("Screenshot '{0}': reading the frame failed ({1})", path, SDL_GetError());
    // Skipped when the read failed, so no file is written from an unfilled surface. Both outcomes
    // run on to the one place that frees it.
    if (ok && IMG_SavePNG(surface, path.c_str()) != 0) {
        Log::ErrorF("Screenshot '{0}' could not be written ({1})", path, IMG_GetError());
        ok = false;
    }
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace Tolva::Platform
