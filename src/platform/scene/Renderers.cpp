#include "platform/scene/Renderers.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace Tolva::Platform {

void WorldRenderer::ShapeChanged() {
    if (pIsAttached()) gameObject().pScene().RendererMoved(*this);
}

void SpriteRenderer::SetFloat(const std::string& name, float value) {
    for (auto& [key, v] : _floats)
        if (key == name) {
            v = value;
            return;
        }
    _floats.emplace_back(name, value);
}

float SpriteRenderer::GetFloat(const std::string& name, float fallback) const {
    for (const auto& [key, v] : _floats)
        if (key == name) return v;
    return fallback;
}

const SpriteInfo* SpriteRenderer::InfoFrom(const ISpriteCatalog& catalog) const {
    if (_infoCatalog != &catalog) {
        _info = catalog.Find(_sprite);
        // An unknown name is looked up again next time: the catalog may learn it.
        _infoCatalog = _info ? &catalog : nullptr;
    }
    return _info;
}

Vec2 SpriteRenderer::WorldSize(const SpriteInfo* info) const {
    const Vec3 scale = transform().pLossyScale();
    // An unknown sprite still gets a one-unit quad: the backend draws its placeholder there.
    const Vec2 size = info ? Vec2{info->WorldWidth(), info->WorldHeight()} : Vec2{1, 1};
    return {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
}

bool SpriteRenderer::MayReach(const ISpriteCatalog& catalog, const ViewBounds& view) const {
    if (_sprite.empty()) return false;
    const Transform& t = transform();
    return view.Touches(t.GetPosition().XY(), WorldSize(InfoFrom(catalog)), t.GetRotationZ());
}

bool SpriteRenderer::YBand(const ISpriteCatalog& catalog, float& lo, float& hi) const {
    if (_sprite.empty()) {  // nothing is ever drawn: in no band
        lo = 1;
        hi = 0;
        return true;
    }
    const SpriteInfo* info = InfoFrom(catalog);
    // An unknown name may become known to the catalog without any call here: asked every frame.
    if (!info) return false;
    const Transform& t = transform();
    const float y = t.GetPosition().y;
    const Vec2 size = WorldSize(info);
    // The same half extent as ViewBounds::Touches, so a view this band misses is never touched.
    const float halfX = size.x * 0.5f;
    float half = size.y * 0.5f;
    if (t.GetRotationZ() != 0) half = std::sqrt(halfX * halfX + half * half);
    lo = y - half;
    hi = y + half;
    return true;
}

void SpriteRenderer::AppendDrawItems(const ISpriteCatalog& catalog, std::vector<DrawItem>& out) const {
    if (_sprite.empty()) return;
    const Transform& t = transform();
    DrawItem& item = out.emplace_back();
    item.kind = DrawItem::Kind::Sprite;
    item.sprite = _sprite;
    item.center = t.GetPosition().XY();
    item.size = WorldSize(InfoFrom(catalog));
    item.rotation = t.GetRotationZ();
    item.color = _color;
    for (const auto& [key, v] : _floats)
        if (key == ARC_PROPERTY) {
            item.fill = FillMethod::Radial360;
            item.fillAmount = Clamp01(v / 360.0f);
        }
}

void TextRenderer::AppendDrawItems(const ISpriteCatalog&, std::vector<DrawItem>& out) const {
    if (_text.empty()) return;
    const Transform& t = transform();
    Vec3 scale = t.pLossyScale();
    DrawItem& item = out.emplace_back();
    item.kind = DrawItem::Kind::Text;
    item.center = t.GetPosition().XY();
    item.size = {_box.x * std::fabs(scale.x), _box.y * std::fabs(scale.y)};
    item.rotation = t.GetRotationZ();
    item.color = _color;
    AssignDrawText(item, _text);
    item.fontSize = _fontSize * std::fabs(scale.y);
    item.align = _align;
    item.bold = _bold;
}

}  // namespace Tolva::Platform
