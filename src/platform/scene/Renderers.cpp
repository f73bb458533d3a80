#include "platform/scene/Renderers.h"

#include <cmath>

#include "platform/scene/GameObject.h"

namespace Tolva::Platform {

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

void SpriteRenderer::AppendDrawItems(const ISpriteCatalog& catalog, std::vector<DrawItem>& out) const {
    if (_sprite.empty()) return;
    const Transform& t = transform();
    Vec3 position = t.GetPosition();
    Vec3 scale = t.pLossyScale();
    // An unknown sprite still gets a one-unit quad: the backend draws its placeholder there.
    const SpriteInfo* info = catalog.Find(_sprite);
    Vec2 size = info ? Vec2{info->WorldWidth(), info->WorldHeight()} : Vec2{1, 1};

    DrawItem& item = out.emplace_back();
    item.kind = DrawItem::Kind::Sprite;
    item.sprite = _sprite;
    item.center = position.XY();
    item.size = {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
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
    item.text = _text;
    item.fontSize = _fontSize * std::fabs(scale.y);
    item.align = _align;
    item.bold = _bold;
}

}  // namespace Tolva::Platform
