// A real bubble spawned and despawned, what every shot, pop and drop pays: the game's BubbleSpawner over its pooled entities
// (each a scene object tree with its renderer, collider and effects), in the board's scene of the headless aim world: one
// colour bubble with its cell collider in and out (a shot landing, a pop), a chained bubble (its shield too), and a full
// 21-cell row spawned and then cleared (a board growing a row, a big drop).
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchSupport.h"
#include "bubbles/BubbleSpawner.h"
#include "composition/HeadlessAimBoard.h"
#include "contracts/BubbleInBoard.h"

using namespace Tolva::Glimmer;
using namespace Tolva::Platform;

namespace {

// The spawner of a real board scene (its pools warm: a dense level was loaded into it).
struct SpawnWorld {
    HeadlessAimBoard world{Bench::DenseLevel()};
    BubbleSpawner& spawner = world.pSpawner();
};

void BM_SpawnDespawnOneBubble(benchmark::State& state) {
    SpawnWorld w;
    const ShieldType shield = state.range(0) ? ShieldType::Chains : ShieldType::None;
    const BubbleInBoard data(BubbleType::Color, BubbleColor::Red, HalfColorType::None, shield);
    for (auto _ : state) {
        BubbleFacade& bubble = w.spawner.SpawnBubble(data);
        BubbleCollider& collider = w.spawner.SpawnCollider();
        benchmark::DoNotOptimize(&bubble);
        w.spawner.TryDespawnBubble(bubble.pId());
        w.spawner.TryDespawnCollider(collider.pId());
    }
}
BENCHMARK(BM_SpawnDespawnOneBubble)->ArgName("chained")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SpawnAndClearARow(benchmark::State& state) {
    SpawnWorld w;
    std::vector<int64_t> bubbles, colliders;
    for (auto _ : state) {
        bubbles.clear();
        colliders.clear();
        for (int i = 0; i < 21; ++i) {
            const BubbleInBoard data(BubbleType::Color, static_cast<BubbleColor>(i % 6), HalfColorType::None, ShieldType::None);
            bubbles.push_back(w.spawner.SpawnBubble(data).pId());
            colliders.push_back(w.spawner.SpawnCollider().pId());
        }
        for (int64_t id : bubbles) w.spawner.TryDespawnBubble(id);
        for (int64_t id : colliders) w.spawner.TryDespawnCollider(id);
    }
}
BENCHMARK(BM_SpawnAndClearARow)->Unit(benchmark::kMicrosecond);

}  // namespace
