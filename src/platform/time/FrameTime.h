#pragma once
// Frame time as the game reads it. The frame loop is the only writer.
//
//  pDeltaTime            scaled seconds of this frame (0 while paused by time scale 0)
//  pUnscaledDeltaTime    real seconds of this frame (virtual seconds on the headless clock)
//  pTime / pUnscaledTime seconds since start-up, scaled / unscaled, at the start of this frame
//  pRealtimeSinceStartup real seconds since start-up, unaffected by the time scale; on the
//                        headless clock it is virtual time, so "wait 4 real seconds" works in tests
//  pTimeSinceSceneLoad   scaled seconds since the current scene was loaded
//  pFrameCount           frames begun since start-up (the first frame is 1)
#include <cstdint>

namespace Tolva::Platform {

// Which clock a wait or a tween runs on.
enum class TimeBase : uint8_t {
    Scaled,  // frame time times the time scale
    Real,    // real time, ignores the time scale
};

class FrameTime {
public:
    static constexpr double DEFAULT_FIXED_DELTA_TIME = 0.02;
    static constexpr double MAXIMUM_DELTA_TIME = 1.0 / 3.0;

    int64_t pFrameCount() const { return _frameCount; }
    double pDeltaTime() const { return _deltaTime; }
    double pUnscaledDeltaTime() const { return _unscaledDeltaTime; }
    double pTime() const { return _time; }
    double pUnscaledTime() const { return _unscaledTime; }
    double pRealtimeSinceStartup() const { return _realtime; }
    double pTimeSinceSceneLoad() const { return _time - _sceneLoadTime; }
    double pTimeScale() const { return _timeScale; }
    double pFixedDeltaTime() const { return _fixedDeltaTime; }
    double pFixedTime() const { return _fixedTime; }

    // Seconds on the given clock since start-up; used by waits and tweens.
    double Now(TimeBase base) const { return base == TimeBase::Scaled ? _time : _realtime; }

    void SetTimeScale(double scale) { _timeScale = scale < 0 ? 0 : scale; }
    void SetFixedDeltaTime(double dt) { _fixedDeltaTime = dt > 0 ? dt : DEFAULT_FIXED_DELTA_TIME; }

    // ---- frame loop only ----
    // Starts a frame that lasted unscaledDelta seconds; realNow is the real clock reading.
    void BeginFrame(double unscaledDelta, double realNow) {
        if (unscaledDelta < 0) unscaledDelta = 0;
        if (unscaledDelta > MAXIMUM_DELTA_TIME) unscaledDelta = MAXIMUM_DELTA_TIME;
        ++_frameCount;
        _unscaledDeltaTime = unscaledDelta;
        _deltaTime = unscaledDelta * _timeScale;
        _time += _deltaTime;
        _unscaledTime += unscaledDelta;
        _realtime = realNow;
    }
    void AdvanceFixed() { _fixedTime += _fixedDeltaTime; }
    void MarkSceneLoaded() { _sceneLoadTime = _time; }

private:
    int64_t _frameCount = 0;
    double _deltaTime = 0, _unscaledDeltaTime = 0;
    double _time = 0, _unscaledTime = 0, _realtime = 0;
    double _sceneLoadTime = 0;
    double _timeScale = 1;
    double _fixedDeltaTime = DEFAULT_FIXED_DELTA_TIME;
    double _fixedTime = 0;
};

}  // namespace Tolva::Platform
