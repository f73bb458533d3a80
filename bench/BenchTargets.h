#pragma once
// A plain tween target for benchmarks: a transform and an alpha with no scene behind them.
#include "platform/tweens/TweenTargets.h"

namespace Tolva::Platform::Bench {

class BenchObject final : public ITransformTarget, public IAlphaTarget {
public:
    Vec3 position, localPosition, scale = Vec3::One();
    float rotation = 0, alpha = 1;
    Vec3 GetPosition() const override { return position; }
    void SetPosition(Vec3 v) override { position = v; }
    Vec3 GetLocalPosition() const override { return localPosition; }
    void SetLocalPosition(Vec3 v) override { localPosition = v; }
    Vec3 GetLocalScale() const override { return scale; }
    void SetLocalScale(Vec3 v) override { scale = v; }
    float GetRotationZ() const override { return rotation; }
    void SetRotationZ(float degrees) override { rotation = degrees; }
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

}  // namespace Tolva::Platform::Bench
