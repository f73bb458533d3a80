/*
 * Implements the tween handle: a manager, a slot index and a generation, looked up anew on each
 * call because the tween may have ended since the last one. Set-up calls check their argument,
 * write it to the slot and return the handle for chaining; a refused call logs and leaves the slot
 * as it was. Pause and Play flip a flag in the slot, while Restart, Kill and Complete go to the
 * engine through RunControl. Queries read the slot and have a fixed answer for a dead handle.
 */
#include "platform/tweens/Tween.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/tweens/TweenEngine.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Platform {

using Detail::NO_SLOT;
using Detail::TweenEngine;
using Detail::TweenProperty;
using Detail::TweenSlot;

namespace {

// Properties whose value is one number, which From(float) keeps in the x component. A new
// single-number property must be listed here, or From(float) refuses it.
bool IsScalar(TweenProperty p) {
    switch (p) {
        case TweenProperty::PositionX:
        case TweenProperty::PositionY:
        case TweenProperty::LocalPositionY:
        case TweenProperty::RotationZ:
        case TweenProperty::Alpha:
        case TweenProperty::Fill:
        case TweenProperty::AnchoredX:
        case TweenProperty::AnchoredY:
        case TweenProperty::Float: return true;
        default: return false;
    }
}

bool IsVector3(TweenProperty p) {
    return p == TweenProperty::Position || p == TweenProperty::LocalPosition || p == TweenProperty::Scale;
}

}  // namespace

// Null for a handle without a manager. The methods here use the result only after Slot() has found
// a slot, which proves there is a manager.
Detail::TweenEngine* Tween::Engine() const { return _manager ? _manager->_engine.get() : nullptr; }

// Null both for a handle that was never tied to a manager and for one whose index and generation
// no longer find a live tween.
TweenSlot* Tween::Slot() const { return _manager ? Engine()->Find(_index, _generation) : nullptr; }

// Set-up calls on a dead handle are logged (the caller expects them to matter);
// control calls and queries stay quiet, since killing or polling a finished
// tween is normal.
TweenSlot* Tween::SlotOrWarn(std::string_view what) const {
    TweenSlot* s = Slot();
    if (!s) Log::WarningF("Tween.{0}: the tween is no longer alive (completed, killed or never made); ignored", what);
    return s;
}

namespace {

// A tween inside a sequence follows the sequence's clock; set-up that moves it
// in time must happen before it is placed.
bool RejectNested(const TweenSlot& s, std::string_view what) {
    // Callers return at once on true. Kill, SetEase and the callback setters don't ask, so they
    // also work on a tween inside a sequence.
    if (s.parent == NO_SLOT) return false;
    Log::ErrorF("Tween.{0}: {1} belongs to a sequence; set it up before adding it, or control the sequence",
                what, TweenEngine::Describe(s));
    return true;
}

bool RejectStarted(const TweenSlot& s, std::string_view what) {
    if (!s.started) return false;
    Log::ErrorF("Tween.{0}: {1} has already started; it applies only before the start", what,
                TweenEngine::Describe(s));
    return true;
}

}  // namespace

// Has no check for a started or nested tween, so the curve can be changed while the tween runs.
Tween Tween::SetEase(Ease ease) {
    TweenSlot* s = SlotOrWarn("SetEase");
    if (!s) return *this;
    if (!IsKnownEase(ease)) {
        Log::ErrorF("Tween.SetEase: ease value {0} is not a known ease; {1} keeps {2}", static_cast<int>(ease),
                    TweenEngine::Describe(*s), ToText(s->ease));
        return *this;
    }
    s->ease = ease;
    return *this;
}

Tween Tween::SetId(std::string id) {
    TweenSlot* s = SlotOrWarn("SetId");
    if (!s) return *this;
    s->id = std::move(id);
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) {
    TweenSlot* s = SlotOrWarn("SetLoops");
    if (!s) return *this;
    if (RejectNested(*s, "SetLoops")) return *this;
    // With INFINITE_LOOPS at -1, this lets through -1 and 1 upward, and refuses 0 and -2 downward.
    if (count == 0 || count < INFINITE_LOOPS) {
        Log::ErrorF("Tween.SetLoops: count {0} on {1} must be >= 1, or -1 for endless; ignored", count,
                    TweenEngine::Describe(*s));
        return *this;
    }
    if (type != LoopType::Restart && type != LoopType::Yoyo) {
        Log::ErrorF("Tween.SetLoops: loop type {0} on {1} is not Restart or Yoyo; ignored", static_cast<int>(type),
                    TweenEngine::Describe(*s));
        return *this;
    }
    // An endless loop of no length would never use up any time. Sequences are let through because
    // their duration grows as items are added, so a zero here need not be final.
    if (count == INFINITE_LOOPS && s->property != TweenProperty::Sequence &&
        s->duration <= TweenManager::TIME_EPSILON) {
        Log::ErrorF("Tween.SetLoops: {0} lasts 0 seconds and cannot loop endlessly; ignored",
                    TweenEngine::Describe(*s));
        return *this;
    }
    // Written together after all the checks, so a refused call never leaves a new count with an
    // old loop type.
    s->loops = count;
    s->loopType = type;
    return *this;
}

Tween Tween::SetDelay(float seconds) {
    TweenSlot* s = SlotOrWarn("SetDelay");
    if (!s) return *this;
    // The slot's elapsed time includes the delay, as pElapsed shows, so changing it after the
    // start would shift a tween already on its way.
    if (RejectNested(*s, "SetDelay") || RejectStarted(*s, "SetDelay")) return *this;
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::ErrorF("Tween.SetDelay: delay {0} on {1} is not a finite number of seconds >= 0; ignored", seconds,
                    TweenEngine::Describe(*s));
        return *this;
    }
    s->delay = seconds;
    return *this;
}

Tween Tween::SetTimeBase(TimeBase base) {
    TweenSlot* s = SlotOrWarn("SetTimeBase");
    if (!s) return *this;
    // An enum class can hold any number of its underlying type through a cast, so the value is
    // checked before it is stored.
    if (base != TimeBase::Scaled && base != TimeBase::Real) {
        Log::ErrorF("Tween.SetTimeBase: time base {0} on {1} is not Scaled or Real; ignored", static_cast<int>(base),
                    TweenEngine::Describe(*s));
        return *this;
    }
    s->timeBase = base;
    return *this;
}

Tween Tween::SetAutoKill(bool autoKill) {
    TweenSlot* s = SlotOrWarn("SetAutoKill");
    if (!s) return *this;
    s->autoKill = autoKill;
    return *this;
}

Tween Tween::SetRelative() {
    TweenSlot* s = SlotOrWarn("SetRelative");
    if (!s) return *this;
    if (s->property == TweenProperty::Sequence || s->property == TweenProperty::Bezier) {
        Log::ErrorF("Tween.SetRelative: {0} has no end value to make relative; ignored", TweenEngine::Describe(*s));
        return *this;
    }
    if (RejectStarted(*s, "SetRelative")) return *this;
    // Only sets a mark; the end value isn't touched here. No call in this class clears the mark
    // again.
    s->relative = true;
    return *this;
}

Tween Tween::From(float value) {
    TweenSlot* s = SlotOrWarn("From");
    if (!s) return *this;
    if (RejectStarted(*s, "From")) return *this;
    if (!std::isfinite(value)) {
        Log::ErrorF("Tween.From: start value {0} on {1} is not finite; ignored", value, TweenEngine::Describe(*s));
        return *this;
    }
    // A scalar uses x alone, while Scale takes the number on all three axes: From(0.5) starts it
    // at (0.5, 0.5, 0.5). Other properties are refused before hasFrom is set, so a start value
    // given earlier stays in force.
    if (IsScalar(s->property)) {
        s->from = Vec3(value, 0);
    } else if (s->property == TweenProperty::Scale) {
        s->from = Vec3(value, value, value);
    } else {
        Log::ErrorF("Tween.From: {0} does not take a single number as its start; ignored", TweenEngine::Describe(*s));
        return *this;
    }
    s->hasFrom = true;
    return *this;
}

Tween Tween::From(Vec2 value) {
    TweenSlot* s = SlotOrWarn("From");
    if (!s) return *this;
    if (RejectStarted(*s, "From")) return *this;
    // Anchored is the one property that starts from a pair; AnchoredX and AnchoredY count as
    // scalars and use From(float).
    if (s->property != TweenProperty::Anchored) {
        Log::ErrorF("Tween.From: {0} does not take a Vec2 as its start; ignored", TweenEngine::Describe(*s));
        return *this;
    }
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) {
        Log::ErrorF("Tween.From: start value {0} on {1} is not finite; ignored", ToText(value),
                    TweenEngine::Describe(*s));
        return *this;
    }
    s->from = Vec3(value);
    s->hasFrom = true;
    return *this;
}

Tween Tween::From(Vec3 value) {
    TweenSlot* s = SlotOrWarn("From");
    if (!s) return *this;
    if (RejectStarted(*s, "From")) return *this;
    // Scale passes here as well as in From(float), so it can start uniform or with a different
    // value on each axis.
    if (!IsVector3(s->property)) {
        Log::ErrorF("Tween.From: {0} does not take a Vec3 as its start; ignored", TweenEngine::Describe(*s));
        return *this;
    }
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z)) {
        Log::ErrorF("Tween.From: start value {0} on {1} is not finite; ignored", ToText(value),
                    TweenEngine::Describe(*s));
        return *this;
    }
    s->from = value;
    s->hasFrom = true;
    return *this;
}

Tween Tween::OnComplete(std::function<void()> fn) {
    TweenSlot* s = SlotOrWarn("OnComplete");
    if (!s) return *this;
    // The slot holds one function per event: a second call replaces the first, and an empty
    // function removes it. OnUpdate and OnKill work the same way.
    s->onComplete = std::move(fn);
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> fn) {
    TweenSlot* s = SlotOrWarn("OnUpdate");
    if (!s) return *this;
    s->onUpdate = std::move(fn);
    return *this;
}

Tween Tween::OnKill(std::function<void()> fn) {
    TweenSlot* s = SlotOrWarn("OnKill");
    if (!s) return *this;
    s->onKill = std::move(fn);
    return *this;
}

// ---- control -----------------------------------------------------------------------

void Tween::Pause() {
    TweenSlot* s = Slot();
    // Pausing an already paused tween changes nothing, as this is a flag and not a count; one Play
    // undoes any number of Pauses.
    if (!s || RejectNested(*s, "Pause")) return;
    s->paused = true;
}

void Tween::Play() {
    TweenSlot* s = Slot();
    if (!s || RejectNested(*s, "Play")) return;
    s->paused = false;
}

void Tween::Restart() {
    TweenSlot* s = Slot();
    if (!s || RejectNested(*s, "Restart")) return;
    Engine()->RunControl(_index, TweenEngine::Control::Restart);
}

// Unlike the other control calls this is allowed on a tween inside a sequence. On a dead handle it
// does nothing, so killing twice is harmless.
void Tween::Kill(bool complete) {
    TweenSlot* s = Slot();
    if (!s) return;
    Engine()->RunControl(_index, complete ? TweenEngine::Control::KillCompleting : TweenEngine::Control::Kill);
}

void Tween::Complete() {
    TweenSlot* s = Slot();
    if (!s || RejectNested(*s, "Complete")) return;
    Engine()->RunControl(_index, TweenEngine::Control::Complete);
}

// ---- queries -----------------------------------------------------------------------

bool Tween::pIsAlive() const { return Slot() != nullptr; }

bool Tween::pIsPlaying() const {
    const TweenSlot* s = Slot();
    if (!s || s->complete) return false;
    // Inside a sequence the tween's own paused flag is not consulted, since Pause and Play refuse
    // nested tweens; the sequence's state decides.
    if (s->parent != NO_SLOT) {
        const TweenSlot& parent = Engine()->At(s->parent);
        return !parent.paused && !parent.complete;
    }
    return !s->paused;
}

bool Tween::pIsComplete() const {
    const TweenSlot* s = Slot();
    return s && s->complete;
}

// Differs from pIsComplete for a dead handle: this gives true, pIsComplete false. Code that waits
// for the end should poll this one, because a tween that was killed never reports itself complete.
bool Tween::pIsDone() const {
    const TweenSlot* s = Slot();
    return !s || s->complete;
}

bool Tween::pIsPaused() const {
    const TweenSlot* s = Slot();
    return s && s->paused;
}

float Tween::pElapsed() const {
    const TweenSlot* s = Slot();
    // Stays at 0 during the delay: with a delay of 1, an elapsed time of 0.4 gives 0 and 2.5 gives
    // 1.5.
    return s ? static_cast<float>(std::max(0.0, s->elapsed - s->delay)) : 0.0f;
}

float Tween::pDuration() const {
    const TweenSlot* s = Slot();
    return s ? static_cast<float>(s->duration) : 0.0f;
}

int Tween::pCompletedLoops() const {
    const TweenSlot* s = Slot();
    // The count lives in the slot, so it reads 0 once the tween is dead, however many loops it
    // ran.
    return s ? s->completedLoops : 0;
}

const std::string& Tween::pId() const {
    // Static so that the reference returned for a dead handle stays valid. For a live tween the
    // reference points into its slot, so copy the id if it must outlast the tween or a later
    // SetId.
    static const std::string none;
    const TweenSlot* s = Slot();
    return s ? s->id : none;
}


}  // namespace Tolva::Platform
