#pragma once
// The tween manager: owns every running tween and sequence and advances them
// once per frame.
//
// - Start values are read from the target when a tween first starts (its first
//   update, after any delay), not when it is created.
// - Tweens advance in creation order. Callbacks may create, kill, complete and
//   restart tweens (themselves and their own sequence included) during Update; a
//   tween created during Update first advances in the next one. A sequence
//   callback that completes its own sequence is not entered again while the
//   sequence plays out its remaining passes.
// - A callback (or a Float getter or setter) that throws is logged and ends its
//   tween (OnKill runs); every other tween goes on, in this update and the next.
// - Each tween remembers the ambient Lifetime when it is made. Once that ended,
//   the tween is dropped without touching its target or calling any of its
//   callbacks (OnKill included), whether by the next Update, a kill by id or
//   target, or a call on its handle. Its callbacks otherwise run with that
//   lifetime as the ambient one.
// - Time is kept in double and a step that lands within TIME_EPSILON of an end
//   counts as reaching it, so float frame deltas that sum to 0.9999999 still
//   finish a one-second tween on the frame they should.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/math/Vector.h"
#include "platform/tweens/Ease.h"
#include "platform/tweens/Tween.h"
#include "platform/tweens/TweenTargets.h"

namespace Tolva::Platform {

namespace Detail {
class TweenEngine;
}

class TweenManager {
public:
    static constexpr double TIME_EPSILON = 1e-5;

    TweenManager();
    // Drops everything without calling any callback.
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Once per frame. Negative or non-finite deltas are logged and count as 0.
    void Update(float scaledDeltaTime, float unscaledDeltaTime);

    // Transform (absolute end values; SetRelative() makes them offsets).
    Tween MoveTo(ITransformTarget& target, Vec3 to, float duration);  // world position
    Tween MoveX(ITransformTarget& target, float x, float duration);   // world x only
    Tween MoveY(ITransformTarget& target, float y, float duration);   // world y only
    Tween LocalMoveTo(ITransformTarget& target, Vec3 to, float duration);
    Tween LocalMoveY(ITransformTarget& target, float y, float duration);
    Tween ScaleTo(ITransformTarget& target, float uniform, float duration);
    Tween ScaleTo(ITransformTarget& target, Vec3 to, float duration);
    // Degrees, numerically from the start angle to the end (no shortest path).
    Tween RotateZ(ITransformTarget& target, float degrees, float duration);
    // World position along one cubic Bezier segment, at constant speed.
    Tween BezierPath(ITransformTarget& target, Vec3 start, Vec3 control1, Vec3 control2, Vec3 end,
                     float duration);

    Tween Fade(IAlphaTarget& target, float to, float duration);    // 0..1
    Tween FillTo(IFillTarget& target, float to, float duration);   // 0..1
    Tween AnchoredMoveTo(IAnchoredTarget& target, Vec2 to, float duration);
    Tween AnchoredMoveX(IAnchoredTarget& target, float x, float duration);
    Tween AnchoredMoveY(IAnchoredTarget& target, float y, float duration);
    // Any float property reached through a getter and a setter.
    Tween Float(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);

    Sequence CreateSequence();

    // Kills every tween and sequence with this id (nested ones included).
    // Returns how many were killed.
    size_t KillById(std::string_view id, bool complete = false);
    // Kills every tween driving this object, without completing (OnKill runs).
    // Pass the whole object's address (the most-derived `this`), or the same
    // interface pointer the tween was made with.
    size_t KillTarget(const void* target);
    size_t KillAll(bool complete = false);

    // Tweens and sequences alive (nested ones included).
    size_t pActiveCount() const;

private:
    friend class Tween;
    friend class Sequence;
    Tween Handle(uint32_t index);  // NO_SLOT gives the empty handle
    std::unique_ptr<Detail::TweenEngine> _engine;
};

}  // namespace Tolva::Platform
