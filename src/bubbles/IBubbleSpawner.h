#pragma once
// The one place that creates and forgets bubble entities and cell colliders in
// the game scene. Ids start at 0 for both kinds after every Reset and grow by 1
// per entity; bubble ids and collider ids are separate sequences.
#include <cstdint>

#include "bubbles/BubbleFacade.h"
#include "contracts/BubbleInBoard.h"

namespace Tolva::Glimmer {

class ShieldFacade;

class IBubbleSpawner {
public:
    virtual ~IBubbleSpawner() = default;

    // Both counters to 0; every known bubble and collider is despawned and forgotten.
    virtual void Reset() = 0;
    // The entity for a cell record (colour bubbles get their half colour and shield). An
    // unsupported type throws std::runtime_error("Unsupported bubble type: <name>").
    virtual BubbleFacade& SpawnBubble(const BubbleInBoard& data) = 0;
    // A shield for Chains, DoubleChains, Slime, Water and Ice; nullptr for any other value.
    virtual ShieldFacade* SpawnShield(ShieldType shieldType) = 0;
    virtual BubbleCollider& SpawnCollider() = 0;
    virtual BubbleFacade& SpawnBoosterLightning() = 0;
    virtual BubbleFacade& SpawnBoosterBomb() = 0;
    virtual BubbleFacade& SpawnBoosterRainbow() = 0;
    virtual BubbleFacade& SpawnBoosterFireball() = 0;
    // nullptr for an id the spawner does not hold.
    virtual BubbleFacade* TryGetBubble(int64_t bubbleId) = 0;
    virtual BubbleCollider* TryGetCollider(int64_t colliderId) = 0;
    // Forgets the id and despawns its entity; false (and nothing happens) for an unknown id.
    virtual bool TryDespawnBubble(int64_t bubbleId) = 0;
    virtual bool TryDespawnCollider(int64_t colliderId) = 0;
    // Once a level is loaded: makes now what its `shots` can take from the pools in play, so that
    // nothing is made while the level is played. Each shot reloads the cannon with one new colour
    // bubble and, landing, takes one cell collider; a turn spreads water or ice by at most a
    // shield each; a double chain broken leaves a chain; and the effect handler makes a colour
    // pop for every bubble of its colour and a break for every shield (up to its limits).
    virtual void ReserveForShots(int shots) { (void)shots; }
};

}  // namespace Tolva::Glimmer
