/*
 * Gives the UI components their behaviour: graphics become draw items, buttons call their
 * listeners, and a safe area becomes anchors. Graphics, buttons and safe areas fetch their
 * RectTransform on awake and keep the pointer, which the later calls use without a null check.
 */
#include "platform/scene/UiElements.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"

namespace Tolva::Platform {

namespace {
// Reuses the object's RectTransform, so several UI components on one object share the same one.
RectTransform& EnsureRect(GameObject& object) {
    if (RectTransform* r = object.GetComponent<RectTransform>()) return *r;
    return object.AddComponent<RectTransform>();
}
}  // namespace

// ---- Graphic -----------------------------------------------------------------------------

void Graphic::OnAwake() { _rect = &EnsureRect(gameObject()); }

// The centre goes through the full transform, so an off-centre pivot is accounted for. Sizes use
// the absolute scale: a width of 200 at scale -0.5 gives 100, never a negative size.
void Graphic::FillQuad(DrawItem& item, float groupAlpha) const {
    const Transform& t = transform();
    Rect r = _rect->pRect();
    Vec3 scale = t.pLossyScale();
    item.center = t.TransformPoint(r.Center()).XY();
    item.size = {r.width * std::fabs(scale.x), r.height * std::fabs(scale.y)};
    item.rotation = t.GetRotationZ();
    item.color = _color;
    item.color.a *= groupAlpha;
}

// ---- Image -------------------------------------------------------------------------------

void Image::SetNativeSize(const ISpriteCatalog& catalog) {
    const SpriteInfo* info = _sprite.empty() ? nullptr : catalog.Find(_sprite);
    if (!info) {
        Log::ErrorF("Image '{0}': SetNativeSize has no sprite named '{1}'; the size stays", gameObject().pPath(),
                    _sprite);
        return;
    }
    // Canvas units are reference pixels at 100 pixels per unit.
    float perPixel = info->pixelsPerUnit > 0 ? 100.0f / info->pixelsPerUnit : 1.0f;
    // A sprite 64 pixels wide at 50 pixels per unit becomes 128 canvas units wide; at 100 it stays
    // 64.
    pRectTransform().SetSize({static_cast<float>(info->widthPx) * perPixel, static_cast<float>(info->heightPx) * perPixel});
}

void Image::AppendDrawItems(const ISpriteCatalog&, float groupAlpha, std::vector<DrawItem>& out) const {
    DrawItem& item = out.emplace_back();
    // Without a sprite name the image is a plain rectangle in its own colour.
    item.kind = _sprite.empty() ? DrawItem::Kind::Rect : DrawItem::Kind::Sprite;
    item.sprite = _sprite;
    FillQuad(item, groupAlpha);
    item.fill = _fill;
    // With no fill method the stored amount is ignored and the whole quad is drawn.
    item.fillAmount = _fill == FillMethod::None ? 1.0f : _fillAmount;
}

// ---- Text --------------------------------------------------------------------------------

void Text::AppendDrawItems(const ISpriteCatalog&, float groupAlpha, std::vector<DrawItem>& out) const {
    if (_text.empty()) return;
    DrawItem& item = out.emplace_back();
    item.kind = DrawItem::Kind::Text;
    FillQuad(item, groupAlpha);
    AssignDrawText(item, _text);
    // Only the vertical scale affects the font size; horizontal scale changes just the width of
    // the box.
    item.fontSize = _fontSize * std::fabs(transform().pLossyScale().y);
    item.align = _align;
    item.bold = _bold;
    // A font size of 40 with a share of 0.5 may shrink to 20. The cap at 1 keeps the minimum from
    // exceeding the font size itself.
    if (_minFitShare > 0 && item.size.x > 0) item.minFontSize = item.fontSize * std::min(1.0f, _minFitShare);
}

// ---- Button ------------------------------------------------------------------------------

void Button::OnAwake() { _rect = &EnsureRect(gameObject()); }

Button::ListenerId Button::AddListener(std::function<void()> listener) {
    ListenerId id = _nextId++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void Button::RemoveListener(ListenerId id) {
    // An unknown or already removed id changes nothing.
    std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

void Button::Click() {
    // Runs over a copy, so listeners may add or remove others, or themselves, without upsetting
    // the loop. One removed during the click still runs this time; one added waits for the next.
    // Interactability is not checked here but by the event system.
    auto snapshot = _listeners;
    for (auto& [id, fn] : snapshot)
        if (fn) fn();
}

// ---- SafeArea ----------------------------------------------------------------------------

void SafeArea::OnAwake() { _rect = &EnsureRect(gameObject()); }

void SafeArea::Apply(const PixelRect& area, Vec2 canvasPixelSize) {
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    if (!(canvasPixelSize.x > 0) || !(canvasPixelSize.y > 0)) {
        Log::ErrorF("SafeArea '{0}': canvas pixel size {1} must be positive; the anchors stay", gameObject().pPath(),
                    canvasPixelSize);
        return;
    }
    float y = area.y > 0 ? area.y + TOP_NOTCH_EXTRA : area.y;
    Vec2 min{area.x / canvasPixelSize.x, y / canvasPixelSize.y};
    Vec2 max{(area.x + area.width) / canvasPixelSize.x, (y + area.height) / canvasPixelSize.y};
    // Anchors are shares of the canvas: x 50 and width 900 on a canvas 1000 pixels wide give 0.05
    // to 0.95.
    _rect->SetAnchors(min, max);
    // With offset and size delta at zero the rect matches its anchors exactly; leftover values
    // would shift or resize it.
    _rect->SetSizeDelta({});
    _rect->SetAnchoredPosition({});
}

}  // namespace Tolva::Platform
