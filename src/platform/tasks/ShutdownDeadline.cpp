/*
 * Fixes one end time on the first call, then answers each query by subtracting the clock's current
 * reading.
 */
#include "platform/tasks/ShutdownDeadline.h"

#include <algorithm>
#include <chrono>

namespace Tolva::Platform {

ShutdownDeadline::ShutdownDeadline(double limitSeconds, std::function<double()> steadySeconds)
    : _limit(std::max(0.0, limitSeconds)), _now(std::move(steadySeconds)) {
    if (!_now) {
        _now = [] {
            using namespace std::chrono;
            return duration<double>(steady_clock::now().time_since_epoch()).count();
        };
    }
}

void ShutdownDeadline::Begin() {
    if (!_end) _end = _now() + _limit;
}

double ShutdownDeadline::SecondsLeft() {
    Begin();
    // Limit 2 begun at 10: asking at 11.5 gives 0.5, at 13 gives 0, not -1.
    return std::max(0.0, *_end - _now());
}

}  // namespace Tolva::Platform
