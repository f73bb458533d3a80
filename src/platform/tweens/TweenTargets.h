#pragma once
// What a tween can drive. Scene objects, sprites, images, text and UI rects
// implement the interfaces that fit them; the tween library knows nothing else
// about them. An object that is destroyed while tweens may still run on it calls
// TweenManager::KillTarget(this) first.
#include "platform/math/Vector.h"

namespace Tolva::Platform {

// A scene object's transform.
class ITransformTarget {
public:
    virtual ~ITransformTarget() = default;
    virtual Vec3 GetPosition() const = 0;  // world
    virtual void SetPosition(Vec3 position) = 0;
    virtual Vec3 GetLocalPosition() const = 0;
    virtual void SetLocalPosition(Vec3 position) = 0;
    virtual Vec3 GetLocalScale() const = 0;
    virtual void SetLocalScale(Vec3 scale) = 0;
    virtual float GetRotationZ() const = 0;  // degrees, counter-clockwise
    virtual void SetRotationZ(float degrees) = 0;
};

// Sprite, image, text or canvas group opacity, 0..1.
class IAlphaTarget {
public:
    virtual ~IAlphaTarget() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

// An image's fill amount (radial or horizontal progress fill), 0..1.
class IFillTarget {
public:
    virtual ~IFillTarget() = default;
    virtual float GetFillAmount() const = 0;
    virtual void SetFillAmount(float amount) = 0;
};

// A UI rect's anchored position, in its parent's units.
class IAnchoredTarget {
public:
    virtual ~IAnchoredTarget() = default;
    virtual Vec2 GetAnchoredPosition() const = 0;
    virtual void SetAnchoredPosition(Vec2 position) = 0;
};

}  // namespace Tolva::Platform
