#pragma once
// A headless frame loop on the virtual clock for tests: frames are stepped, never slept.
#include <gtest/gtest.h>

#include "platform/app/FrameLoop.h"
#include "platform/tasks/Task.h"

namespace Tolva::Platform::Testing {

class LoopFixture : public ::testing::Test {
protected:
    FrameTime time;
    VirtualClock clock{1.0 / 60.0};
    Scheduler scheduler{time};
    ScopedScheduler current{scheduler};
    FrameLoop loop{time, scheduler, clock};

    void Frames(int64_t n) { loop.RunFrames(n); }
};

}  // namespace Tolva::Platform::Testing
