// Spawn/despawn cost of the pool in the shapes a level uses: one bubble in and out
// (a shot), and a burst of a full row spawned then cleared.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/container/Container.h"
#include "platform/container/MemoryPool.h"

namespace {

using Tolva::Platform::Container;
using Tolva::Platform::MemoryPool;

struct Bubble {
    void SetActive(bool a) { active = a; }
    void OnSpawned(int c, MemoryPool<Bubble>&) { colour = c; }
    void OnDespawned() { colour = -1; }
    bool active = false;
    int colour = -1;
};

void BM_SpawnDespawnOne(benchmark::State& state) {
    MemoryPool<Bubble> pool([] { return std::make_unique<Bubble>(); }, 64);
    pool.Prefill();
    int colour = 0;
    for (auto _ : state) {
        Bubble& b = pool.Spawn(colour++ & 7);
        benchmark::DoNotOptimize(&b);
        pool.Despawn(b);
    }
}
BENCHMARK(BM_SpawnDespawnOne);

void BM_SpawnDespawnBurst(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    MemoryPool<Bubble> pool([] { return std::make_unique<Bubble>(); }, count);
    pool.Prefill();
    std::vector<Bubble*> live;
    live.reserve(count);
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) live.push_back(&pool.Spawn(static_cast<int>(i & 7)));
        for (Bubble* b : live) pool.Despawn(*b);
        live.clear();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(BM_SpawnDespawnBurst)->Arg(16)->Arg(256);

// Resolving an already built service from a child scope (a lookup in the child, then the parent).
void BM_ResolveThroughParent(benchmark::State& state) {
    Container project("project");
    project.Bind<Bubble>().FromFactory([](Container&) { return std::make_unique<Bubble>(); });
    auto scene = project.CreateChild("scene");
    for (auto _ : state) benchmark::DoNotOptimize(&scene->Resolve<Bubble>());
}
BENCHMARK(BM_ResolveThroughParent);

}  // namespace
