#pragma once
// Things drawn in the world (not on a canvas): sprites, world text, and the base
// the particle and trail effects share. World renderers are drawn before every
// canvas, ordered by sorting order and, for equal orders, by creation order.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/SpriteTarget.h"
#include "platform/tweens/TweenTargets.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteCatalog.h"
#include "platform/scene/Component.h"

namespace Tolva::Platform {

class WorldRenderer : public Component {
public:
    int GetSortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // Appends this renderer's items for the frame, in world units, back to front.
    virtual void AppendDrawItems(const ISpriteCatalog& catalog, std::vector<DrawItem>& out) const = 0;
    // False when nothing this renderer would append this frame can reach the view, so drawing
    // need not collect it at all. The default does not know and says true (the drawer still
    // drops appended items that lie wholly outside).
    virtual bool MayReach(const ISpriteCatalog& catalog, const ViewBounds& view) const {
        (void)catalog;
        (void)view;
        return true;
    }
    // The world-y band [lo, hi] that holds everything MayReach can accept (a view that misses it
    // is never reached), while this renderer's transform and shape stay as they are. False when
    // unknown: the drawer then asks MayReach every frame. A renderer that overrides it calls
    // ShapeChanged when something other than its transform changes that band.
    virtual bool YBand(const ISpriteCatalog& catalog, float& lo, float& hi) const {
        (void)catalog;
        (void)lo;
        (void)hi;
        return false;
    }

protected:
    void ShapeChanged();

private:
    friend class RendererIndex;
    int _sortingOrder = 0;
    // Bookkeeping of the scene's RendererIndex.
    uint64_t _indexSequence = 0;
    int _bucketFirst = 0, _bucketLast = -1;  // the buckets it sits in (none when last < first)
    uint64_t _indexStamp = 0;
    bool _indexQueued = false;
    bool _indexAlways = false;
};

class SpriteRenderer : public WorldRenderer, public IAlphaTarget, public ISpriteTarget {
public:
    // The material property that sweeps a radial mask over the sprite, in degrees 0..360.
    static constexpr const char* ARC_PROPERTY = "_Arc1";

    explicit SpriteRenderer(std::string sprite = "") : _sprite(std::move(sprite)) {}

    // "" is no sprite: nothing is drawn.
    const std::string& GetSprite() const { return _sprite; }
    void SetSprite(std::string sprite) {
        _sprite = std::move(sprite);
        _infoCatalog = nullptr;
        ShapeChanged();
    }
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    float GetAlpha() const override { return _color.a; }
    void SetAlpha(float alpha) override { _color.a = alpha; }
    void SetSpriteName(const std::string& sprite) override {
        if (sprite == _sprite) return;
        _sprite = sprite;
        _infoCatalog = nullptr;
        ShapeChanged();
    }

    // Material float properties; ARC_PROPERTY is the one the drawing understands.
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name, float fallback = 0) const;

    void AppendDrawItems(const ISpriteCatalog& catalog, std::vector<DrawItem>& out) const override;
    bool MayReach(const ISpriteCatalog& catalog, const ViewBounds& view) const override;
    bool YBand(const ISpriteCatalog& catalog, float& lo, float& hi) const override;

private:
    // The catalog's entry for the sprite, looked up once per sprite and catalog rather than per frame.
    const SpriteInfo* InfoFrom(const ISpriteCatalog& catalog) const;
    // The quad's world size for that entry (one unit square for an unknown sprite).
    Vec2 WorldSize(const SpriteInfo* info) const;

    std::string _sprite;
    mutable const ISpriteCatalog* _infoCatalog = nullptr;  // the catalog _info came from (nullptr: look again)
    mutable const SpriteInfo* _info = nullptr;
    Color _color;
    std::vector<std::pair<std::string, float>> _floats;
};

class TextRenderer : public WorldRenderer, public IAlphaTarget {
public:
    explicit TextRenderer(std::string text = "") : _text(std::move(text)) {}

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float GetFontSize() const { return _fontSize; }  // world units before the object's scale
    void SetFontSize(float size) { _fontSize = size; }
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    float GetAlpha() const override { return _color.a; }
    void SetAlpha(float alpha) override { _color.a = alpha; }
    TextAlign GetAlignment() const { return _align; }
    void SetAlignment(TextAlign align) { _align = align; }
    bool pBold() const { return _bold; }
    void SetBold(bool bold) { _bold = bold; }
    // The box the text is laid out in (alignment works inside it); 0 x 0 = around the position.
    Vec2 GetBoxSize() const { return _box; }
    void SetBoxSize(Vec2 size) { _box = size; }

    void AppendDrawItems(const ISpriteCatalog& catalog, std::vector<DrawItem>& out) const override;

private:
    std::string _text;
    float _fontSize = 0.3f;
    Color _color;
    TextAlign _align = TextAlign::Center;
    bool _bold = false;
    Vec2 _box;
};

}  // namespace Tolva::Platform
