/*
 * Registers the coin service and the reward presentation, with its pooled effects, in a scene's
 * container. InstallRewardPresentation first makes sure the services it depends on are bound, then
 * builds the canvas parts, and last binds the chain in which the presentation uses fly effects and
 * these use received effects. The scene objects are made at once, while the services are resolved
 * inside the factories.
 */
#include "rewards/RewardingInstaller.h"

#include <memory>

#include "contracts/IBoosterInventoryController.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"
#include "platform/signals/SignalBus.h"
#include "platform/tweens/TweenManager.h"
#include "rewards/CoinController.h"
#include "rewards/GUIRewarding.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

template <class Interface, class StandIn>
void BindUnlessBound(Container& c) {
    if (!c.HasBinding<Interface>())
        c.Bind<StandIn>().FromFactory([](Container&) { return std::make_unique<StandIn>(); }).template As<Interface>();
}

}  // namespace

void InstallCoins(Container& c) {
    // Makes repeated calls harmless: a scope that already has the coin service keeps it.
    if (c.HasBinding<CoinController>()) return;
    c.Bind<CoinController>().FromFactory([](Container& c) {
        return std::make_unique<CoinController>(c.Resolve<IPreferences>(), c.Resolve<SignalBus>());
    });
}

void InstallRewardPresentation(Container& c, Camera* camera) {
    InstallCoins(c);
    // The factories below resolve both interfaces, so each needs some binding even in a scene
    // without sound or an inventory.
    BindUnlessBound<ISoundController, NullSoundController>(c);
    BindUnlessBound<IBoosterInventoryController, NullBoosterInventoryController>(c);

    // Resolved during installation, unlike the services in the factories, so the Scene must
    // already be bound.
    Scene& scene = c.Resolve<Scene>();
    // Shared ownership lets the GUIRewarding factory keep the parts after this function returns.
    auto parts = std::make_shared<GUIRewardingParts>(BuildGUIRewardingParts(scene, camera));
    Transform* pool = &scene.CreateObject("Reward Effects Pool", &parts->canvas->transform()).transform();
    // Being inactive, this parent keeps effects placed under it from showing.
    pool->gameObject().SetActive(false);

    // The pool transform is captured as a plain pointer, so the scene object must outlive the
    // effects built with it.
    c.BindPool<GUIRewarding_ItemReceivedEffect>(RewardPoolSizes::RECEIVED_EFFECT, [pool](Container& owner) {
        return std::make_unique<GUIRewarding_ItemReceivedEffect>(owner.Resolve<Scene>(), owner.Resolve<TweenManager>(),
                                                                 pool);
    });
    c.Bind<GUIRewarding_ItemReceivedEffect::Factory>().FromFactory([](Container& c) {
        return std::make_unique<GUIRewarding_ItemReceivedEffect::Factory>(
            c.Resolve<MemoryPool<GUIRewarding_ItemReceivedEffect>>());
    });
    // Each fly effect gets the received effects' factory, so its burst comes from that pool.
    c.BindPool<GUIRewarding_ItemFlyEffect>(RewardPoolSizes::FLY_EFFECT, [pool](Container& owner) {
        return std::make_unique<GUIRewarding_ItemFlyEffect>(
            GUIRewarding_ItemFlyEffect::Services{.scene = owner.Resolve<Scene>(),
                                                 .tweens = owner.Resolve<TweenManager>(),
                                                 .random = owner.Resolve<Random>(),
                                                 .sound = owner.Resolve<ISoundController>(),
                                                 .received = owner.Resolve<GUIRewarding_ItemReceivedEffect::Factory>()},
            pool);
    });
    c.Bind<GUIRewarding_ItemFlyEffect::Factory>().FromFactory([](Container& c) {
        return std::make_unique<GUIRewarding_ItemFlyEffect::Factory>(c.Resolve<MemoryPool<GUIRewarding_ItemFlyEffect>>());
    });

    c.Bind<GUIRewarding>()
        .FromFactory([parts](Container& c) {
            return std::make_unique<GUIRewarding>(
                GUIRewarding::Services{.signals = c.Resolve<SignalBus>(),
                                       .prefs = c.Resolve<IPreferences>(),
                                       .tweens = c.Resolve<TweenManager>(),
                                       .coins = c.Resolve<CoinController>(),
                                       .boosters = c.Resolve<IBoosterInventoryController>(),
                                       .flights = c.Resolve<GUIRewarding_ItemFlyEffect::Factory>()},
                *parts);
        })
        .WithLifecycle();
}

}  // namespace Tolva::Glimmer
