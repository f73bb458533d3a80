// One frame of the tween manager: how long Update takes with many tweens running.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchTargets.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Platform {
namespace {

using Bench::BenchObject;

constexpr float FRAME = 1.0f / 60.0f;

// Endless yoyo loops keep every tween running however many frames are measured.
void BM_UpdateThousandTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TweenManager tweens;
    // Sized once and never grown, so the objects handed to the tweens keep their addresses.
    std::vector<BenchObject> objects(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        BenchObject& o = objects[static_cast<size_t>(i)];
        // Durations run from 0.5 to 1.499 seconds for 1,000 tweens, so they do not all reach their
        // turning point in the same frame.
        float d = 0.5f + 0.001f * static_cast<float>(i);
        Tween t;
        // With 1,000 tweens this gives 334 moves, 333 fades and 333 scales.
        switch (i % 3) {
            case 0: t = tweens.MoveTo(o, {static_cast<float>(i), 5, 0}, d); break;
            case 1: t = tweens.Fade(o, 0, d); break;
            default: t = tweens.ScaleTo(o, 1.5f, d).SetEase(Ease::OutBack); break;
        }
        t.SetLoops(INFINITE_LOOPS, LoopType::Yoyo);
    }
    tweens.Update(FRAME, FRAME);  // everything started
    for (auto _ : state) {
        tweens.Update(FRAME, FRAME);
        benchmark::DoNotOptimize(objects.data());
    }
    state.counters["tweens"] = static_cast<double>(tweens.pActiveCount());
}
BENCHMARK(BM_UpdateThousandTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// 250 endless sequences of four tweens and a callback each: 1,000 tweens driven by sequences.
void BM_UpdateThousandTweensInSequences(benchmark::State& state) {
    // The argument counts tweens, not sequences: 1000 / 4 = 250. The division drops a remainder,
    // so pass a multiple of four.
    const int sequences = static_cast<int>(state.range(0)) / 4;
    TweenManager tweens;
    std::vector<BenchObject> objects(static_cast<size_t>(sequences));
    int calls = 0;
    for (int i = 0; i < sequences; ++i) {
        BenchObject& o = objects[static_cast<size_t>(i)];
        // Join runs the fade alongside the move, so one pass is 0.3 + 0.2 + 0.4 = 0.9 seconds,
        // about 54 frames: move and fade to 0.3, scale to 0.5, the callback, then the rotation.
        tweens.CreateSequence()
            .Append(tweens.MoveTo(o, {1, 2, 0}, 0.3f))
            .Join(tweens.Fade(o, 0.2f, 0.3f))
            .Append(tweens.ScaleTo(o, 1.2f, 0.2f).SetEase(Ease::OutBack))
            .AppendCallback([&calls] { ++calls; })
            .Append(tweens.RotateZ(o, 90, 0.4f))
            .SetLoops(INFINITE_LOOPS, LoopType::Yoyo);
    }
    // The first update is kept out of the timing, so one-off start work does not count as frame
    // cost.
    tweens.Update(FRAME, FRAME);
    for (auto _ : state) {
        tweens.Update(FRAME, FRAME);
        benchmark::DoNotOptimize(objects.data());
    }
    state.counters["tweens"] = static_cast<double>(tweens.pActiveCount());
}
BENCHMARK(BM_UpdateThousandTweensInSequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Tolva::Platform
