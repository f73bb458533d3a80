// The signal bus's two costs the game pays: firing one signal to fifty listeners (a score change
// reaches the header, its stars, the bar and the sounds at once) and a listener that subscribes,
// hears one signal and leaves (a popup's lifetime), each with the real bus.
#include <benchmark/benchmark.h>

#include "platform/signals/SignalBus.h"

using namespace Tolva::Platform;

namespace {

struct ScoreUpdated {
    int score;
    bool forceUpdate;
};

void BM_Fire50Subscribers(benchmark::State& state) {
    SignalBus bus;
    long sum = 0;
    for (int i = 0; i < 50; ++i) bus.Subscribe<ScoreUpdated>([&sum](const ScoreUpdated& s) { sum += s.score; });
    int n = 0;
    for (auto _ : state) bus.Fire(ScoreUpdated{++n, false});
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Fire50Subscribers);

void BM_SubscribeFireUnsubscribe(benchmark::State& state) {
    SignalBus bus;
    for (int i = 0; i < 20; ++i) bus.Subscribe<ScoreUpdated>([](const ScoreUpdated&) {});
    for (auto _ : state) {
        Subscription s = bus.Subscribe<ScoreUpdated>([](const ScoreUpdated&) {});
        bus.Fire(ScoreUpdated{1, true});
        bus.Unsubscribe(s);
    }
}
BENCHMARK(BM_SubscribeFireUnsubscribe);

}  // namespace
