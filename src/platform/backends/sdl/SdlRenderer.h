#pragma once
// Draws a DrawList with any SDL_Renderer: the window's, or a software renderer
// on a plain surface (screenshots, tests, benchmarks).
//
// Every sprite recipe is packed into one atlas texture when the renderer is made.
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

#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRecipes.h"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace Tolva::Platform {

struct SdlRendererOptions {
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    size_t textCacheCapacity = 256;  // rendered strings kept; the least recently used go first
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
    size_t pCachedTexts() const { return _textCache.size(); }

    // Clears the whole output (black bars) and draws the list into the letterboxed
    // viewport. Does not present.
    void Draw(const DrawList& list);
    // Reads what is in the output now as ARGB8888 and writes a PNG (call before presenting).
    bool SaveOutputPng(const std::string& path);

private:
    struct AtlasRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    struct View;
    struct CachedText {
        SDL_Texture* texture = nullptr;  // nullptr: rendering it failed, do not retry
        int width = 0, height = 0;
        std::list<std::string>::iterator age;
    };

    void BuildAtlas();
    const AtlasRect& RectFor(const std::string& name, const SpriteInfo*& info);
    void DrawSprite(const DrawItem& item, const View& view);
    void DrawRect(const DrawItem& item, const View& view);
    void DrawText(const DrawItem& item, const View& view);
    void DrawNineSlice(const DrawItem& item, const SpriteInfo& info, const AtlasRect& src, const View& view);
    void DrawRadial(const DrawItem& item, const AtlasRect& src, const View& view);
    void Blit(const AtlasRect& src, float x, float y, float w, float h, float angle, float pivotX, float pivotY);
    _TTF_Font* FontFor(int pointSize, bool bold);
    const CachedText* TextFor(const std::string& text, int pointSize, bool bold);

    SDL_Renderer* _renderer;
    const SpriteRecipes& _sprites;
    SdlRendererOptions _options;
    SDL_Texture* _atlas = nullptr;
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
