// A whole headless frame with the load the game puts on the platform core:
// 1,000 running tweens and 1,000 pending tasks (half yielding every frame, half
// waiting on delays), plus a signal fired from a task.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchTargets.h"
#include "platform/app/FrameLoop.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"
#include "platform/tweens/TweenManager.h"

using namespace Tolva::Platform;

namespace {

using Target = Bench::BenchObject;

struct Ping {
    int n;
};

Task<void> EveryFrame(SignalBus& bus, int id) {
    for (;;) {
        co_await Yield();
        if (id == 0) bus.Fire(Ping{id});
    }
}

Task<void> Waiting() {
    for (;;) co_await Delay(0.75);
}

void BM_FrameWith1000TweensAnd1000Tasks(benchmark::State& state) {
    FrameTime time;
    VirtualClock clock;
    Scheduler scheduler(time);
    ScopedScheduler current(scheduler);
    FrameLoop loop(time, scheduler, clock);
    TweenManager tweens;
    loop.SetTweenStep([&](double s, double u) { tweens.Update(static_cast<float>(s), static_cast<float>(u)); });
    SignalBus bus;
    long pings = 0;
    for (int i = 0; i < 50; ++i) bus.Subscribe<Ping>([&pings](const Ping&) { ++pings; });

    std::vector<Target> targets(1000);
    for (size_t i = 0; i < targets.size(); ++i) {
        Tween t = (i % 2) ? tweens.MoveTo(targets[i], {1, 2, 0}, 0.8f) : tweens.Fade(targets[i], 0, 1.2f);
        t.SetLoops(INFINITE_LOOPS, LoopType::Yoyo);
    }
    for (int i = 0; i < 500; ++i) EveryFrame(bus, i).Forget();
    for (int i = 0; i < 500; ++i) Waiting().Forget();
    loop.RunFrame();
    for (auto _ : state) loop.RunFrame();
    benchmark::DoNotOptimize(pings);
}
BENCHMARK(BM_FrameWith1000TweensAnd1000Tasks)->Unit(benchmark::kMicrosecond);

}  // namespace
