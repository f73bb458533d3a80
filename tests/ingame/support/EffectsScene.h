#pragma once
// A game-scene scope with the effects installed before the bubble entities (so the bubbles use
// the real effect and trail services), on the virtual clock. Each frame ticks the scope,
// animates the scene the way the app does, steps the tweens and flushes destroyed objects.
#include <memory>
#include <string>
#include <vector>

#include "bubbles/BubbleEntitiesInstaller.h"
#include "bubbles/BubbleSpawner.h"
#include "contracts/IBoardView.h"
#include "ingame/BoosterTrail.h"
#include "ingame/ColorBubbleTrail.h"
#include "ingame/HighlightBubbleHandler.h"
#include "ingame/InGameEffectsInstaller.h"
#include "ingame/PopEffectHandler.h"
#include "ingame/PopEffects.h"
#include "ingame/WinFirework.h"
#include "platform/core/Lifetime.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/random/Random.h"
#include "platform/render/SpriteRecipes.h"
#include "platform/scene/Camera.h"
#include "platform/scene/SceneDrawer.h"
#include "platform/support/LoopFixture.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer::Testing {

class EffectsScene : public Tolva::Platform::Testing::LoopFixture, private Tolva::Platform::IFrameStage {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    // Durations all different, so an effect that reads the wrong one shows.
    static PopEffectSettings DistinctDurations() {
        PopEffectSettings s;
        s.colorPopDuration = 0.5f;
        s.bubbleDropDuration = 0.25f;
        s.shieldBreakDuration = 0.75f;
        s.rainbowPopDuration = 1.0f;
        s.bombPopDuration = 1.25f;
        s.lightningPopDuration = 0.4f;
        s.popByLightningDuration = 0.6f;
        s.fireballPopDuration = 2.0f;
        return s;
    }

    // The shipped settings go to a scene that wants to see the effects as players will.
    explicit EffectsScene(PopEffectSettings popSettings = DistinctDurations()) : settings(popSettings) {
        using namespace Tolva::Platform;
        loop.AddStage(*this);
        loop.SetTweenStep([this](double scaled, double real) {
            tweens.Update(static_cast<float>(scaled), static_cast<float>(real));
        });
        container.Bind<Scene>().FromInstance(scene);
        container.Bind<ContainerBoardView>().FromInstance(view).As<IBoardView>();
        container.Bind<FrameTime>().FromInstance(time);
        container.Bind<Random>().FromInstance(random);
        container.Bind<TweenManager>().FromInstance(tweens);
        container.Bind<SqlitePreferences>().FromInstance(*prefs).As<IPreferences>();
        container.Bind<PopEffectSettings>().FromInstance(settings);
        container.Bind<ColorBubbleTrail::Settings>().FromInstance(trailSettings);
        container.Bind<WinFirework::Settings>().FromInstance(fireworkSettings);
        InstallInGameEffects(container, poolObject.transform());
        InstallBubbleEntities(container, poolObject.transform());
        container.Start();
        ambient = std::make_unique<LifetimeGuard>(container.pLifetime());
    }
    ~EffectsScene() override {
        ambient.reset();
        container.Dispose();
        loop.RemoveStage(*this);
    }

    template <class T>
    T& Get() {
        return container.Resolve<T>();
    }
    template <class T>
    Tolva::Platform::MemoryPool<T>& PoolOf() {
        return container.Resolve<Tolva::Platform::MemoryPool<T>>();
    }
    PopEffectHandler& handler() { return Get<PopEffectHandler>(); }
    HighlightBubbleHandler& highlights() { return Get<HighlightBubbleHandler>(); }
    BubbleSpawner& spawner() { return Get<BubbleSpawner>(); }

    const std::vector<Tolva::Platform::DrawItem>& Draw() {
        drawer.Collect(scene, camera, Tolva::Platform::SpriteRecipes::Shared(), list);
        return list.items;
    }

    PopEffectSettings settings;
    ColorBubbleTrail::Settings trailSettings = ColorBubbleTrail::Settings::Default();
    WinFirework::Settings fireworkSettings;
    Tolva::Platform::Scene scene{"game"};
    // It sees far past the rows the tests spread effects over: what leaves a smaller view is not drawn.
    Tolva::Platform::Camera& camera = [this]() -> Tolva::Platform::Camera& {
        auto& c = scene.CreateObject("Camera").AddComponent<Tolva::Platform::Camera>();
        c.SetOrthographicSize(50);
        return c;
    }();
    Tolva::Platform::GameObject& containerObject = scene.CreateObject("Bubbles");
    Tolva::Platform::GameObject& poolObject = scene.CreateObject("Pool");
    ContainerBoardView view{containerObject.transform()};
    Tolva::Platform::Random random{7};
    Tolva::Platform::TweenManager tweens;
    std::unique_ptr<Tolva::Platform::SqlitePreferences> prefs = Tolva::Platform::SqlitePreferences::OpenInMemory();
    Tolva::Platform::Container container{"game"};
    std::unique_ptr<Tolva::Platform::LifetimeGuard> ambient;
    Tolva::Platform::SceneDrawer drawer;
    Tolva::Platform::DrawList list;

private:
    void OnUpdate() override {
        container.Tick();
        scene.Update(static_cast<float>(time.pDeltaTime()));
    }
    void OnLateUpdate() override { container.LateTick(); }
    void OnFrameEnd() override { scene.FlushDestroyed(); }
};

}  // namespace Tolva::Glimmer::Testing
