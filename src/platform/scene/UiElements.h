#pragma once
// What sits on a canvas: images, texts, buttons, touch blockers and the safe-area
// fitter. Every one of them needs a RectTransform on its object and adds one
// when it is missing. Sizes and font sizes are in canvas units.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/SpriteTarget.h"
#include "platform/tweens/TweenTargets.h"
#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteCatalog.h"
#include "platform/scene/Component.h"

namespace Tolva::Platform {

class RectTransform;

// An image or a text: coloured, drawn in hierarchy order, optionally a touch target.
class Graphic : public Component, public IAlphaTarget {
public:
    Graphic() : Component(UiKind::Graphic) {}
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    float GetAlpha() const override { return _color.a; }
    void SetAlpha(float alpha) override { _color.a = alpha; }
    bool pRaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }
    RectTransform& pRectTransform() const { return *_rect; }

    // Appends the graphic's items with alpha multiplied by the canvas groups above it.
    virtual void AppendDrawItems(const ISpriteCatalog& catalog, float groupAlpha, std::vector<DrawItem>& out) const = 0;

protected:
    void OnAwake() override;
    // The world quad of the rect: centre, size, rotation.
    void FillQuad(DrawItem& item, float groupAlpha) const;

private:
    RectTransform* _rect = nullptr;
    Color _color;
    bool _raycastTarget = true;
};

class Image : public Graphic, public IFillTarget, public ISpriteTarget {
public:
    explicit Image(std::string sprite = "") : _sprite(std::move(sprite)) {}

    // "" draws a plain rectangle in the colour (dimming shadows, flat panels).
    const std::string& GetSprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    FillMethod GetFillMethod() const { return _fill; }
    void SetFillMethod(FillMethod method) { _fill = method; }
    float GetFillAmount() const override { return _fillAmount; }
    void SetSpriteName(const std::string& sprite) override { _sprite = sprite; }
    void SetFillAmount(float amount) override { _fillAmount = Clamp01(amount); }
    // Resizes the rect to the sprite's pixel size (one pixel per canvas unit at 100 pixels per unit).
    // An unknown sprite is logged and the size kept.
    void SetNativeSize(const ISpriteCatalog& catalog);

    void AppendDrawItems(const ISpriteCatalog& catalog, float groupAlpha, std::vector<DrawItem>& out) const override;

private:
    std::string _sprite;
    FillMethod _fill = FillMethod::None;
    float _fillAmount = 1;
};

class Text : public Graphic {
public:
    explicit Text(std::string text = "") : _text(std::move(text)) {}

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float GetFontSize() const { return _fontSize; }  // canvas units
    void SetFontSize(float size) { _fontSize = size; }
    TextAlign GetAlignment() const { return _align; }
    void SetAlignment(TextAlign align) { _align = align; }
    bool pBold() const { return _bold; }
    void SetBold(bool bold) { _bold = bold; }
    // A line wider than the text's rect is drawn smaller to fit it, down to this share of the
    // font size (0: never smaller; the rect's width is the box).
    static constexpr float DEFAULT_MIN_FIT_SHARE = 0.4f;
    float pMinFitShare() const { return _minFitShare; }
    void SetMinFitShare(float share) { _minFitShare = share; }

    void AppendDrawItems(const ISpriteCatalog& catalog, float groupAlpha, std::vector<DrawItem>& out) const override;

private:
    std::string _text;
    float _fontSize = 40;
    TextAlign _align = TextAlign::Center;
    bool _bold = false;
    float _minFitShare = DEFAULT_MIN_FIT_SHARE;
};

// Clicked by the UI event system when a touch begins and ends over it. The touch
// area is its rect (and any raycast-target graphic on it or below it).
class Button : public Component {
public:
    Button() : Component(UiKind::Button) {}
    using ListenerId = uint64_t;

    ListenerId AddListener(std::function<void()> listener);
    void RemoveListener(ListenerId id);
    void RemoveAllListeners() { _listeners.clear(); }
    int pListenerCount() const { return static_cast<int>(_listeners.size()); }
    bool pInteractable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    // Calls the listeners as they were when the click began (a listener may remove them all).
    // Does not look at interactable: that is the event system's business.
    void Click();
    RectTransform& pRectTransform() const { return *_rect; }

private:
    void OnAwake() override;
    RectTransform* _rect = nullptr;
    std::vector<std::pair<ListenerId, std::function<void()>>> _listeners;
    ListenerId _nextId = 1;
    bool _interactable = true;
};

// While enabled, the canvas it belongs to takes every touch it covers (a popup's
// "taps off" overlay). It sits below that canvas's own buttons.
class UIBlocker : public Component {
public:
    UIBlocker() : Component(UiKind::Blocker) {}
};

// Fits its object (a child named "SafeArea" of a root canvas) to the device's safe
// area: anchors (x/W, y'/H) - ((x+w)/W, (y'+h)/H), y' = y + 25 when y > 0, with the
// canvas pixel size W x H; offsets are zeroed.
class SafeArea : public Component {
public:
    static constexpr float TOP_NOTCH_EXTRA = 25.0f;

    void Apply(const PixelRect& safeArea, Vec2 canvasPixelSize);
    void Apply(const Screen& screen) {
        Apply(screen.safeArea, {static_cast<float>(screen.width), static_cast<float>(screen.height)});
    }

private:
    void OnAwake() override;
    RectTransform* _rect = nullptr;
};

}  // namespace Tolva::Platform
