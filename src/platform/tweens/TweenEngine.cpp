/*
 * Steps a pool of tween and sequence slots and writes their eased values to the targets. Update
 * takes a plain tween through AdvanceTween to Present, which finds the loop and fraction for a
 * time and applies the value; a sequence goes through AdvanceSequence and DrivePass, which present
 * its children at the times the sequence dictates. User callbacks may kill, restart or create
 * tweens in mid-step, so the code that runs them checks a token or generation afterwards and stops
 * if the slot has moved on. Kill only marks a slot dead and queues it; Reclaim later takes it out
 * of the order, resets it and puts it on the free list.
 */
#include "platform/tweens/TweenEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Platform::Detail {
namespace {

// Shared tolerance for times, so that summed frame steps landing a hair short of a boundary still
// count as having reached it.
constexpr double EPS = TweenManager::TIME_EPSILON;

// On a finished run, loop is the last loop with fraction 1, not the next loop at 0, so the Yoyo
// parity taken from it is that of the loop really shown last.
struct LoopPoint {
    int64_t loop = 0;
    double fraction = 0;  // within the loop, 0..1
    bool finished = false;
};

// Where time t (delay already taken off) falls among the loops. A time within
// EPS of a loop boundary counts as reaching it.
LoopPoint Locate(double t, double duration, int loops) {
    // With duration 0.5 and 3 loops, t = 1.5 gives loop 2, fraction 1, finished. Tested first,
    // this also ends a finite tween of zero duration at once.
    if (loops != INFINITE_LOOPS && t >= duration * loops - EPS) return {loops - 1, 1.0, true};
    // Keeps the division below away from a zero duration. An endless tween of no length sits on
    // its end value and never finishes.
    if (duration <= EPS) return {0, 1.0, loops != INFINITE_LOOPS};
    if (t < 0) t = 0;
    auto loop = static_cast<int64_t>(std::floor(t / duration));
    double local = t - static_cast<double>(loop) * duration;
    // A hair before the boundary is reported as the start of the next loop, as if the boundary had
    // been hit exactly.
    if (duration - local <= EPS) {
        ++loop;
        local = 0;
    } else if (local <= EPS) {
        local = 0;
    }
    return {loop, std::clamp(local / duration, 0.0, 1.0), false};
}

// The ends are returned as they are because a + (b - a) * 1 can round to something other than b.
// Any other e is not clamped, so overshooting eases run past both ends.
float Mix(float a, float b, float e) {
    if (e == 1.0f) return b;
    if (e == 0.0f) return a;
    return a + (b - a) * e;
}

Vec3 Mix(Vec3 a, Vec3 b, float e) {
    if (e == 1.0f) return b;
    if (e == 0.0f) return a;
    return a + (b - a) * e;
}

// u is the curve's own parameter, not a distance: equal steps of u cover unequal lengths. At u =
// 0.5 the four points weigh 1/8, 3/8, 3/8 and 1/8.
Vec3 Cubic(const PathData& p, float u) {
    float v = 1.0f - u;
    return p.p0 * (v * v * v) + p.p1 * (3.0f * v * v * u) + p.p2 * (3.0f * v * u * u) + p.p3 * (u * u * u);
}

// The point at eased progress e, measured along the curve's length so the speed
// is even. Progress outside 0..1 (overshooting eases) continues the polynomial.
Vec3 PathPoint(const PathData& p, float e) {
    if (e == 0.0f) return p.p0;
    if (e == 1.0f) return p.p3;
    float total = p.lengths.back();
    // The length table covers only 0..1, and a curve of almost no length cannot be measured by it;
    // both cases use e directly as the curve parameter.
    if (e < 0.0f || e > 1.0f || total <= 1e-6f) return Cubic(p, e);
    // lengths holds running totals, PATH_SAMPLES + 1 of them. With two samples and totals 0, 2, 6,
    // e = 0.5 wants length 3: that is segment 1, a quarter of the way in, so u = 1.25 / 2 = 0.625.
    float want = e * total;
    int i = 0;
    while (i < PATH_SAMPLES - 1 && p.lengths[i + 1] < want) ++i;
    float seg = p.lengths[i + 1] - p.lengths[i];
    // Two samples on the same spot make a segment of length 0, which must not be divided by.
    float frac = seg > 0 ? (want - p.lengths[i]) / seg : 0.0f;
    return Cubic(p, (static_cast<float>(i) + frac) / static_cast<float>(PATH_SAMPLES));
}

// These casts check nothing at run time. The slot's property must agree with the interface its
// target was stored as, since Read and Apply pick the accessor by property alone.
ITransformTarget& Transform(const TweenSlot& s) { return *static_cast<ITransformTarget*>(s.target); }
IAlphaTarget& Alpha(const TweenSlot& s) { return *static_cast<IAlphaTarget*>(s.target); }
IFillTarget& Fill(const TweenSlot& s) { return *static_cast<IFillTarget*>(s.target); }
IAnchoredTarget& Anchored(const TweenSlot& s) { return *static_cast<IAnchoredTarget*>(s.target); }

}  // namespace

// There is no default case, so a compiler can warn when a new property is left out; the last
// return serves only values outside the enum's list.
std::string_view ToText(TweenProperty property) {
    switch (property) {
        case TweenProperty::Position: return "MoveTo";
        case TweenProperty::PositionX: return "MoveX";
        case TweenProperty::PositionY: return "MoveY";
        case TweenProperty::LocalPosition: return "LocalMoveTo";
        case TweenProperty::LocalPositionY: return "LocalMoveY";
        case TweenProperty::Scale: return "ScaleTo";
        case TweenProperty::RotationZ: return "RotateZ";
        case TweenProperty::Alpha: return "Fade";
        case TweenProperty::Fill: return "FillTo";
        case TweenProperty::Anchored: return "AnchoredMoveTo";
        case TweenProperty::AnchoredX: return "AnchoredMoveX";
        case TweenProperty::AnchoredY: return "AnchoredMoveY";
        case TweenProperty::Float: return "Float";
        case TweenProperty::Bezier: return "BezierPath";
        case TweenProperty::Sequence: return "Sequence";
    }
    return "Tween";
}

std::string TweenEngine::Describe(const TweenSlot& s) {
    if (s.id.empty()) return Format("{0} tween", ToText(s.property));
    return Format("{0} tween '{1}'", ToText(s.property), s.id);
}

// Total play time, delay included and counted once: a delay of 0.2 with 3 loops of 0.5 spans 1.7.
// Endless tweens give infinity, so callers must not use the result as a finite time.
double TweenEngine::Span(const TweenSlot& s) {
    if (s.loops == INFINITE_LOOPS) return INFINITY;
    return s.delay + s.duration * s.loops;
}

// Turns a handle's index and generation into a slot, or nullptr when the index is out of range,
// the slot is dead, or it has since been given to another tween.
TweenSlot* TweenEngine::Find(uint32_t index, uint32_t generation) {
    if (index >= _slots.size()) return nullptr;
    TweenSlot& s = _slots[index];
    return s.alive && s.generation == generation ? &s : nullptr;
}

// The cast is sound because the other overload changes nothing.
const TweenSlot* TweenEngine::Find(uint32_t index, uint32_t generation) const {
    return const_cast<TweenEngine*>(this)->Find(index, generation);
}

// Sets only what differs from a default slot, which relies on Reclaim having reset a reused one.
// The generation is left alone: Kill has already moved it on, so handles to the previous tween
// stay stale.
uint32_t TweenEngine::Allocate(TweenProperty property, double duration) {
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    TweenSlot& s = _slots[index];
    s.alive = true;
    s.property = property;
    s.ease = property == TweenProperty::Sequence ? Ease::Linear : Ease::OutQuad;
    s.duration = duration;
    // Remembers the scope the tween is made in. Update, the sequence drivers, RunControl and
    // KillWhere test it before they touch the target.
    s.lifetime = Lifetime::Current();
    _order.push_back(index);
    ++_alive;
    return index;
}

// ---- reading and writing targets ---------------------------------------------------

Vec3 TweenEngine::Read(const TweenSlot& s) {
    // Single values travel in x whichever axis they belong to: a PositionY of 7 is read as {7, 0}.
    // Apply mixes from.x and to.x for the same reason, so the two switches must change together.
    switch (s.property) {
        case TweenProperty::Position: return Transform(s).GetPosition();
        case TweenProperty::PositionX: return {Transform(s).GetPosition().x, 0};
        case TweenProperty::PositionY: return {Transform(s).GetPosition().y, 0};
        case TweenProperty::LocalPosition: return Transform(s).GetLocalPosition();
        case TweenProperty::LocalPositionY: return {Transform(s).GetLocalPosition().y, 0};
        case TweenProperty::Scale: return Transform(s).GetLocalScale();
        case TweenProperty::RotationZ: return {Transform(s).GetRotationZ(), 0};
        case TweenProperty::Alpha: return {Alpha(s).GetAlpha(), 0};
        case TweenProperty::Fill: return {Fill(s).GetFillAmount(), 0};
        case TweenProperty::Anchored: return Vec3(Anchored(s).GetAnchoredPosition());
        case TweenProperty::AnchoredX: return {Anchored(s).GetAnchoredPosition().x, 0};
        case TweenProperty::AnchoredY: return {Anchored(s).GetAnchoredPosition().y, 0};
        case TweenProperty::Float: return {s.getter(), 0};
        case TweenProperty::Bezier:
        case TweenProperty::Sequence: break;
    }
    return {};
}

// Runs when the tween first shows a value, not when it is made, so it picks up wherever the target
// is by then. It must run once per tween: with start 3 and a relative to of 2, to becomes the
// absolute 5, and a second run would add a start again.
void TweenEngine::Capture(TweenSlot& s) {
    s.started = true;
    // A path carries its own points and a sequence has no target value, so neither has a start to
    // read.
    if (s.property == TweenProperty::Bezier || s.property == TweenProperty::Sequence) return;
    Vec3 start = s.hasFrom ? s.from : Read(s);
    s.from = start;
    if (s.relative) s.to = start + s.to;
}

// The one-axis cases read the whole vector, replace one component and write it back. That lets a
// MoveX and a MoveY run on the same target without undoing each other.
void TweenEngine::Apply(TweenSlot& s, float e) {
    switch (s.property) {
        case TweenProperty::Position: Transform(s).SetPosition(Mix(s.from, s.to, e)); return;
        case TweenProperty::PositionX: {
            Vec3 p = Transform(s).GetPosition();
            p.x = Mix(s.from.x, s.to.x, e);
            Transform(s).SetPosition(p);
            return;
        }
        case TweenProperty::PositionY: {
            Vec3 p = Transform(s).GetPosition();
            p.y = Mix(s.from.x, s.to.x, e);
            Transform(s).SetPosition(p);
            return;
        }
        case TweenProperty::LocalPosition: Transform(s).SetLocalPosition(Mix(s.from, s.to, e)); return;
        case TweenProperty::LocalPositionY: {
            Vec3 p = Transform(s).GetLocalPosition();
            p.y = Mix(s.from.x, s.to.x, e);
            Transform(s).SetLocalPosition(p);
            return;
        }
        case TweenProperty::Scale: Transform(s).SetLocalScale(Mix(s.from, s.to, e)); return;
        case TweenProperty::RotationZ: Transform(s).SetRotationZ(Mix(s.from.x, s.to.x, e)); return;
        // Opacity and fill have no meaning outside 0..1; overshooting eases are cut there.
        case TweenProperty::Alpha: Alpha(s).SetAlpha(Clamp01(Mix(s.from.x, s.to.x, e))); return;
        case TweenProperty::Fill: Fill(s).SetFillAmount(Clamp01(Mix(s.from.x, s.to.x, e))); return;
        case TweenProperty::Anchored: Anchored(s).SetAnchoredPosition(Mix(s.from, s.to, e).XY()); return;
        case TweenProperty::AnchoredX: {
            Vec2 p = Anchored(s).GetAnchoredPosition();
            p.x = Mix(s.from.x, s.to.x, e);
            Anchored(s).SetAnchoredPosition(p);
            return;
        }
        case TweenProperty::AnchoredY: {
            Vec2 p = Anchored(s).GetAnchoredPosition();
            p.y = Mix(s.from.x, s.to.x, e);
            Anchored(s).SetAnchoredPosition(p);
            return;
        }
        case TweenProperty::Float: s.setter(Mix(s.from.x, s.to.x, e)); return;
        case TweenProperty::Bezier: Transform(s).SetPosition(PathPoint(*s.path, e)); return;
        case TweenProperty::Sequence: return;
    }
}

// Shows a plain tween at local time (delay included). Before the delay is over
// nothing happens, unless it had started before (a rewind), then it shows its start.
TweenEngine::Presented TweenEngine::Present(TweenSlot& s, double local) {
    // A result with applied false means the target was not touched. Trace: delay 0.2, duration
    // 0.2, Yoyo, local time 0.45 gives t = 0.25, which is loop 1 at fraction 0.25.
    double t = local - s.delay;
    if (t < -EPS) {
        if (!s.started) return {};
        t = 0;
    }
    if (!s.started) Capture(s);
    LoopPoint p = Locate(t, s.duration, s.loops);
    double f = p.fraction;
    // Odd Yoyo loops mirror the fraction before easing, 0.25 becoming 0.75, so the way back
    // retraces the eased curve instead of easing afresh from the end.
    if (s.loopType == LoopType::Yoyo && (p.loop & 1) != 0) f = 1.0 - f;
    Apply(s, Evaluate(s.ease, static_cast<float>(f)));
    // When finished, p.loop is still the index of the last loop, one less than the number
    // completed. An endless tween's count is capped to fit the int.
    s.completedLoops = p.finished ? s.loops : static_cast<int>(std::min<int64_t>(p.loop, INT32_MAX));
    return {true, p.finished};
}

// ---- callbacks ---------------------------------------------------------------------

bool TweenEngine::Call(const TweenSlot& s, const std::function<void()>& fn, std::string_view name) {
    // A throw goes no further than this function. It is logged and returned as false, on which
    // Invoke and InvokeItem kill the tween; Kill ignores the result because its tween is already
    // dead.
    try {
        LifetimeGuard guard(s.lifetime);
        fn();
        return true;
    } catch (const std::exception& e) {
        Log::ErrorF("TweenManager: {0} of {1} threw: {2}; the tween ends here", name, Describe(s), e.what());
    } catch (...) {
        Log::ErrorF("TweenManager: {0} of {1} threw an unknown exception; the tween ends here", name, Describe(s));
    }
    return false;
}

// Runs one of the slot's callbacks. False means the callback threw, or killed or restarted the
// tween, and the caller must drop the step it was in the middle of.
bool TweenEngine::Invoke(uint32_t index, std::function<void()> TweenSlot::*member, std::string_view name) {
    TweenSlot& s = _slots[index];  // a deque element: stays put while the callback creates tweens
    if (!(s.*member)) return true;
    Token token = TokenOf(s);
    // Moved out for the call, so the callback may replace itself safely.
    std::function<void()> fn = std::move(s.*member);
    // A moved-from std::function is in an unspecified state, so it is emptied by hand. While it is
    // empty, reaching the same callback again from inside itself does nothing.
    s.*member = nullptr;
    bool ok = Call(s, fn, name);
    // Put back only if the tween still lives and the callback did not install a successor. The
    // generation is compared, not the whole token, so a callback that restarts its own tween is
    // kept for the next run.
    if (s.generation == token.generation && !(s.*member)) s.*member = std::move(fn);
    if (!ok) {
        if (s.generation == token.generation) Kill(index, true);
        return false;
    }
    return Same(index, token);
}

// The token comes from the caller, taken when the sequence's step began, so a kill or restart
// since then ends the step.
bool TweenEngine::InvokeItem(uint32_t index, Token token, size_t item) {
    TweenSlot& s = _slots[index];
    // Items cannot be added once the sequence runs, so the vector does not move. An empty
    // callback is the one running further up the stack (a callback never is empty otherwise).
    if (!s.items[item].callback) return Same(index, token);
    std::function<void()> fn = std::move(s.items[item].callback);
    s.items[item].callback = nullptr;
    bool ok = Call(s, fn, "a sequence callback");
    // After a kill the item list no longer belongs to this run, so the callback is then simply
    // dropped.
    if (s.generation == token.generation) s.items[item].callback = std::move(fn);
    if (!ok) {
        if (s.generation == token.generation) Kill(index, true);
        return false;
    }
    return Same(index, token);
}

// The step may have killed the tween before it threw, so the error is logged in any case but the
// kill is made only if the generation still matches.
void TweenEngine::Fail(uint32_t index, uint32_t generation, std::string_view what, std::string_view error) {
    TweenSlot& s = _slots[index];
    Log::ErrorF("TweenManager: {0} of {1} threw: {2}; the tween ends here", what, Describe(s), error);
    if (s.alive && s.generation == generation) Kill(index, true);
}

// Runs a step that may throw from a target's getter or setter. For a sequence the index is the
// sequence's own, so one child whose target throws ends the whole sequence, children included.
template <class Fn>
void TweenEngine::Guarded(uint32_t index, std::string_view what, Fn&& step) {
    // Taken before the step, so that Fail cannot kill a different tween that has the slot by the
    // time the error is caught.
    uint32_t generation = _slots[index].generation;
    try {
        step();
    } catch (const std::exception& e) {
        Fail(index, generation, what, e.what());
    } catch (...) {
        Fail(index, generation, what, "an unknown exception");
    }
}

void TweenEngine::RunControl(uint32_t index, Control control) {
    Busy busy(*this);
    TweenSlot& s = _slots[index];
    if (!s.lifetime.pIsAlive()) {
        Kill(index, false);  // its scope is gone, and maybe its target: nothing may run
        return;
    }
    Guarded(index, "a control call", [&] {
        switch (control) {
            case Control::Restart: Restart(index); return;
            case Control::Kill: Kill(index, true); return;
            case Control::KillCompleting: KillCompleting(index); return;
            case Control::Complete: Complete(index); return;
        }
    });
}

// ---- stepping ----------------------------------------------------------------------

void TweenEngine::Update(double scaled, double unscaled) {
    // A nested call would step tweens a second time in the frame and re-enter sequences whose pass
    // is half driven.
    if (_updating) {
        Log::Error("TweenManager.Update: called from inside a tween callback; ignored");
        return;
    }
    Busy busy(*this);
    // Cleared by the destructor, so the flag does not stay set and block later updates if
    // something throws out of the loop.
    struct Updating {
        bool& flag;
        explicit Updating(bool& f) : flag(f) { flag = true; }
        ~Updating() { flag = false; }
    } updating(_updating);
    // Tweens created by callbacks during this update land past count and wait for the next one.
    size_t count = _order.size();
    // Walks by index because a callback that creates a tween appends to _order and may move its
    // storage. Nothing may be erased from _order before the loop ends, or count would run past the
    // end.
    for (size_t i = 0; i < count; ++i) {
        uint32_t index = _order[i];
        TweenSlot& s = _slots[index];
        // Dead slots and newly adopted children can still be listed here until Reclaim removes
        // them.
        if (!s.alive || s.parent != NO_SLOT) continue;
        // Tested before paused and complete, so a resting tween is dropped too once its scope has
        // ended.
        if (!s.lifetime.pIsAlive()) {
            Kill(index, false);
            continue;
        }
        if (s.paused || s.complete) continue;
        double dt = s.timeBase == TimeBase::Real ? unscaled : scaled;
        // Callbacks catch their own errors; this catches a target's getter or setter.
        Guarded(index, "a step", [&] {
            if (s.property == TweenProperty::Sequence)
                AdvanceSequence(index, s.elapsed + dt, false);
            else
                AdvanceTween(index, s.elapsed + dt);
        });
    }
}

// elapsed is the new total with the delay in it, not a step. With delay 0.3 and one loop of 0.5, a
// total of 0.2 only waits, without OnUpdate; 0.8 shows the end, then calls OnUpdate and OnComplete
// in that order.
void TweenEngine::AdvanceTween(uint32_t index, double elapsed) {
    TweenSlot& s = _slots[index];
    s.elapsed = elapsed;
    if (elapsed - s.delay < -EPS) return;  // still waiting
    Presented r = Present(s, elapsed);
    // r describes the run before the callback. If OnUpdate restarted the tween, finishing on the
    // old result would end the new run at once.
    if (!Invoke(index, &TweenSlot::onUpdate, "OnUpdate")) return;
    if (r.finished) Finish(index);
}

void TweenEngine::Finish(uint32_t index) {
    TweenSlot& s = _slots[index];
    // Set before OnComplete, so a Complete call from inside the callback returns at once. The
    // token is taken after the epoch moves, so it stands for the completed run.
    s.complete = true;
    ++s.epoch;
    Token token = TokenOf(s);
    if (!Invoke(index, &TweenSlot::onComplete, "OnComplete")) return;
    // Still the same completed run (the callback did not restart or kill it).
    if (Same(index, token) && s.complete && s.autoKill) Kill(index, true);
}

void TweenEngine::AdvanceSequence(uint32_t index, double elapsed, bool finish) {
    // A sequence never jumps over a pass: passes left behind are driven to their end one at a
    // time, so their callbacks fire even when one step spans several loops. finish is the jump
    // made by Complete and skips the delay as well.
    TweenSlot& s = _slots[index];
    Token token = TokenOf(s);
    double t = elapsed - s.delay;
    if (!finish && t < -EPS) {
        s.elapsed = elapsed;
        return;
    }
    if (!s.started) {
        s.started = true;
        // Such a sequence would never reach an end, since Locate does not report endless loops as
        // finished. With one loop it finishes on this step.
        if (s.loops == INFINITE_LOOPS && s.duration <= EPS) {
            Log::ErrorF("Sequence: {0} loops endlessly but is empty or zero long; playing it once",
                        Describe(s));
            s.loops = 1;
        }
        s.pass = 0;
        BeginPass(index);
    }
    int64_t targetPass;
    double fraction;
    bool finished;
    if (finish) {
        // An endless sequence ends with the pass it is in, a finite one with its last. With delay
        // 0.5, duration 2 and pass 2, elapsed becomes 0.5 + 2 * 3 = 6.5.
        targetPass = s.loops == INFINITE_LOOPS ? s.pass : s.loops - 1;
        fraction = 1.0;
        finished = true;
        s.elapsed = s.delay + s.duration * static_cast<double>(targetPass + 1);
    } else {
        s.elapsed = elapsed;
        LoopPoint p = Locate(t, s.duration, s.loops);
        targetPass = p.loop;
        fraction = p.fraction;
        finished = p.finished;
    }
    // With duration 1, pass 0 and t = 2.25, passes 0 and 1 are driven to 1.0 here and pass 2 to
    // 0.25 below. A false from DrivePass means the sequence was killed or restarted, so its state
    // must not be touched further.
    while (s.pass < targetPass) {
        if (!DrivePass(index, token, 1.0)) return;
        ++s.pass;
        BeginPass(index);
    }
    if (!DrivePass(index, token, fraction)) return;
    s.completedLoops = finished ? s.loops : static_cast<int>(std::min<int64_t>(s.pass, INT32_MAX));
    if (!Invoke(index, &TweenSlot::onUpdate, "OnUpdate")) return;
    if (finished) Finish(index);
}

// Puts every started child back on its start value. Children that never started have not written
// to their target and are left alone. started stays true, so the captured start and end values are
// used again.
void TweenEngine::RewindChildren(uint32_t index) {
    TweenSlot& s = _slots[index];
    // Latest first, so where two children drive one property the earliest start wins.
    for (size_t i = s.items.size(); i-- > 0;) {
        TweenSlot* child = LiveChild(s.items[i]);
        if (child && child->started) {
            Present(*child, 0);
            child->elapsed = 0;
            child->complete = false;
        }
    }
}

// Readies the items for s.pass. A backward pass starts at the far end of the timeline, so its
// items begin as Done and are taken back to Waiting. Only Restart loops rewind; a forward Yoyo
// pass carries on from where the backward one left the targets.
void TweenEngine::BeginPass(uint32_t index) {
    TweenSlot& s = _slots[index];
    bool backward = s.loopType == LoopType::Yoyo && (s.pass & 1) != 0;
    if (!backward && s.pass > 0 && s.loopType == LoopType::Restart) RewindChildren(index);
    for (SequenceItem& item : s.items) item.state = backward ? ItemState::Done : ItemState::Waiting;
}

// nullptr stands for a callback item and for a child that has been killed; callers that must tell
// them apart test item.slot first.
TweenSlot* TweenEngine::LiveChild(SequenceItem& item) {
    if (item.slot == NO_SLOT) return nullptr;
    return Find(item.slot, item.generation);
}

// The sequence's ease bends the time of the whole pass, and the children then apply their own
// eases on top. Linear skips Evaluate and so keeps double precision.
bool TweenEngine::DrivePass(uint32_t index, Token token, double fraction) {
    TweenSlot& s = _slots[index];
    double length = s.duration;
    double warped = s.ease == Ease::Linear ? fraction * length
                                           : length * Evaluate(s.ease, static_cast<float>(fraction));
    bool backward = s.loopType == LoopType::Yoyo && (s.pass & 1) != 0;
    size_t n = s.items.size();
    if (!backward) {
        for (size_t i = 0; i < n; ++i)
            if (!DriveForward(index, token, i, warped)) return false;
    } else {
        // A backward pass counts down: with length 2 and a warped time of 0.5, the items are
        // driven at 1.5. They are visited last to first, the reverse of the forward order.
        double time = length - warped;
        for (size_t i = n; i-- > 0;)
            if (!DriveBackward(index, token, i, time)) return false;
    }
    return true;
}

// Returns false only when the sequence itself was killed or restarted. A child that ends or dies
// does not stop its siblings.
bool TweenEngine::DriveForward(uint32_t index, Token token, size_t i, double time) {
    SequenceItem& item = _slots[index].items[i];
    // Done lasts for the rest of the pass, so an overshooting ease that brings the time back does
    // not fire a callback again or reopen a finished child.
    if (item.state == ItemState::Done || time < item.start - EPS) return true;
    if (item.slot == NO_SLOT) {
        item.state = ItemState::Done;
        return InvokeItem(index, token, i);
    }
    TweenSlot* child = LiveChild(item);
    if (!child) {
        item.state = ItemState::Done;
        return true;
    }
    if (!child->lifetime.pIsAlive()) {
        item.state = ItemState::Done;
        Kill(item.slot, false);
        return true;
    }
    // Clamping to the span makes a large step still land on the child's end. A child starting at 1
    // with span 0.5, driven at 1.7, gets local 0.5 and finishes.
    double local = std::clamp(time - item.start, 0.0, Span(*child));
    child->elapsed = local;
    item.state = ItemState::Running;
    Presented r = Present(*child, local);
    // The child is still inside its own delay: nothing was shown, so no OnUpdate.
    if (!r.applied) return true;
    uint32_t childIndex = item.slot;
    // The child's callback may have ended the child alone. The sequence then goes on with its next
    // item, hence the check on the sequence's token.
    if (!Invoke(childIndex, &TweenSlot::onUpdate, "OnUpdate")) return Same(index, token);
    if (!Same(index, token)) return false;
    // Finish is not used here because it would apply auto-kill. The child has to outlive its end,
    // as later loops and Restart present it again.
    if (r.finished) {
        item.state = ItemState::Done;
        child->complete = true;
        Invoke(childIndex, &TweenSlot::onComplete, "OnComplete");
    }
    return Same(index, token);
}

// Mirror of DriveForward: Done means not reached yet on the way back, Waiting means already
// passed. OnComplete is not called in this direction.
bool TweenEngine::DriveBackward(uint32_t index, Token token, size_t i, double time) {
    SequenceItem& item = _slots[index].items[i];
    if (item.state == ItemState::Waiting) return true;
    if (item.slot == NO_SLOT) {
        if (time > item.start + EPS) return true;
        item.state = ItemState::Waiting;
        return InvokeItem(index, token, i);
    }
    TweenSlot* child = LiveChild(item);
    if (!child) {
        item.state = ItemState::Waiting;
        return true;
    }
    if (!child->lifetime.pIsAlive()) {
        item.state = ItemState::Waiting;
        Kill(item.slot, false);
        return true;
    }
    // Nothing to undo for a child that never started, and nothing to show while the time is still
    // past the child's end.
    if (!child->started || time > item.start + Span(*child) + EPS) return true;
    // For a child starting at 1, time 1.2 gives local 0.2; time 0.8 gives 0, which shows the start
    // value once and marks the item Waiting, so it is not driven again in this pass.
    double local = std::max(time - item.start, 0.0);
    child->elapsed = local;
    child->complete = false;
    item.state = local <= EPS ? ItemState::Waiting : ItemState::Running;
    Present(*child, local);
    Invoke(item.slot, &TweenSlot::onUpdate, "OnUpdate");
    return Same(index, token);
}

// ---- control -----------------------------------------------------------------------

void TweenEngine::Kill(uint32_t index, bool notify) {
    TweenSlot& s = _slots[index];
    if (!s.alive) return;
    // Marked dead before any callback runs, so handles are stale at once and a second Kill from
    // inside OnKill returns above. The contents stay in place until Reclaim, since callers further
    // up may still hold a reference to the slot.
    s.alive = false;
    ++s.generation;
    ++s.epoch;
    --_alive;
    _pendingFree.push_back(index);
    // Children go with their sequence, because Update does not step them on their own. Their
    // OnKill runs before the sequence's.
    for (size_t i = 0; i < s.items.size(); ++i) {
        SequenceItem& item = s.items[i];
        if (item.slot != NO_SLOT && Find(item.slot, item.generation)) Kill(item.slot, notify);
    }
    // Never once its lifetime has ended: the scope's objects the callback would touch are gone.
    if (notify && s.onKill && s.lifetime.pIsAlive()) {
        std::function<void()> fn = std::move(s.onKill);
        s.onKill = nullptr;
        Call(s, fn, "OnKill");
    }
}

// Moving the epoch tells a step already under way on this slot, when called from one of its
// callbacks, to stop. A plain tween that has not begun is captured first, so that a relative end
// is resolved before it is applied.
void TweenEngine::Complete(uint32_t index) {
    TweenSlot& s = _slots[index];
    if (s.complete) return;
    ++s.epoch;
    if (s.property == TweenProperty::Sequence) {
        AdvanceSequence(index, s.elapsed, true);
        return;
    }
    if (!s.started) Capture(s);
    int64_t loop = s.loops - 1;
    // An endless tween stops at the end of its current loop: duration 0.5 and 1.2 seconds played
    // is loop 2, so elapsed becomes 1.5 after the delay, with 3 loops completed.
    if (s.loops == INFINITE_LOOPS) {
        double t = std::max(0.0, s.elapsed - s.delay);
        loop = s.duration > EPS ? static_cast<int64_t>(std::floor(t / s.duration)) : 0;
    }
    s.elapsed = s.delay + s.duration * static_cast<double>(loop + 1);
    s.completedLoops = s.loops == INFINITE_LOOPS ? static_cast<int>(std::min<int64_t>(loop + 1, INT32_MAX))
                                                 : s.loops;
    // A Yoyo tween whose last loop runs backward rests on its start value: with 2 loops, loop is 1
    // and 0 is applied. The ease is bypassed, so the value is exact.
    bool backward = s.loopType == LoopType::Yoyo && (loop & 1) != 0;
    Apply(s, backward ? 0.0f : 1.0f);
    if (!Invoke(index, &TweenSlot::onUpdate, "OnUpdate")) return;
    Finish(index);
}

void TweenEngine::KillCompleting(uint32_t index) {
    TweenSlot& s = _slots[index];
    Token token = TokenOf(s);
    if (s.parent != NO_SLOT) {
        // A child completes on its own: it jumps to its end, then leaves the sequence.
        Present(s, Span(s));
        s.complete = true;
        if (!Invoke(index, &TweenSlot::onComplete, "OnComplete")) return;
    } else if (!s.complete) {
        Complete(index);
        // Only the generation is compared, since Complete moves the epoch itself. Auto-kill has
        // often removed the tween by now; if it is kept, or OnComplete restarted it, the Kill
        // below still ends it.
        if (s.generation != token.generation) return;
    }
    Kill(index, true);
}

// A tween that has not started leaves its target untouched. A started plain tween keeps started,
// so its captured values serve again and a relative end is not added twice.
void TweenEngine::Restart(uint32_t index) {
    TweenSlot& s = _slots[index];
    ++s.epoch;
    if (s.started) {
        if (s.property == TweenProperty::Sequence) {
            RewindChildren(index);
            s.started = false;  // the first pass begins again
        } else {
            Present(s, 0);
        }
    }
    // elapsed includes the delay, so zero makes the delay run again.
    s.elapsed = 0;
    s.complete = false;
    s.paused = false;
    s.completedLoops = 0;
    s.pass = 0;
}

// Every refusal comes before the first change to the child, so a rejected tween carries on by
// itself. The manager is compared first because an index and generation mean nothing in another
// manager's pool.
bool TweenEngine::Adopt(uint32_t sequence, const TweenManager* childManager, uint32_t childIndex,
                        uint32_t childGeneration, std::string_view what) {
    TweenSlot& seq = _slots[sequence];
    if (childManager != _owner) {
        Log::ErrorF("Sequence.{0}: the tween belongs to another TweenManager (or is empty); not added to {1}",
                    what, Describe(seq));
        return false;
    }
    TweenSlot* child = Find(childIndex, childGeneration);
    if (!child) {
        Log::ErrorF("Sequence.{0}: the tween is no longer alive; not added to {1}", what, Describe(seq));
        return false;
    }
    if (child->property == TweenProperty::Sequence) {
        Log::ErrorF("Sequence.{0}: sequences inside sequences are not supported; {1} not added to {2}", what,
                    Describe(*child), Describe(seq));
        return false;
    }
    if (child->parent != NO_SLOT) {
        Log::ErrorF("Sequence.{0}: {1} already belongs to a sequence; not added to {2}", what,
                    Describe(*child), Describe(seq));
        return false;
    }
    // Once it has run, its start is captured and its target moved, which no longer fits a place on
    // a timeline that has not begun.
    if (child->started || child->elapsed > 0 || child->complete) {
        Log::ErrorF("Sequence.{0}: {1} already runs on its own; not added to {2}", what, Describe(*child),
                    Describe(seq));
        return false;
    }
    if (child->loops == INFINITE_LOOPS) {
        Log::ErrorF("Sequence.{0}: {1} loops endlessly, which a sequence cannot place; it plays once", what,
                    Describe(*child));
        child->loops = 1;
    }
    // From here Update skips the child and the sequence drives it. The dirty flag has Reclaim take
    // it out of _order.
    child->parent = sequence;
    child->paused = false;
    _orderDirty = true;
    return true;
}

size_t TweenEngine::KillWhere(const std::function<bool(const TweenSlot&)>& match, bool complete,
                              bool topLevelOnly) {
    Busy busy(*this);
    // Matches are collected first and killed afterwards, because callbacks can create and kill
    // tweens. Ones created meanwhile are not in the list and survive, and the stored generation
    // rules out a slot that has changed hands.
    std::vector<std::pair<uint32_t, uint32_t>> found;
    for (uint32_t i = 0; i < _slots.size(); ++i) {
        const TweenSlot& s = _slots[i];
        if (!s.alive || (topLevelOnly && s.parent != NO_SLOT)) continue;
        if (match(s)) found.emplace_back(i, s.generation);
    }
    size_t killed = 0;
    for (auto [index, generation] : found) {
        if (!Find(index, generation)) continue;  // went with its sequence, or a callback killed it
        if (!_slots[index].lifetime.pIsAlive())
            Kill(index, false);  // its scope ended: dropped untouched, whatever was asked
        else if (complete)
            Guarded(index, "KillById/KillAll", [&] { KillCompleting(index); });
        else
            Kill(index, true);
        ++killed;
    }
    return killed;
}

void TweenEngine::Reclaim() {
    // An adoption alone also needs a round, as the child has to leave _order though no slot is
    // freed.
    if (_pendingFree.empty() && !_orderDirty) return;
    ++_depth;
    // Destroying a slot's captures can kill further tweens, which queue up in _pendingFree; the
    // loop repeats until no work is left.
    while (!_pendingFree.empty() || _orderDirty) {
        // The two lists trade their storage, so killing and reclaiming allocate nothing once warm.
        std::vector<uint32_t> batch = std::move(_reclaimSpare);
        batch.clear();
        batch.swap(_pendingFree);
        // Out of the order first: a slot may be reused as soon as it is on the free list.
        std::erase_if(_order, [this](uint32_t i) { return !_slots[i].alive || _slots[i].parent != NO_SLOT; });
        _orderDirty = false;
        for (uint32_t index : batch) {
            // The old contents are destroyed after the slot is reset and free: a
            // destroyed capture may call back into the manager.
            TweenSlot old = std::move(_slots[index]);
            _slots[index] = TweenSlot{};
            // The generation has to survive the reset. Starting over from the default would let an
            // old handle match a later tween in this slot.
            _slots[index].generation = old.generation;
            _free.push_back(index);
            // A sequence's item list keeps its storage for the slot's next sequence (unless a
            // destroyed capture already took the slot again).
            old.items.clear();
            TweenSlot& now = _slots[index];
            if (!now.alive && now.items.capacity() == 0) now.items = std::move(old.items);
        }
        _reclaimSpare = std::move(batch);
    }
    --_depth;
}

}  // namespace Tolva::Platform::Detail
