// What the effects cost a frame in a busy turn: 60 live pop effects of a realistic mix (a big
// colour group popping, drops, shield breaks, boosters and their victims) and three trails on
// moving shots, through the scene's update (particles, bolts, trails, the effects' clocks) and
// the draw list the backend is given. Effects that go back are taken again at once, so every
// frame also pays for a few spawns and returns, as a long turn does. The second case is the
// worst single frame: a whole 60-effect burst taken from the pools, shown and handed back.
// Allocations are counted per frame: once the pools and their buffers are warm there should
// be none, which is what keeps a burst of effects from stuttering.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <cmath>
#include <vector>

#include "ingame/BoosterTrail.h"
#include "ingame/ColorBubbleTrail.h"
#include "ingame/InGameEffectsInstaller.h"
#include "ingame/PopEffects.h"
#include "platform/render/SpriteRecipes.h"
#include "platform/scene/Camera.h"
#include "platform/scene/SceneDrawer.h"
#include "platform/tweens/TweenManager.h"

using namespace Tolva::Glimmer;
using namespace Tolva::Platform;

namespace {

constexpr float DT = 1.0f / 60.0f;

struct EffectsFrame {
    Scene scene{"bench"};
    Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    GameObject& pool = scene.CreateObject("Pool");
    TweenManager tweens;
    Container container{"bench"};
    SceneDrawer drawer;
    DrawList list;
    std::vector<IPopEffectFactory*> mix;  // one entry per live effect
    std::vector<PopEffectFacade*> live;
    std::vector<Transform*> shots;
    int spawned = 0;

    EffectsFrame() {
        camera.SetOrthographicSize(9.8f);
        container.Bind<Scene>().FromInstance(scene);
        container.Bind<TweenManager>().FromInstance(tweens);
        InstallInGameEffects(container, pool.transform());
        container.Start();
        auto add = [&](auto* kind, int count) {
            using Kind = std::remove_pointer_t<decltype(kind)>;
            for (int i = 0; i < count; ++i) mix.push_back(&container.Resolve<typename Kind::Factory>());
        };
        add(static_cast<PopEffectColorBlue*>(nullptr), 6);
        add(static_cast<PopEffectColorDarkBlue*>(nullptr), 5);
        add(static_cast<PopEffectColorGreen*>(nullptr), 6);
        add(static_cast<PopEffectColorYellow*>(nullptr), 5);
        add(static_cast<PopEffectColorRed*>(nullptr), 6);
        add(static_cast<PopEffectColorViolet*>(nullptr), 5);
        add(static_cast<DropBubbleEffect*>(nullptr), 6);
        add(static_cast<BreakChainEffect*>(nullptr), 1);
        add(static_cast<BreakDoubleChainEffect*>(nullptr), 1);
        add(static_cast<BreakWaterEffect*>(nullptr), 1);
        add(static_cast<BreakIceEffect*>(nullptr), 1);
        add(static_cast<PopEffectBomb*>(nullptr), 2);
        add(static_cast<PopEffectLightning*>(nullptr), 1);
        add(static_cast<PopEffectRainbow*>(nullptr), 2);
        add(static_cast<PopEffectByLightning*>(nullptr), 6);
        add(static_cast<PopEffectByFireball*>(nullptr), 5);
        add(static_cast<PopEffectBySniper*>(nullptr), 1);
        live.assign(mix.size(), nullptr);

        // Two colour shots and a booster, each with its trail.
        for (int i = 0; i < 3; ++i) {
            GameObject& shot = scene.CreateObject("Shot");
            shots.push_back(&shot.transform());
            IBubbleTrail* trail = nullptr;
            if (i < 2) {
                IColorBubbleTrail* ribbon = container.Resolve<IColorTrailFactory>().Create();
                ribbon->Play(i == 0 ? BubbleColor::Red : BubbleColor::Blue);
                trail = ribbon;
            } else {
                IBoosterTrail* sparkles = container.Resolve<IBoosterTrailFactory>().Create();
                sparkles->Play();
                trail = sparkles;
            }
            trail->pTransform().SetParent(&shot.transform(), false);
        }
    }
    ~EffectsFrame() { container.Dispose(); }

    Vec3 Spot() {
        ++spawned;
        return {static_cast<float>(spawned * 37 % 11) - 5.0f, static_cast<float>(spawned * 53 % 17) - 8.0f, 0};
    }
    // Every effect that went back is taken again somewhere else.
    void TopUp() {
        for (size_t i = 0; i < mix.size(); ++i)
            if (!live[i] || !live[i]->pIsSpawned()) {
                live[i] = &mix[i]->Create();
                live[i]->SetPosition(Spot());
            }
    }
    void Frame(float t) {
        for (size_t i = 0; i < shots.size(); ++i) {
            float a = t * (3.0f + static_cast<float>(i)) + static_cast<float>(i) * 2.1f;
            shots[i]->SetPosition({4.5f * std::cos(a), 6 * std::sin(a * 0.7f), 0});
        }
        scene.Update(DT);
        TopUp();
        drawer.Collect(scene, camera, SpriteRecipes::Shared(), list);
    }
    // Ages spread out and every pool and buffer grown to what the turn needs.
    void WarmUp() {
        for (size_t i = 0; i < mix.size(); ++i) {
            live[i] = &mix[i]->Create();
            live[i]->SetPosition(Spot());
            scene.Update(DT);
        }
        for (int f = 0; f < 600; ++f) Frame(f * DT);
    }
};

void BM_FrameWith60EffectsAnd3Trails(benchmark::State& state) {
    EffectsFrame fx;
    fx.WarmUp();
    float t = 10;
    long before = Bench::g_allocations.load();
    for (auto _ : state) {
        t += DT;
        fx.Frame(t);
        benchmark::DoNotOptimize(fx.list.items.data());
    }
    long allocations = Bench::g_allocations.load() - before;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["drawItems"] = static_cast<double>(fx.list.items.size());
    size_t liveCount = 0;
    for (PopEffectFacade* e : fx.live) liveCount += e && e->pIsSpawned();
    state.counters["liveEffects"] = static_cast<double>(liveCount);
}
BENCHMARK(BM_FrameWith60EffectsAnd3Trails);

// All 60 taken in one frame (a big group and its drops going at once), shown, and handed back.
void BM_BurstOf60Effects(benchmark::State& state) {
    EffectsFrame fx;
    fx.WarmUp();
    for (PopEffectFacade* e : fx.live) e->Despawn();
    auto burst = [&fx] {
        for (size_t i = 0; i < fx.mix.size(); ++i) {
            fx.live[i] = &fx.mix[i]->Create();
            fx.live[i]->SetPosition(fx.Spot());
        }
        fx.scene.Update(DT);
        fx.drawer.Collect(fx.scene, fx.camera, SpriteRecipes::Shared(), fx.list);
        for (PopEffectFacade* e : fx.live) e->Despawn();
    };
    burst();  // the draw list grows to a whole burst once
    long before = Bench::g_allocations.load();
    for (auto _ : state) {
        for (size_t i = 0; i < fx.mix.size(); ++i) {
            fx.live[i] = &fx.mix[i]->Create();
            fx.live[i]->SetPosition(fx.Spot());
        }
        fx.scene.Update(DT);
        fx.drawer.Collect(fx.scene, fx.camera, SpriteRecipes::Shared(), fx.list);
        benchmark::DoNotOptimize(fx.list.items.data());
        for (PopEffectFacade* e : fx.live) e->Despawn();
    }
    long allocations = Bench::g_allocations.load() - before;
    state.counters["allocs/burst"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["drawItems"] = static_cast<double>(fx.list.items.size());
}
BENCHMARK(BM_BurstOf60Effects);

}  // namespace
