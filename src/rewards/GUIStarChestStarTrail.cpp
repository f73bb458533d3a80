/*
 * Flies a single star along a bent arc to a target and reports it as collected on landing. A trail
 * is taken from a memory pool, moved onto the caller's layer for the flight, and hands itself back
 * after firing its signal, playing a sound and leaving a burst where it stopped. The install
 * function binds the pool and the factory that draws on it.
 */
#include "rewards/GUIStarChestStarTrail.h"

#include <memory>

#include "contracts/RewardSignals.h"
#include "platform/scene/UiBuilding.h"
#include "platform/tweens/TweenAwait.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

GUIStarChestStarTrail::GUIStarChestStarTrail(const Services& services, Transform* poolContainer)
    : _services(services), _poolContainer(poolContainer) {
    RectTransform& root = CreateUiObject(services.scene, *poolContainer, "Star Chest Star Trail", {0.5f, 0.5f},
                                         {0.5f, 0.5f}, {0.5f, 0.5f}, {SIZE, SIZE}, {});
    _root = &root.gameObject();
    _rootLifetime = _root->pLifetime();
    root.gameObject().AddComponent<Image>("star").SetRaycastTarget(false);
    _root->SetActive(false);
}

void GUIStarChestStarTrail::OnSpawned(MemoryPool<GUIStarChestStarTrail>& pool) { _pool = &pool; }

// Killing the flight keeps the tween from moving a root that is already back under the pool
// container.
void GUIStarChestStarTrail::OnDespawned() {
    _pool = nullptr;
    _flight.Kill();
    Park(_poolContainer);
}

// `layer` is used again after the flight, so it must outlive it; `target` is read just once,
// before the first wait, so a target that moves later is not followed.
Task<void> GUIStarChestStarTrail::AsyncShow(Transform& layer, Vec3 start, const Transform& target) {
    if (!IsObjectAlive()) co_return;
    Transform& self = _root->transform();
    self.SetParent(&layer, false);
    self.SetPosition(start);
    self.SetLocalScale(1.0f);
    const ArcFlightPath path = ArcFlightPath::Of(start, target.GetPosition(), BEND_DEGREES);
    _flight = _services.tweens.BezierPath(self, path.start, path.control1, path.control2, path.end, FLIGHT_SECONDS)
                  .SetEase(Ease::OutSine)
                  .SetTimeBase(TimeBase::Real);
    co_await WaitForTween(_flight);
    co_await NextFrame();
    // The object can be destroyed during the waits; then no star is counted and no burst appears.
    if (!IsObjectAlive()) co_return;
    _services.signals.Fire(StarChest_OnCollectedStars{.amount = 1});
    _services.sound.PlayInGameStar();
    _services.received.Create().PlaceAt(layer, self.GetPosition());
    // `_pool` is null once the trail has been despawned, which prevents a second return.
    if (_pool) _pool->Despawn(*this);
}

// The builder keeps a raw pointer to the pool container, which must therefore outlive the trails
// made with it.
void InstallStarChestStarTrails(Container& c, Transform& poolParent) {
    Transform* pool = &c.Resolve<Scene>().CreateObject("Star Trail Pool", &poolParent).transform();
    pool->gameObject().SetActive(false);
    c.BindPool<GUIStarChestStarTrail>(GUIStarChestStarTrail::POOL_SIZE, [pool](Container& owner) {
        return std::make_unique<GUIStarChestStarTrail>(
            GUIStarChestStarTrail::Services{.scene = owner.Resolve<Scene>(),
                                            .signals = owner.Resolve<SignalBus>(),
                                            .tweens = owner.Resolve<TweenManager>(),
                                            .sound = owner.Resolve<ISoundController>(),
                                            .received = owner.Resolve<GUIRewarding_ItemReceivedEffect::Factory>()},
            pool);
    });
    c.Bind<GUIStarChestStarTrail::Factory>().FromFactory([](Container& c) {
        return std::make_unique<GUIStarChestStarTrail::Factory>(c.Resolve<MemoryPool<GUIStarChestStarTrail>>());
    });
}

}  // namespace Tolva::Glimmer
