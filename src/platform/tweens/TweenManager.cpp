/*
 * Turns each creation call into a filled engine slot and returns a handle made of the slot's index
 * and generation. Input is checked here before the engine sees it: a non-finite end value gives an
 * empty handle, while a bad duration or frame delta is logged and becomes 0. Target tweens go
 * through MakeTarget and then Handle; Float and CreateSequence allocate their slots directly.
 * Stepping, killing and counting are passed on to the engine, which owns the slots.
 */
#include "platform/tweens/TweenManager.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/tweens/TweenEngine.h"

namespace Tolva::Platform {

using Detail::TweenEngine;
using Detail::TweenProperty;
using Detail::TweenSlot;

namespace {

// One overload per end value type, so CheckEnd can test a float, a Vec2 or a Vec3 under the same
// name. A single NaN or infinite component fails the whole vector.
bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Zero is accepted as a duration. Infinity would pass the >= 0 test, hence the separate isfinite.
// A duration of -2 is logged and becomes 0, and the tween is still made, unlike with a bad end
// value.
double Seconds(float duration, std::string_view what) {
    if (std::isfinite(duration) && duration >= 0) return duration;
    Log::ErrorF("TweenManager.{0}: duration {1} is not a finite number of seconds >= 0; using 0", what, duration);
    return 0;
}

// Runs once per clock, so a bad scaled delta counts as 0 while the unscaled one still advances its
// tweens.
double Delta(float dt, std::string_view which) {
    if (std::isfinite(dt) && dt >= 0) return dt;
    Log::ErrorF("TweenManager.Update: {0} delta time {1} is not a finite number >= 0; using 0", which, dt);
    return 0;
}

}  // namespace

// The engine keeps this pointer, and so do the handles, so the manager has to stay at one address
// while they are in use.
TweenManager::TweenManager() : _engine(std::make_unique<TweenEngine>(this)) {}

// Defaulted here because the header only forward-declares TweenEngine, and unique_ptr needs the
// complete type to delete it.
TweenManager::~TweenManager() = default;

void TweenManager::Update(float scaledDeltaTime, float unscaledDeltaTime) {
    _engine->Update(Delta(scaledDeltaTime, "scaled"), Delta(unscaledDeltaTime, "unscaled"));
}

namespace {

template <class Value>
bool CheckEnd(Value value, std::string_view what) {
    if (Finite(value)) return true;
    Log::ErrorF("TweenManager.{0}: end value {1} is not finite; no tween made", what, ToText(value));
    return false;
}

// One creation path for every target tween: checks the end value, then fills a slot.
template <class Interface, class Value>
uint32_t MakeTarget(TweenEngine& engine, TweenProperty property, Interface& target, Value end, Vec3 to,
                    float duration) {
    // The property's text takes the place of the method name in the log messages.
    std::string_view what = Detail::ToText(property);
    // Tested before Allocate, so a rejected request leaves no live slot behind.
    if (!CheckEnd(end, what)) return Detail::NO_SLOT;
    uint32_t index = engine.Allocate(property, Seconds(duration, what));
    TweenSlot& s = engine.At(index);
    // Stored as void*, which drops the type: the property has to belong to this Interface, since
    // it alone tells the engine what to cast back to.
    s.target = &target;
    // An object implementing both ITransformTarget and IAlphaTarget can have a different address
    // for each, but this cast gives one address for both, so KillTarget finds either tween by it.
    s.object = dynamic_cast<const void*>(&target);  // the whole object, whichever interface was passed
    s.to = to;
    return index;
}

// Both bounds are inclusive: 0 and 1 pass silently, 1.5 is logged and becomes 1.
float ClampUnit(float value, std::string_view what, std::string_view name) {
    if (!(value < 0 || value > 1)) return value;
    Log::ErrorF("TweenManager.{0}: {1} {2} is outside 0..1; clamped", what, name, value);
    return Clamp01(value);
}

}  // namespace

// NO_SLOT has to be caught first because At indexes without a check. The generation is read now,
// so the handle turns stale once this tween is killed.
Tween TweenManager::Handle(uint32_t index) {
    if (index == Detail::NO_SLOT) return {};
    return Tween(this, index, _engine->At(index).generation);
}

Tween TweenManager::MoveTo(ITransformTarget& target, Vec3 to, float duration) {
    return Handle(MakeTarget(*_engine, TweenProperty::Position, target, to, to, duration));
}

Tween TweenManager::MoveX(ITransformTarget& target, float x, float duration) {
    return Handle(MakeTarget(*_engine, TweenProperty::PositionX, target, x, Vec3(x, 0), duration));
}

Tween TweenManager::MoveY(ITransformTarget& target, float y, float duration) {
    // The y value travels in the x component, where scalar properties keep their end value;
    // PositionY is what selects the axis.
    return Handle(MakeTarget(*_engine, TweenProperty::PositionY, target, y, Vec3(y, 0), duration));
}

Tween TweenManager::LocalMoveTo(ITransformTarget& target, Vec3 to, float duration) {
    return Handle(MakeTarget(*_engine, TweenProperty::LocalPosition, target, to, to, duration));
}

Tween TweenManager::LocalMoveY(ITransformTarget& target, float y, float duration) {
    return Handle(MakeTarget(*_engine, TweenProperty::LocalPositionY, target, y, Vec3(y, 0), duration));
}

Tween TweenManager::ScaleTo(ITransformTarget& target, float uniform, float duration) {
    return Handle(
        MakeTarget(*_engine, TweenProperty::Scale, target, uniform, Vec3(uniform, uniform, uniform), duration));
}

Tween TweenManager::ScaleTo(ITransformTarget& target, Vec3 to, float duration) {
    return Handle(MakeTarget(*_engine, TweenProperty::Scale, target, to, to, duration));
}

Tween TweenManager::RotateZ(ITransformTarget& target, float degrees, float duration) {
    return Handle(MakeTarget(*_engine, TweenProperty::RotationZ, target, degrees, Vec3(degrees, 0), duration));
}

Tween TweenManager::Fade(IAlphaTarget& target, float to, float duration) {
    // A non-finite value skips the clamp so that CheckEnd can reject it; clamping first would turn
    // infinity into 1 and make a tween from it.
    if (Finite(to)) to = ClampUnit(to, "Fade", "alpha");
    return Handle(MakeTarget(*_engine, TweenProperty::Alpha, target, to, Vec3(to, 0), duration));
}

Tween TweenManager::FillTo(IFillTarget& target, float to, float duration) {
    if (Finite(to)) to = ClampUnit(to, "FillTo", "fill amount");
    return Handle(MakeTarget(*_engine, TweenProperty::Fill, target, to, Vec3(to, 0), duration));
}

Tween TweenManager::AnchoredMoveTo(IAnchoredTarget& target, Vec2 to, float duration) {
    return Handle(MakeTarget(*_engine, TweenProperty::Anchored, target, to, Vec3(to), duration));
}

Tween TweenManager::AnchoredMoveX(IAnchoredTarget& target, float x, float duration) {
    return Handle(MakeTarget(*_engine, TweenProperty::AnchoredX, target, x, Vec3(x, 0), duration));
}

Tween TweenManager::AnchoredMoveY(IAnchoredTarget& target, float y, float duration) {
    return Handle(MakeTarget(*_engine, TweenProperty::AnchoredY, target, y, Vec3(y, 0), duration));
}

Tween TweenManager::BezierPath(ITransformTarget& target, Vec3 start, Vec3 control1, Vec3 control2, Vec3 end,
                               float duration) {
    for (Vec3 point : {start, control1, control2, end})
        if (!CheckEnd(point, "BezierPath")) return {};
    // The end point has already passed CheckEnd, so this cannot return NO_SLOT and the index is
    // valid for At.
    uint32_t index = MakeTarget(*_engine, TweenProperty::Bezier, target, end, end, duration);
    TweenSlot& s = _engine->At(index);
    auto path = std::make_unique<Detail::PathData>();
    path->p0 = start;
    path->p1 = control1;
    path->p2 = control2;
    path->p3 = end;
    // Arc length at each sample, measured along chords of the curve.
    Vec3 previous = start;
    // Starts at 1 because lengths[0] stays 0. With points at x = 0, 8, 16 and 24 on a line, each
    // step adds 0.75, so lengths[16] is 12 and lengths[32] is 24.
    for (int i = 1; i <= Detail::PATH_SAMPLES; ++i) {
        float u = static_cast<float>(i) / Detail::PATH_SAMPLES;
        float v = 1.0f - u;
        Vec3 point = start * (v * v * v) + control1 * (3 * v * v * u) + control2 * (3 * v * u * u) + end * (u * u * u);
        path->lengths[i] = path->lengths[i - 1] + Vec3::Distance(previous, point);
        previous = point;
    }
    // The start is the caller's first point; the other creation methods leave it unset.
    s.from = start;
    s.path = std::move(path);
    return Handle(index);
}

Tween TweenManager::Float(std::function<float()> getter, std::function<void(float)> setter, float to,
                          float duration) {
    if (!CheckEnd(to, "Float")) return {};
    // Calling an empty std::function throws, so a missing one is refused before a slot is taken.
    if (!getter || !setter) {
        Log::Error("TweenManager.Float: the getter and the setter must both be set; no tween made");
        return {};
    }
    uint32_t index = _engine->Allocate(TweenProperty::Float, Seconds(duration, "Float"));
    TweenSlot& s = _engine->At(index);
    s.getter = std::move(getter);
    s.setter = std::move(setter);
    s.to = Vec3(to, 0);
    return Handle(index);
}

Sequence TweenManager::CreateSequence() {
    uint32_t index = _engine->Allocate(TweenProperty::Sequence, 0);
    return Sequence(this, index, _engine->At(index).generation);
}

size_t TweenManager::KillById(std::string_view id, bool complete) {
    // Tweens that were never given an id hold an empty one, so an empty argument would match all
    // of them.
    if (id.empty()) {
        Log::Error("TweenManager.KillById: the id is empty; nothing killed");
        return 0;
    }
    return _engine->KillWhere([id](const TweenSlot& s) { return s.id == id; }, complete, false);
}

size_t TweenManager::KillTarget(const void* target) {
    // Float tweens and sequences have a null target, so a null argument would match every one of
    // them.
    if (!target) return 0;
    return _engine->KillWhere([target](const TweenSlot& s) { return s.target == target || s.object == target; },
                              false, false);
}

size_t TweenManager::KillAll(bool complete) {
    // The last argument limits the match to top-level slots, whereas the kills by id and by target
    // also consider nested ones.
    return _engine->KillWhere([](const TweenSlot&) { return true; }, complete, true);
}

size_t TweenManager::pActiveCount() const { return _engine->pAlive(); }

}  // namespace Tolva::Platform
