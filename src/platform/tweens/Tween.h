#pragma once
// Tween and Sequence handles.
//
// A handle is a small value (manager, slot, generation). It never owns the
// tween: the manager does. Once the tween is killed, or completes and is
// auto-killed, the slot's generation moves on and every old handle turns stale;
// a stale or default-constructed handle answers "done" and ignores control
// calls, so code may keep handles around without checking. Handles must not
// outlive their TweenManager.
//
// Setters return the handle by value, so chains like
//     manager.MoveTo(ball, to, 0.4f).SetEase(Ease::OutBack).OnComplete(fn);
// never leave a dangling reference behind.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/time/FrameTime.h"
#include "platform/math/Vector.h"
#include "platform/tweens/Ease.h"

namespace Tolva::Platform {

class TweenManager;
namespace Detail {
struct TweenSlot;
class TweenEngine;
}  // namespace Detail

enum class LoopType {
    Restart,  // every loop replays from the start value
    Yoyo,     // loops alternate forwards and backwards; each direction is one loop
};

// TimeBase (Scaled: the scaled delta, stops while the time scale is 0; Real: the unscaled
// delta) is shared with the task waits and lives in platform/time/FrameTime.h.

inline constexpr int INFINITE_LOOPS = -1;

class Tween {
public:
    Tween() = default;

    // ---- set-up (before or while it runs) ----
    Tween SetEase(Ease ease);  // default OutQuad for tweens, Linear for sequences
    Tween SetId(std::string id);
    Tween SetLoops(int count, LoopType type = LoopType::Restart);  // count >= 1, or INFINITE_LOOPS
    Tween SetDelay(float seconds);                                  // before it first starts only
    Tween SetTimeBase(TimeBase base);
    Tween SetAutoKill(bool autoKill);  // false keeps a completed tween for Restart
    // The end value becomes an offset from the start value (before it starts only).
    Tween SetRelative();
    // Fixes the start value instead of reading the target when the tween starts
    // (before it starts only). float fits scalar properties and uniform scale,
    // Vec2 anchored moves, Vec3 moves and scale.
    Tween From(float value);
    Tween From(Vec2 value);
    Tween From(Vec3 value);
    Tween OnComplete(std::function<void()> fn);
    Tween OnUpdate(std::function<void()> fn);  // after every applied step
    // When removed for any reason but an ended lifetime: once the lifetime it was made under has
    // ended (its scope and the objects it owned are gone), no callback of the tween ever runs.
    Tween OnKill(std::function<void()> fn);

    // ---- control ----
    void Pause();
    void Play();
    // Back to the beginning (the target is put back on the start value) and plays
    // again, delay included.
    void Restart();
    // Stops. complete = false leaves the target where it is and skips OnComplete;
    // true completes first.
    void Kill(bool complete = false);
    // Jumps to the end and calls OnComplete. An endless tween finishes its current loop.
    void Complete();

    // ---- queries ----
    bool pIsAlive() const;     // exists: not killed, not auto-killed after completing
    bool pIsPlaying() const;   // alive, not paused, not complete
    bool pIsComplete() const;  // completed and still kept (auto-kill off)
    bool pIsDone() const;      // completed, killed, or the handle is stale: what an await polls
    bool pIsPaused() const;
    float pElapsed() const;    // time played after the delay, across loops
    float pDuration() const;   // one loop
    int pCompletedLoops() const;
    const std::string& pId() const;

    bool operator==(const Tween&) const = default;

protected:
    friend class TweenManager;
    friend class Sequence;
    Tween(TweenManager* manager, uint32_t index, uint32_t generation)
        : _manager(manager), _index(index), _generation(generation) {}
    Detail::TweenEngine* Engine() const;
    Detail::TweenSlot* Slot() const;                         // nullptr when the handle is stale
    Detail::TweenSlot* SlotOrWarn(std::string_view what) const;  // same, logged

    TweenManager* _manager = nullptr;
    uint32_t _index = 0;
    uint32_t _generation = 0;
};

// A timeline of tweens and callbacks. Items are placed while it is built, before
// its first update; a tween placed in a sequence stops updating on its own and is
// driven by the sequence's time. Callbacks fire once per pass when the sequence
// time reaches them (in a backward Yoyo pass: when it comes back past them).
class Sequence : public Tween {
public:
    Sequence() = default;

    Sequence Append(Tween tween);                      // after everything so far
    Sequence Join(Tween tween);                        // with the last appended or inserted tween
    Sequence Insert(float atTime, Tween tween);        // at a fixed time
    Sequence AppendInterval(float seconds);            // a pause at the end
    Sequence PrependInterval(float seconds);           // shifts everything later
    Sequence AppendCallback(std::function<void()> fn);
    Sequence InsertCallback(float atTime, std::function<void()> fn);

    Sequence SetEase(Ease ease) { return Wrap(Tween::SetEase(ease)); }
    Sequence SetId(std::string id) { return Wrap(Tween::SetId(std::move(id))); }
    Sequence SetLoops(int count, LoopType type = LoopType::Restart) { return Wrap(Tween::SetLoops(count, type)); }
    Sequence SetDelay(float seconds) { return Wrap(Tween::SetDelay(seconds)); }
    Sequence SetTimeBase(TimeBase base) { return Wrap(Tween::SetTimeBase(base)); }
    Sequence SetAutoKill(bool autoKill) { return Wrap(Tween::SetAutoKill(autoKill)); }
    Sequence OnComplete(std::function<void()> fn) { return Wrap(Tween::OnComplete(std::move(fn))); }
    Sequence OnUpdate(std::function<void()> fn) { return Wrap(Tween::OnUpdate(std::move(fn))); }
    Sequence OnKill(std::function<void()> fn) { return Wrap(Tween::OnKill(std::move(fn))); }

private:
    friend class TweenManager;
    Sequence(TweenManager* manager, uint32_t index, uint32_t generation) : Tween(manager, index, generation) {}
    Sequence Wrap(const Tween&) const { return *this; }
};

}  // namespace Tolva::Platform
