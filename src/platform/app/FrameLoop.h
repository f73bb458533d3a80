#pragma once
// The frame loop: the one place that fixes the order of a frame.
//
//   1. input        stages' OnInput (pointer state for this frame)
//   2. fixed steps  as many fixed steps as the scaled time owes (at most MAX_FIXED_STEPS):
//                   tasks waiting at FixedUpdate, then stages' OnFixedUpdate
//   3. update       tasks waiting at Update, then stages' OnUpdate (tickables), then tweens
//   4. late update  stages' OnLateUpdate (late tickables), then tasks waiting at LateUpdate
//   5. draw         stages' OnDraw (reads the scene, never changes it)
//   6. frame end    stages' OnFrameEnd (deferred scene loads happen here)
//
// Stages run in the order they were added (the project scope before the scene scope).
// An exception escaping a stage, a task pass or the tween step is logged and the frame goes on
// (the scheduler and the tweens catch their callbacks' errors themselves; this is the last net).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/tasks/Scheduler.h"
#include "platform/time/FrameTime.h"

namespace Tolva::Platform {

class IFrameStage {
public:
    virtual ~IFrameStage() = default;
    virtual void OnInput() {}
    virtual void OnFixedUpdate() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDraw() {}
    virtual void OnFrameEnd() {}
};

// Where frame durations come from.
class IFrameClock {
public:
    virtual ~IFrameClock() = default;
    // Waits for the next frame if the clock paces frames, and returns the seconds since the last one.
    virtual double NextFrame() = 0;
    // Real seconds since the clock started (virtual seconds on the virtual clock).
    virtual double RealNow() const = 0;
    // 0 or less: as fast as possible.
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
    virtual int pTargetFrameRate() const = 0;
    // Nothing on screen moves and no one touches it: a pacing clock may slow down to its idle
    // rate until told otherwise (the target frame rate itself is left as it was set).
    virtual void SetIdle(bool idle) { (void)idle; }
    virtual bool pIdle() const { return false; }
    // True when frames follow the wall clock (the window's clock). False when the clock runs as
    // fast as the CPU allows (headless, a replay): there, what another thread does must reach the
    // game at fixed frames for a run to repeat.
    virtual bool pFollowsWallTime() const { return false; }
};

// Headless: every frame lasts exactly `delta` seconds and nothing waits.
class VirtualClock final : public IFrameClock {
public:
    static constexpr double DEFAULT_DELTA = 1.0 / 60.0;
    explicit VirtualClock(double delta = DEFAULT_DELTA) : _delta(delta > 0 ? delta : DEFAULT_DELTA) {}
    double NextFrame() override {
        ++_frames;
        _now = static_cast<double>(_frames) * _delta;  // no drift from repeated adds
        return _delta;
    }
    double RealNow() const override { return _now; }
    void SetTargetFrameRate(int fps) override { _target = fps; }
    int pTargetFrameRate() const override { return _target; }
    void SetDelta(double delta) {
        if (delta > 0) _delta = delta;
    }
    double pDelta() const { return _delta; }

private:
    double _delta;
    double _now = 0;
    int64_t _frames = 0;
    int _target = 60;
};

// Wall time; sleeps to hold the target frame rate when one is set. While idle it holds at most
// IDLE_FRAME_RATE instead (an unpaced clock stays unpaced).
class RealClock final : public IFrameClock {
public:
    static constexpr int IDLE_FRAME_RATE = 30;
    explicit RealClock(int targetFrameRate = 60);
    double NextFrame() override;
    double RealNow() const override;
    void SetTargetFrameRate(int fps) override { _target = fps; }
    int pTargetFrameRate() const override { return _target; }
    void SetIdle(bool idle) override { _idle = idle; }
    bool pIdle() const override { return _idle; }
    bool pFollowsWallTime() const override { return true; }
    // The rate NextFrame paces to now.
    int pPacedFrameRate() const { return _idle && _target > IDLE_FRAME_RATE ? IDLE_FRAME_RATE : _target; }

private:
    double _start;
    double _last;
    double _nextDeadline = 0;
    int _target;
    bool _idle = false;
};

class FrameLoop {
public:
    static constexpr int MAX_FIXED_STEPS = 8;

    FrameLoop(FrameTime& time, Scheduler& scheduler, IFrameClock& clock);

    void AddStage(IFrameStage& stage);
    void RemoveStage(IFrameStage& stage);
    // Called after the stages' OnUpdate with (scaled, unscaled) delta: the tween step.
    void SetTweenStep(std::function<void(double, double)> step) { _tweenStep = std::move(step); }

    void RunFrame();
    void RunFrames(int64_t count);
    // Runs frames until pred() holds (tested before each frame) or maxFrames ran; true if it held.
    bool RunUntil(const std::function<bool()>& pred, int64_t maxFrames);
    // Runs until RequestQuit(), maxFrames (if > 0) or `seconds` of unscaled frame time (if > 0),
    // whichever comes first. Time is measured, not counted in frames, since a window's frames vary
    // in length (an unpaced one runs as fast as it draws): it stops at the frame end nearest to
    // `seconds`, judging the next frame by the last. Returns the number of frames run.
    int64_t RunUntilQuit(int64_t maxFrames = 0, double seconds = 0);
    void RequestQuit() { _quit = true; }
    bool pQuitRequested() const { return _quit; }

    const FrameTime& pTime() const { return _time; }
    IFrameClock& pClock() { return _clock; }

private:
    // Logs an exception escaping fn and goes on: one faulty stage, task pass or tween step never ends the game.
    template <class Fn>
    void Guarded(const char* phase, Fn&& fn);
    template <class Fn>
    void EachStage(const char* phase, Fn&& fn);

    FrameTime& _time;
    Scheduler& _scheduler;
    IFrameClock& _clock;
    std::vector<IFrameStage*> _stages;
    std::vector<IFrameStage*> _snapshot;
    std::function<void(double, double)> _tweenStep;
    double _fixedAccumulator = 0;
    bool _quit = false;
};

}  // namespace Tolva::Platform
