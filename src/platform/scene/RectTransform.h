#pragma once
// A UI object's rectangle, laid out inside its parent's rectangle by anchors,
// pivot, anchored position and size delta — all in canvas units.
//
// The rect transform drives its object's ordinary Transform: the anchored
// position is written into the local position, so a UI object's world position
// is a real world position that world sprites and physics can use, and moving
// the Transform directly (a tween flying a star) moves the anchored position
// with it. When a parent's size or pivot changes, children keep their anchored
// positions and sizes follow their anchors.
#include <optional>

#include "platform/tweens/TweenTargets.h"
#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

namespace Tolva::Platform {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the minimum corner
    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 Size() const { return {width, height}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Component, public IAnchoredTarget {
public:
    static constexpr Vec2 DEFAULT_SIZE{100, 100};

    Vec2 GetAnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vec2 anchor);
    Vec2 GetAnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vec2 anchor);
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 GetPivot() const { return _pivot; }
    void SetPivot(Vec2 pivot);
    Vec2 GetSizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vec2 sizeDelta);
    // Sets the size delta so the rect has this size under the current anchors.
    void SetSize(Vec2 size);
    // The pivot's offset from the anchor reference point, in the parent's local units.
    Vec2 GetAnchoredPosition() const override;
    void SetAnchoredPosition(Vec2 position) override;

    // In the object's local space: the pivot is at the origin.
    Rect pRect() const { return {-_pivot.x * _size.x, -_pivot.y * _size.y, _size.x, _size.y}; }
    float pRectWidth() const { return _size.x; }
    float pRectHeight() const { return _size.y; }
    // False while the rect is scaled to nothing (a collapsed button takes no touch).
    bool ContainsWorldPoint(Vec2 world) const;
    Vec2 pWorldCenter() const;

    // Lays the rect out again against its parent; changes do this by themselves.
    void Layout();

private:
    friend class Canvas;
    void OnAwake() override { Layout(); }
    // The transform already holds the position the reparent chose: only the reference moves.
    void OnTransformParentChanged() override { Relayout(true); }
    void Relayout(bool keepLocalPosition);
    // A root canvas fixes its own rect's size and places its transform itself.
    void SetDriven(std::optional<Vec2> size);

    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _sizeDelta = DEFAULT_SIZE;
    Vec2 _size = DEFAULT_SIZE;  // the laid-out rect size
    Vec2 _reference;            // anchor reference point the local position was written against
    std::optional<Vec2> _driven;
    // Size and pivot the children were last laid out against.
    Vec2 _laidOutSize = DEFAULT_SIZE;
    Vec2 _laidOutPivot{0.5f, 0.5f};
};

}  // namespace Tolva::Platform
