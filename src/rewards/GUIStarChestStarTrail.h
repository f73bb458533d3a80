#pragma once
// One star flying from the win popup into the star chest's icon (pooled, 3 to a game scene):
// it follows the reward presentation's arc flight with a fixed bend of -30 degrees in 1 s,
// out-sine, then adds its star to the chest (StarChest_OnCollectedStars {1}), plays the in-game
// star sound and leaves a received burst where it landed.
#include <cstdint>

#include "bubbles/SceneEntity.h"
#include "ingame/PooledFactory.h"
#include "platform/container/Container.h"
#include "platform/container/MemoryPool.h"
#include "platform/math/Vector.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"
#include "platform/tweens/TweenManager.h"
#include "rewards/GUIRewarding.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

class GUIStarChestStarTrail final : public Tolva::Glimmer::SceneEntity {
public:
    using Factory = PooledFactory<GUIStarChestStarTrail>;
    static constexpr size_t POOL_SIZE = 3;
    static constexpr float BEND_DEGREES = -30.0f;
    static constexpr float FLIGHT_SECONDS = 1.0f;
    static constexpr float SIZE = 110;  // canvas units

    struct Services {
        Tolva::Platform::Scene& scene;
        Tolva::Platform::SignalBus& signals;
        Tolva::Platform::TweenManager& tweens;
        ISoundController& sound;
        GUIRewarding_ItemReceivedEffect::Factory& received;
    };
    GUIStarChestStarTrail(const Services& services, Tolva::Platform::Transform* poolContainer);

    // Flies from `start` (a world position) to `target` (read when the flight begins) on `layer`,
    // a transform under a canvas; ends once the star has arrived and the trail is back in its pool.
    Tolva::Platform::Task<void> AsyncShow(Tolva::Platform::Transform& layer, Tolva::Platform::Vec3 start,
                                          const Tolva::Platform::Transform& target);

    void OnSpawned(Tolva::Platform::MemoryPool<GUIStarChestStarTrail>& pool);
    void OnDespawned();
    bool pIsSpawned() const { return _pool != nullptr; }

private:
    Services _services;
    Tolva::Platform::Transform* _poolContainer;
    Tolva::Platform::Tween _flight;
    Tolva::Platform::MemoryPool<GUIStarChestStarTrail>* _pool = nullptr;
};

// The trails' pool (POOL_SIZE, growing on demand) and factory in a scene that has the reward
// presentation (InstallRewardPresentation) for the bursts; idle trails wait under `poolParent`.
void InstallStarChestStarTrails(Tolva::Platform::Container& c, Tolva::Platform::Transform& poolParent);

}  // namespace Tolva::Glimmer
