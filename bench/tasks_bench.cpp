// The task scheduler's per-frame cost: resuming many waiting coroutines (every effect, tween wait and
// state step of a scene is a small task waiting on frames or delays), delays timed on the frame
// clock, and an await that completes at once, each through the real scheduler and frame loop.
#include <benchmark/benchmark.h>

#include "platform/app/FrameLoop.h"
#include "platform/tasks/Task.h"

using namespace Tolva::Platform;

namespace {

Task<void> YieldForever(long& counter) {
    for (;;) {
        co_await Yield();
        ++counter;
    }
}

// One frame in which 10,000 pending tasks each resume once and wait again.
void BM_Resume10000PendingTasks(benchmark::State& state) {
    FrameTime time;
    VirtualClock clock;
    Scheduler scheduler(time);
    ScopedScheduler current(scheduler);
    FrameLoop loop(time, scheduler, clock);
    long counter = 0;
    for (int i = 0; i < 10000; ++i) YieldForever(counter).Forget();
    for (auto _ : state) loop.RunFrame();
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10000PendingTasks)->Unit(benchmark::kMicrosecond);

// One frame with 1,000 tasks waiting on delays that are not yet due (the common case).
void BM_Frame1000WaitingDelays(benchmark::State& state) {
    FrameTime time;
    VirtualClock clock;
    Scheduler scheduler(time);
    ScopedScheduler current(scheduler);
    FrameLoop loop(time, scheduler, clock);
    auto waiter = [](long& c) -> Task<void> {
        for (;;) {
            co_await Delay(1e9);
            ++c;
        }
    };
    long counter = 0;
    for (int i = 0; i < 1000; ++i) waiter(counter).Forget();
    for (auto _ : state) loop.RunFrame();
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_Frame1000WaitingDelays)->Unit(benchmark::kMicrosecond);

Task<int> Leaf(int v) { co_return v; }

// Starting and finishing a task that completes synchronously, awaited by a parent.
void BM_SynchronousAwait(benchmark::State& state) {
    FrameTime time;
    Scheduler scheduler(time);
    ScopedScheduler current(scheduler);
    auto parent = []() -> Task<int> {
        int sum = 0;
        for (int i = 0; i < 1000; ++i) sum += co_await Leaf(i);
        co_return sum;
    };
    for (auto _ : state) {
        Task<int> t = parent();
        benchmark::DoNotOptimize(t.Result());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SynchronousAwait)->Unit(benchmark::kMicrosecond);

}  // namespace
