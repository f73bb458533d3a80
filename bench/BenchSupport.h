#pragma once
// What the board benchmarks share: a headless frame loop and a board view over a plain container.
#include "board/IBoardView.h"
#include "platform/app/FrameLoop.h"
#include "platform/scene/Transform.h"

namespace Tolva::Glimmer::Bench {

using BenchView = ContainerBoardView;

// A virtual-clock loop made current for as long as it lives.
struct BenchLoop {
    Tolva::Platform::FrameTime time;
    Tolva::Platform::VirtualClock clock{1.0 / 60.0};
    Tolva::Platform::Scheduler scheduler{time};
    Tolva::Platform::ScopedScheduler current{scheduler};
    Tolva::Platform::FrameLoop loop{time, scheduler, clock};
};

}  // namespace Tolva::Glimmer::Bench
