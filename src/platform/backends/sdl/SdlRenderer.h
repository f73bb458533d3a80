#pragma once
// Draws a DrawList with any SDL_Renderer: the window's, or a software renderer
// on a plain surface (screenshots, tests, benchmarks).
//
// Every sprite recipe is packed into one atlas texture when the renderer is made.
// On a software renderer, copies that scale or turn are resampled here into scratch
// buffers kept between frames and then copied unscaled: SDL's own software path makes
// and frees surfaces for every such copy, several allocations an item each frame.
// An unturned copy shown at the same size again (a board's bubbles, the background: the
// board's scale changes rarely) is kept scaled, as a texture of its own, until it has gone
// unused for a while, so most of a frame is plain copies; a copy whose every pixel is opaque
// is drawn without blending, in the output's own format when that has no alpha; a tinted one
// that blends is blended here, with SDL's integer steps, skipping its clear pixels. Only a size drawn on three frames running is kept (a tween's, new
// every frame or two, never is), and only one of at least 32 x 32 pixels.
// The design's portrait aspect (540x960) is letterboxed into the output, centred;
// world units map to pixels from the list's camera: the viewport height shows
// 2 * orthographicSize units. Text uses SDL2_ttf with a cache of rendered strings.
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRecipes.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_Vertex;
struct _TTF_Font;

namespace Tolva::Platform {

struct SdlRendererOptions {
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    size_t textCacheCapacity = 256;  // rendered strings kept; the least recently used go first
    // On a software renderer, resample scaled and turned copies here (no allocation per copy);
    // false leaves every copy to SDL (tests compare the two pictures).
    bool resample = true;
    // The output's SDL pixel format; 0: the window surface's, ARGB8888 without a window. A kept
    // copy whose every pixel is opaque is held in it when it has no alpha (a window's XRGB), so SDL
    // copies it row by row instead of converting each pixel.
    uint32_t outputFormat = 0;
    // The surface a software renderer without a window draws into (its format is outputFormat):
    // tinted translucent kept copies are then blended into it here. A window's is its own surface.
    SDL_Surface* outputSurface = nullptr;
};

// Where the design-aspect viewport sits in an output of width x height pixels.
// Top-left origin, y down, as SDL counts.
PixelRect LetterboxViewport(int outputWidth, int outputHeight);

class SdlRenderer {
public:
    SdlRenderer(SDL_Renderer* renderer, const SpriteRecipes& sprites, SdlRendererOptions options = {});
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    bool pHasAtlas() const { return _atlas != nullptr; }
    bool pHasFont() const { return _fontUsable; }
    double pAtlasBuildMilliseconds() const { return _atlasMilliseconds; }
    size_t pAtlasBytes() const { return static_cast<size_t>(_atlasWidth) * static_cast<size_t>(_atlasHeight) * 4; }
    size_t pCachedTexts() const { return _textCache.size(); }
    // The scratch's size in pixels (0 x 0 until a scaled or turned copy needed it).
    int pScratchWidth() const { return _scratchW; }
    int pScratchHeight() const { return _scratchH; }
    // Scaled copies kept now, and their pixels' bytes.
    size_t pScaledCopies() const { return _scaled.size(); }
    size_t pScaledBytes() const { return _scaledBytes; }

    // Clears the whole output (black bars) and draws the list into the letterboxed
    // viewport. Does not present.
    void Draw(const DrawList& list);
    // Reads what is in the output now as ARGB8888 and writes a PNG (call before presenting).
    bool SaveOutputPng(const std::string& path);

private:
    struct AtlasRect {
        int x = 0, y = 0, w = 0, h = 0;
        const SpriteInfo* info = nullptr;  // the recipe's, found once when the atlas is packed
        bool opaque = false;               // every texel is
        bool solidWhite = false;           // every texel is opaque white: a tinted copy is a fill
    };
    struct View;
    // A part of a source (the atlas, a text) shown at dw x dh with one kind of tint.
    struct ScaledKey {
        const SDL_Surface* source = nullptr;
        int x = 0, y = 0, w = 0, h = 0, dw = 0, dh = 0;
        int tint = 0;  // bit 0: coloured, bit 1: translucent (each kind is its own blit in SDL)
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        size_t operator()(const ScaledKey& k) const;
    };
    struct ScaledCopy {
        SDL_Texture* texture = nullptr;
        const uint8_t* texels = nullptr;  // the texture's own ARGB8888 pixels, rows `pitch` bytes apart
        int pitch = 0;                    // (a software renderer's stay where its lock put them)
        size_t bytes = 0;
        uint64_t lastDrawn = 0;  // frame number
    };
    struct SeenKey {
        ScaledKey key;
        uint64_t frame = 0;  // the last frame it was drawn on; 0: an empty slot
        int frames = 0;      // frames running it was drawn on, up to that one
    };
    struct CachedText {
        SDL_Texture* texture = nullptr;  // nullptr: rendering it failed, do not retry
        SDL_Surface* pixels = nullptr;   // the same text on the CPU, for resampling (software only)
        int width = 0, height = 0;
        std::list<std::string>::iterator age;
    };

    void BuildAtlas();
    const AtlasRect& RectFor(const std::string& name, const SpriteInfo*& info);
    // The list's first item is an opaque sprite over the whole viewport (a background): nothing
    // under it needs filling.
    bool CoversViewport(const DrawList& list, const View& view);
    void DrawSprite(const DrawItem& item, const View& view);
    void DrawRect(const DrawItem& item, const View& view);
    void DrawText(const DrawItem& item, const View& view);
    void DrawNineSlice(const DrawItem& item, const SpriteInfo& info, const AtlasRect& src, const View& view);
    void DrawRadial(const DrawItem& item, const AtlasRect& src, const View& view);
    void Blit(const AtlasRect& src, float x, float y, float w, float h, float angle, float pivotX, float pivotY);
    // An unturned copy of opaque white tinted opaque is its tint's colour over the rounded quad:
    // filled, the same pixels as a modulated copy (each channel 255 * tint / 255) at a fraction of
    // the cost. False when the tint is translucent.
    bool FillSolid(float x, float y, float w, float h);
    // Copies the `s` part of `texture` (whose pixels are also in `pixels`) onto the quad at x, y
    // of w x h output pixels turned by `angle` degrees clockwise about (x + pivotX, y + pivotY),
    // with the texture's colour and alpha modulation.
    void Copy(SDL_Texture* texture, SDL_Surface* pixels, const SDL_Rect& s, float x, float y, float w, float h,
              float angle, float pivotX, float pivotY);
    // Grows the scratch buffers to hold w x h (allocates only when they grow); false when that is
    // far larger than the output or cannot be made: the caller lets SDL copy it.
    bool EnsureScratch(int w, int h);
    // Sends the top-left w x h of `from` (a scratch surface) to the output at x, y, unscaled,
    // tinted as `texture` is; `bakeTint`: by multiplying the tint into `from` first (within
    // rounding of what SDL shows, a turned copy's own tolerance).
    void ShowScratch(SDL_Texture* texture, SDL_Surface* from, int w, int h, int x, int y, bool bakeTint = false);
    // The kept copy of `s` of `pixels` at dw x dh tinted as `texture` is, made now when this size
    // was seen before; nullptr when it is not (yet) kept.
    const ScaledCopy* ScaledCopyOf(SDL_Texture* texture, SDL_Surface* pixels, const SDL_Rect& s, int dw, int dh);
    // Blends the kept `copy` at `at` into the output as SDL blends a tinted copy (the same integer
    // steps), skipping its clear pixels: SDL's own tinted blend is plain C over every pixel. False
    // when it cannot (no output surface, another format, no tint): SDL copies it then.
    bool BlendTinted(const ScaledCopy& copy, const SDL_Rect& at);
    // A copy of the w x h opaque ARGB8888 `pixels` in the output's format when that has no alpha
    // (SDL then copies it as it is); nullptr when the output's format is not such or it failed.
    SDL_Texture* OpaqueInOutputFormat(const SDL_Surface* pixels, int w, int h);
    // Lets go of the copies not drawn lately, and of every copy of `source` when it is given.
    void DropScaledCopies(uint64_t unusedFrames, const SDL_Surface* source = nullptr);
    _TTF_Font* FontFor(int pointSize, bool bold);
    const CachedText* TextFor(const std::string& text, int pointSize, bool bold);

    SDL_Renderer* _renderer;
    const SpriteRecipes& _sprites;
    SdlRendererOptions _options;
    SDL_Texture* _atlas = nullptr;
    SDL_Surface* _atlasPixels = nullptr;  // points at the atlas texture's own pixels, for resampling (software only)
    bool _resample = false;               // a software renderer: scaled and turned copies resampled here
    uint32_t _outputFormat = 0;           // SDL_PIXELFORMAT_*
    SDL_Surface* _output = nullptr;       // what a software renderer draws into this frame, when known
    SDL_Surface* _stretched = nullptr;    // scratch: the source scaled to the quad's size
    SDL_Surface* _turned = nullptr;       // scratch: that turned, in its bounding box
    // What the scratch surfaces are shown through, one per kind of tint (colour tinted or not,
    // alpha below one or not): SDL re-links a texture's blit whenever its kind of tint changes,
    // an allocation each time, so each texture keeps to one kind.
    SDL_Texture* _scratch[4] = {};
    int _scratchW = 0, _scratchH = 0;
    AtlasRect _clip;                      // this frame's viewport in output pixels
    std::unordered_map<ScaledKey, ScaledCopy, ScaledKeyHash> _scaled;
    size_t _scaledBytes = 0;
    SeenKey& SeenSlotOf(const ScaledKey& key);  // its slot, or the one a new size takes
    std::vector<SeenKey> _seen;           // sizes drawn once, by hash (a fixed table: no allocation)
    uint64_t _frame = 0;
    std::vector<float> _radialAngles;     // scratch of DrawRadial
    std::vector<SDL_Vertex> _radialVertices;
    std::vector<int> _radialIndices;
    std::string _textKey;                 // scratch of TextFor
    int _atlasWidth = 0, _atlasHeight = 0;
    double _atlasMilliseconds = 0;
    std::unordered_map<std::string, AtlasRect> _rects;
    AtlasRect _placeholderRect, _whiteRect;

    bool _ttfReady = false;
    bool _fontUsable = false;
    std::map<std::pair<int, bool>, _TTF_Font*> _fonts;
    std::unordered_set<std::string> _reportedFonts;
    std::unordered_map<std::string, CachedText> _textCache;
    std::list<std::string> _textAges;  // front: most recently used
};

}  // namespace Tolva::Platform
