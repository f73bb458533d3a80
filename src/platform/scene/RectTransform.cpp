#include "platform/scene/RectTransform.h"

#include <cmath>

#include "platform/scene/GameObject.h"

namespace Tolva::Platform {

namespace {
// The same threshold the transform's inverse treats as singular.
constexpr float COLLAPSED = 1e-20f;
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 LerpEach(Vec2 a, Vec2 b, Vec2 t) { return {Lerp(a.x, b.x, t.x), Lerp(a.y, b.y, t.y)}; }
}  // namespace

void RectTransform::SetAnchorMin(Vec2 anchor) {
    _anchorMin = anchor;
    Layout();
}

void RectTransform::SetAnchorMax(Vec2 anchor) {
    _anchorMax = anchor;
    Layout();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    _anchorMin = min;
    _anchorMax = max;
    Layout();
}

void RectTransform::SetPivot(Vec2 pivot) {
    _pivot = pivot;
    Layout();
}

void RectTransform::SetSizeDelta(Vec2 sizeDelta) {
    _sizeDelta = sizeDelta;
    Layout();
}

void RectTransform::SetSize(Vec2 size) {
    // size = parentSize * (anchorMax - anchorMin) + sizeDelta
    Vec2 stretch = _size - _sizeDelta;
    // With a parent 200 wide, anchors 0 and 1 and a delta of -20, the stretch is 180 + 20 = 200;
    // asking for 150 then stores -50.
    SetSizeDelta(size - stretch);
}

Vec2 RectTransform::GetAnchoredPosition() const { return transform().GetLocalPosition().XY() - _reference; }

void RectTransform::SetAnchoredPosition(Vec2 position) {
    Vec3 local = transform().GetLocalPosition();
    Vec2 xy = _reference + position;
    transform().SetLocalPosition({xy.x, xy.y, local.z});
}

bool RectTransform::ContainsWorldPoint(Vec2 world) const {
    // A rect scaled to nothing on an axis covers no point: its inverse would map every point to
    // its origin, inside the rect, and a collapsed button would take every touch.
    const Affine2D& m = transform().pLocalToWorld();
    if (std::fabs(m.m00 * m.m11 - m.m01 * m.m10) < COLLAPSED) return false;
    return pRect().Contains(transform().InverseTransformPoint(world).XY());
}

Vec2 RectTransform::pWorldCenter() const { return transform().TransformPoint(pRect().Center()).XY(); }

void RectTransform::SetDriven(std::optional<Vec2> size) {
    _driven = size;
    // Clearing the driven size later leaves this centred pivot in place.
    if (size) _pivot = {0.5f, 0.5f};
    Layout();
}

void RectTransform::Layout() { Relayout(false); }

void RectTransform::Relayout(bool keepLocalPosition) {
    if (_driven) {
        _size = *_driven;
        _reference = {};
    } else {
        Vec2 parentMin, parentSize;
        if (GameObject* parent = gameObject().pParent())
            if (const RectTransform* pr = parent->GetComponent<RectTransform>()) {
                Rect r = pr->pRect();
                parentMin = r.Min();
                parentSize = r.Size();
            }
        // Read before _reference changes, since it is the local position minus the old reference.
        Vec2 anchored = GetAnchoredPosition();
        // A parent from -100 to 100 with anchors 0 and 1 and pivot 0.25 gives -100 + 200 * 0.25 =
        // -50.
        _reference = parentMin + Mul(parentSize, LerpEach(_anchorMin, _anchorMax, _pivot));
        _size = Mul(parentSize, _anchorMax - _anchorMin) + _sizeDelta;
        if (!keepLocalPosition) SetAnchoredPosition(anchored);
    }
    // Children hang off this rect's corner: they move when its size or pivot changes.
    if (_laidOutSize == _size && _laidOutPivot == _pivot) return;
    _laidOutSize = _size;
    _laidOutPivot = _pivot;
    for (int i = 0; i < gameObject().pChildCount(); ++i)
        if (RectTransform* child = gameObject().GetChild(i)->GetComponent<RectTransform>()) child->Layout();
}

}  // namespace Tolva::Platform
