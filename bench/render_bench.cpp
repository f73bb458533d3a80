// Offscreen drawing with SDL's software renderer at the design size, the path
// screenshots and the default window use.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/backends/sdl/OffscreenRenderer.h"

using namespace Tolva::Platform;

namespace {

// Mixed bubbles over the board area; every 5th rotated, every 4th half transparent.
DrawList Sprites(int count) {
    const char* names[] = {"bubble_blue", "bubble_red", "bubble_green", "bubble_yellow", "bubble_violet",
                           "bubble_darkblue", "bubble_metal", "shield_ice", "booster_bomb", "half_red"};
    // A fixed seed gives the same scene on every call, so benchmarks that share this list draw the
    // same positions and sizes.
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> x(-2.6f, 2.6f), y(-4.8f, 4.8f), size(0.56f, 1.0f);
    DrawList list;
    for (int i = 0; i < count; ++i) {
        DrawItem it;
        it.sprite = names[i % 10];
        // Braces evaluate left to right, so x is drawn before y; as plain function arguments the
        // order would be open and the layout could change with the compiler.
        it.center = {x(rng), y(rng)};
        float s = size(rng);
        it.size = {s, s};
        // The angle follows the index, so i = 365 gets 5, while 0 and 360 stay at zero. Of 500
        // sprites 100 come through here, always with names 0 or 5 of the ten.
        if (i % 5 == 0) it.rotation = static_cast<float>(i % 360);
        if (i % 4 == 0) it.color.a = 0.5f;
        list.items.push_back(it);
    }
    return list;
}

void BM_Draw(benchmark::State& state) {
    OffscreenRenderer out(540, 960);
    DrawList list = Sprites(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        out.Draw(list);
        benchmark::DoNotOptimize(out.PixelAt(270, 480));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Draw)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_DrawUnrotatedOpaque(benchmark::State& state) {
    OffscreenRenderer out(540, 960);
    DrawList list = Sprites(500);
    // Same positions, sizes and order as BM_Draw at 500, so the gap between the two timings is the
    // cost of rotation and transparency.
    for (DrawItem& it : list.items) {
        it.rotation = 0;
        it.color.a = 1;
    }
    for (auto _ : state) {
        out.Draw(list);
        benchmark::DoNotOptimize(out.PixelAt(270, 480));
    }
}
BENCHMARK(BM_DrawUnrotatedOpaque)->Unit(benchmark::kMillisecond);

void BM_DrawText(benchmark::State& state) {
    OffscreenRenderer out(540, 960);
    DrawList list;
    for (int i = 0; i < 20; ++i) {
        DrawItem t;
        t.kind = DrawItem::Kind::Text;
        t.text = "Score " + std::to_string(i * 1234);
        // Twenty lines spaced 0.45 apart, with centres from -4.5 to 4.05 (19 * 0.45 - 4.5).
        t.center = {0, -4.5f + i * 0.45f};
        t.fontSize = 0.25f;
        list.items.push_back(t);
    }
    for (auto _ : state) {
        out.Draw(list);
        benchmark::DoNotOptimize(out.PixelAt(270, 480));
    }
}
BENCHMARK(BM_DrawText)->Unit(benchmark::kMillisecond);

// Painting every recipe and packing the atlas: what start-up pays.
void BM_PaintRecipesAndBuildAtlas(benchmark::State& state) {
    for (auto _ : state) {
        // Constructed inside the loop so the recipes are paid for on each pass, and before the
        // renderer that is built from them.
        SpriteRecipes sprites;
        OffscreenRenderer out(64, 64, sprites);
        benchmark::DoNotOptimize(out.pIsReady());
    }
}
BENCHMARK(BM_PaintRecipesAndBuildAtlas)->Unit(benchmark::kMillisecond);

void BM_BuildAtlasOnly(benchmark::State& state) {
    // Fetched before the loop, so preparing the shared recipes is not timed.
    const SpriteRecipes& sprites = SpriteRecipes::Shared();
    for (auto _ : state) {
        OffscreenRenderer out(64, 64, sprites);
        // Overwritten on each pass: the report shows the last build, not an average.
        state.counters["atlas_ms"] = out.pRenderer()->pAtlasBuildMilliseconds();
    }
}
BENCHMARK(BM_BuildAtlasOnly)->Unit(benchmark::kMillisecond);

}  // namespace
