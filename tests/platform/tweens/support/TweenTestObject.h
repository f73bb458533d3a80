/*
 * Keeps each tweened property in a plain public field, so a test can preset or inspect it directly
 * while the code under test goes through the interfaces. Each setter stores its argument as given,
 * with no clamping, and then raises the shared writes counter.
 */
#pragma once
// A stand-in scene object that implements every tween target and counts writes,
// so tests can tell "left alone" from "written with the same value".
#include "platform/tweens/TweenTargets.h"

namespace Tolva::Platform::Testing {

class TweenTestObject final : public ITransformTarget,
                              public IAlphaTarget,
                              public IFillTarget,
                              public IAnchoredTarget {
public:
    // World and local position are independent here: setting one does not move the other.
    Vec3 position, localPosition, scale = Vec3::One();
    float rotation = 0, alpha = 1, fill = 0;
    Vec2 anchored;
    // Assigning a field directly does not count; only the setters raise this.
    int writes = 0;

    Vec3 GetPosition() const override { return position; }
    void SetPosition(Vec3 v) override { position = v, ++writes; }
    Vec3 GetLocalPosition() const override { return localPosition; }
    void SetLocalPosition(Vec3 v) override { localPosition = v, ++writes; }
    Vec3 GetLocalScale() const override { return scale; }
    void SetLocalScale(Vec3 v) override { scale = v, ++writes; }
    float GetRotationZ() const override { return rotation; }
    void SetRotationZ(float degrees) override { rotation = degrees, ++writes; }
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a, ++writes; }
    float GetFillAmount() const override { return fill; }
    void SetFillAmount(float f) override { fill = f, ++writes; }
    Vec2 GetAnchoredPosition() const override { return anchored; }
    void SetAnchoredPosition(Vec2 v) override { anchored = v, ++writes; }
};

// About 0.0167. Float cannot hold one sixtieth exactly, so sums of many frames need a tolerance.
inline constexpr float FRAME = 1.0f / 60.0f;

}  // namespace Tolva::Platform::Testing
