/*
 * Paces frames against the steady clock and runs each one through a fixed order of phases: input,
 * fixed updates, updates, tweens, late updates, draw and frame end. Stages and scheduler tasks
 * take turns within that order: tasks run before the stages in the fixed and normal updates, but
 * after them in the late update. An exception in a stage or task is logged and the rest of the
 * frame still runs. Quitting is noticed only between frames.
 */
#include "platform/app/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/log/Log.h"

namespace Tolva::Platform {
namespace {
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

RealClock::RealClock(int targetFrameRate) : _start(SteadySeconds()), _last(_start), _target(targetFrameRate) {}

double RealClock::NextFrame() {
    double now = SteadySeconds();
    if (const int rate = pPacedFrameRate(); rate > 0) {
        double period = 1.0 / rate;
        if (_nextDeadline <= 0 || now - _nextDeadline > period) _nextDeadline = now;  // start, or we fell behind
        // Steps from the previous deadline, not from now, so oversleeping does not add up. At 50
        // fps, waking at 1.021 for a deadline of 1.020 makes the next one 1.040 and the wait
        // 0.019.
        _nextDeadline += period;
        double wait = _nextDeadline - now;
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        now = SteadySeconds();
    }
    double dt = now - _last;
    _last = now;
    return dt;
}

double RealClock::RealNow() const { return SteadySeconds() - _start; }

FrameLoop::FrameLoop(FrameTime& time, Scheduler& scheduler, IFrameClock& clock)
    : _time(time), _scheduler(scheduler), _clock(clock) {}

void FrameLoop::AddStage(IFrameStage& stage) {
    // A second entry would run the stage twice per phase. Only the address is kept, so a stage
    // must be removed before it is destroyed.
    if (std::find(_stages.begin(), _stages.end(), &stage) == _stages.end()) _stages.push_back(&stage);
}

void FrameLoop::RemoveStage(IFrameStage& stage) {
    _stages.erase(std::remove(_stages.begin(), _stages.end(), &stage), _stages.end());
    // Nulled rather than erased, because EachStage may be indexing this list right now and erasing
    // would make it skip a stage.
    std::replace(_snapshot.begin(), _snapshot.end(), &stage, static_cast<IFrameStage*>(nullptr));
}

template <class Fn>
void FrameLoop::Guarded(const char* phase, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(Format("Frame {0}: {1}", phase, e.what()));
    } catch (...) {
        Log::Error(Format("Frame {0}: an unknown exception", phase));
    }
}

template <class Fn>
void FrameLoop::EachStage(const char* phase, Fn&& fn) {
    _snapshot = _stages;  // a stage removed mid-phase is nulled in the snapshot and skipped
    for (size_t i = 0; i < _snapshot.size(); ++i) {
        IFrameStage* stage = _snapshot[i];
        if (!stage) continue;
        Guarded(phase, [&] { fn(*stage); });
    }
}

void FrameLoop::RunFrame() {
    ScopedScheduler current(_scheduler);
    double dt = _clock.NextFrame();
    _time.BeginFrame(dt, _clock.RealNow());

    EachStage("input", [](IFrameStage& s) { s.OnInput(); });

    _fixedAccumulator += _time.pDeltaTime();
    const double fixed = _time.pFixedDeltaTime();
    int steps = 0;
    // With a fixed step of 0.02, a delta of 0.05 runs two steps and carries 0.01 over. The 1e-9
    // stops rounding from delaying a step that is due.
    while (_fixedAccumulator + 1e-9 >= fixed && steps < MAX_FIXED_STEPS) {
        _fixedAccumulator -= fixed;
        ++steps;
        _time.AdvanceFixed();
        Guarded("fixed update tasks", [this] { _scheduler.RunPoint(FramePoint::FixedUpdate); });
        EachStage("fixed update", [](IFrameStage& s) { s.OnFixedUpdate(); });
    }
    if (steps == MAX_FIXED_STEPS) _fixedAccumulator = 0;  // do not spiral after a long stall

    Guarded("update tasks", [this] { _scheduler.RunPoint(FramePoint::Update); });
    EachStage("update", [](IFrameStage& s) { s.OnUpdate(); });
    if (_tweenStep) Guarded("tweens", [this] { _tweenStep(_time.pDeltaTime(), _time.pUnscaledDeltaTime()); });

    EachStage("late update", [](IFrameStage& s) { s.OnLateUpdate(); });
    Guarded("late update tasks", [this] { _scheduler.RunPoint(FramePoint::LateUpdate); });

    EachStage("draw", [](IFrameStage& s) { s.OnDraw(); });
    EachStage("frame end", [](IFrameStage& s) { s.OnFrameEnd(); });
}

void FrameLoop::RunFrames(int64_t count) {
    for (int64_t i = 0; i < count && !_quit; ++i) RunFrame();
}

bool FrameLoop::RunUntil(const std::function<bool()>& pred, int64_t maxFrames) {
    for (int64_t i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        RunFrame();
    }
    // Asked once more so that a condition met by the last allowed frame still counts.
    return pred();
}

int64_t FrameLoop::RunUntilQuit(int64_t maxFrames, double seconds) {
    int64_t frames = 0;
    const double start = _time.pUnscaledTime();
    while (!_quit && (maxFrames <= 0 || frames < maxFrames)) {
        // Half a frame of tolerance absorbs rounding: at a steady 1/60, one second ends after 60
        // frames even if the sum is slightly under 1.
        if (seconds > 0 && frames > 0 && _time.pUnscaledTime() - start + _time.pUnscaledDeltaTime() / 2 >= seconds) break;
        RunFrame();
        ++frames;
    }
    return frames;
}

}  // namespace Tolva::Platform
