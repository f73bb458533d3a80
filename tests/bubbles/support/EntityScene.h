/*
 * Gives each test a started container in which the bubble pools and spawner are real and their
 * surroundings are plain members the test can reach. The constructor binds those members, installs
 * the entities with the pool object as parent for idle ones, and then starts the container. Tests
 * spawn through the helpers and read the outcome from the pools or from the list of recorded
 * effects.
 */
#pragma once
// A game-scene scope with the bubble entities installed, on the virtual clock.
#include <memory>
#include <string>
#include <vector>

#include "board/Board.h"
#include "bubbles/BubbleEntitiesInstaller.h"
#include "bubbles/BubbleSpawner.h"
#include "bubbles/CannonInventorySettings.h"
#include "contracts/MatchingSettings.h"
#include "contracts/ShootingSettings.h"
#include "ingame/PopEffectHandler.h"
#include "platform/core/Lifetime.h"
#include "platform/random/Random.h"
#include "platform/support/LoopFixture.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer::Testing {

// What value holds depends on kind: a bubble colour, a shield type or a bubble type as an integer,
// and 0 for the sniper and drop effects, which have none.
struct RecordedEffect {
    std::string kind;
    int value = 0;
    Tolva::Platform::Vec3 position;
};

// Remembers every effect asked for.
struct RecordingEffects final : IPopEffectHandler {
    // In call order, and growing until a test clears it.
    std::vector<RecordedEffect> effects;
    void SpawnColorPop(BubbleColor c, Tolva::Platform::Vec3 p) override { effects.push_back({"color", int(c), p}); }
    void SpawnShieldBreak(ShieldType t, Tolva::Platform::Vec3 p) override { effects.push_back({"shield", int(t), p}); }
    void SpawnBoosterPop(BubbleType t, Tolva::Platform::Vec3 p) override { effects.push_back({"booster", int(t), p}); }
    void SpawnPopByBooster(BubbleType t, Tolva::Platform::Vec3 p) override { effects.push_back({"by", int(t), p}); }
    void SpawnPopBySniper(Tolva::Platform::Vec3 p) override { effects.push_back({"sniper", 0, p}); }
    void SpawnDropBubbleEffect(Tolva::Platform::Vec3 p) override { effects.push_back({"drop", 0, p}); }
};

using ContainerView = ContainerBoardView;

class EntityScene : public Tolva::Platform::Testing::LoopFixture {
protected:
    EntityScene() {
        using namespace Tolva::Platform;
        container.Bind<Scene>().FromInstance(scene);
        container.Bind<ContainerView>().FromInstance(view).As<IBoardView>();
        container.Bind<FrameTime>().FromInstance(time);
        container.Bind<Random>().FromInstance(random);
        container.Bind<TweenManager>().FromInstance(tweens);
        container.Bind<MatchingSettings>().FromInstance(matching);
        container.Bind<ShootingSettings>().FromInstance(shooting);
        container.Bind<CannonInventorySettings>().FromInstance(inventory);
        container.Bind<RecordingEffects>().FromInstance(effects).As<IPopEffectHandler>();
        // Comes after the bindings the entities draw on and before Start.
        InstallBubbleEntities(container, poolObject.transform());
        container.Start();
        ambient = std::make_unique<LifetimeGuard>(container.pLifetime());
    }
    // Lets go of the guard while the container and everything bound to it still exist.
    ~EntityScene() override { ambient.reset(); }

    // T must be a type whose pool the installer has bound.
    template <class T>
    Tolva::Platform::MemoryPool<T>& PoolOf() {
        return container.Resolve<Tolva::Platform::MemoryPool<T>>();
    }
    // Goes through the spawner, so the bubble gets an id and can be refused: boosters throw here
    // and need their own spawn methods.
    BubbleFacade& Spawn(BubbleType type, BubbleColor color = BubbleColor::None,
                        HalfColorType half = HalfColorType::None, ShieldType shield = ShieldType::None) {
        return spawner().SpawnBubble(BubbleInBoard(type, color, half, shield));
    }
    BubbleSpawner& spawner() { return container.Resolve<BubbleSpawner>(); }
    static constexpr float DT = 1.0f / 60.0f;

    // Declared first because the two objects below are created from it, and members are
    // initialised in declaration order.
    Tolva::Platform::Scene scene{"game"};
    Tolva::Platform::GameObject& containerObject = scene.CreateObject("Bubbles");
    Tolva::Platform::GameObject& poolObject = scene.CreateObject("Pool");
    ContainerView view{containerObject.transform()};
    // A fixed seed keeps runs repeatable.
    Tolva::Platform::Random random{7};
    Tolva::Platform::TweenManager tweens;
    MatchingSettings matching;
    ShootingSettings shooting;
    CannonInventorySettings inventory;
    RecordingEffects effects;
    // Declared after the instances it is bound to, so it is destroyed before them.
    Tolva::Platform::Container container{"game"};
    std::unique_ptr<Tolva::Platform::LifetimeGuard> ambient;
};

}  // namespace Tolva::Glimmer::Testing
