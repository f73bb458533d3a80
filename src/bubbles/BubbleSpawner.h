#pragma once
// The one place that creates and forgets bubble entities and cell colliders in
// the game scene: it picks the pool for a cell's type, dresses colour bubbles
// with their half colour and shield, numbers every entity and keeps the id maps
// the board looks entities up in.
#include <cstdint>
#include <unordered_map>

#include "bubbles/BubbleHalfColorFacade.h"
#include "bubbles/BubbleKinds.h"
#include "bubbles/IBubbleSpawner.h"
#include "contracts/IPopEffectHandler.h"
#include "bubbles/ShieldFacade.h"
#include "platform/container/Lifecycle.h"

namespace Tolva::Glimmer {

class BubbleSpawner final : public IBubbleSpawner, public Tolva::Platform::IInitializable {
public:
    template <class T>
    using Pool = Tolva::Platform::MemoryPool<T>;

    struct Pools {
        Pool<BubbleColorFacade>* color = nullptr;
        Pool<BubbleMetalFacade>* metal = nullptr;
        Pool<BubbleDiamondFacade>* diamond = nullptr;
        Pool<BubbleBlackHoleFacade>* blackHole = nullptr;
        Pool<BubbleSniperFacade>* sniper = nullptr;
        Pool<BubbleLightningFacade>* lightning = nullptr;
        Pool<BubbleBombFacade>* bomb = nullptr;
        Pool<BubbleRainbowFacade>* rainbow = nullptr;
        Pool<BubbleFireballFacade>* fireball = nullptr;
        Pool<BubbleHalfColorFacade>* halfColor = nullptr;
        Pool<ShieldChainFacade>* chains = nullptr;
        Pool<ShieldDoubleChainsFacade>* doubleChains = nullptr;
        Pool<ShieldSlimeFacade>* slime = nullptr;
        Pool<ShieldWaterFacade>* water = nullptr;
        Pool<ShieldIceFacade>* ice = nullptr;
        Pool<BubbleCollider>* collider = nullptr;
    };

    // `effects` (may be null) is asked to make the pops and breaks a loaded level may show.
    explicit BubbleSpawner(const Pools& pools, IPopEffectHandler* effects = nullptr);

    // Scene start: Reset.
    void Initialize() override { Reset(); }

    void Reset() override;
    BubbleFacade& SpawnBubble(const BubbleInBoard& data) override;
    ShieldFacade* SpawnShield(ShieldType shieldType) override;
    BubbleCollider& SpawnCollider() override;
    BubbleFacade& SpawnBoosterLightning() override;
    BubbleFacade& SpawnBoosterBomb() override;
    BubbleFacade& SpawnBoosterRainbow() override;
    BubbleFacade& SpawnBoosterFireball() override;
    BubbleFacade* TryGetBubble(int64_t bubbleId) override;
    BubbleCollider* TryGetCollider(int64_t colliderId) override;
    bool TryDespawnBubble(int64_t bubbleId) override;
    bool TryDespawnCollider(int64_t colliderId) override;
    void ReserveForShots(int shots) override;

    // Every bubble held shows its sprites again (the colour looks changed).
    void RefreshLooks();

    size_t pBubbleCount() const { return _bubbles.size(); }
    size_t pColliderCount() const { return _colliders.size(); }
    int64_t pNextBubbleId() const { return _bubbleIdIndex; }
    int64_t pNextColliderId() const { return _colliderIdIndex; }

private:
    BubbleFacade& Record(BubbleFacade& bubble);

    Pools _pools;
    IPopEffectHandler* _effects = nullptr;
    std::unordered_map<int64_t, BubbleFacade*> _bubbles;
    std::unordered_map<int64_t, BubbleCollider*> _colliders;
    int64_t _bubbleIdIndex = 0;
    int64_t _colliderIdIndex = 0;
};

}  // namespace Tolva::Glimmer
