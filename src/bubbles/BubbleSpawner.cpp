#include "bubbles/BubbleSpawner.h"

#include <stdexcept>
#include <vector>

namespace Tolva::Glimmer {

BubbleSpawner::BubbleSpawner(const Pools& pools) : _pools(pools) {
    _bubbles.reserve(256);
    _colliders.reserve(256);
}

void BubbleSpawner::Reset() {
    _bubbleIdIndex = 0;
    _colliderIdIndex = 0;
    // Despawning may call back into the spawner (nothing does today), so walk copies.
    std::vector<std::pair<int64_t, BubbleFacade*>> bubbles(_bubbles.begin(), _bubbles.end());
    std::vector<std::pair<int64_t, BubbleCollider*>> colliders(_colliders.begin(), _colliders.end());
    _bubbles.clear();
    _colliders.clear();
    // An entity that went back by itself may already serve under a newer id: only its own id despawns it.
    for (auto [id, bubble] : bubbles)
        if (bubble->pId() == id) bubble->Despawn();
    for (auto [id, collider] : colliders)
        if (collider->pId() == id) collider->Despawn();
}

BubbleFacade& BubbleSpawner::Record(BubbleFacade& bubble) {
    bubble.SetId(_bubbleIdIndex++);
    _bubbles[bubble.pId()] = &bubble;
    return bubble;
}

BubbleFacade& BubbleSpawner::SpawnBubble(const BubbleInBoard& data) {
    switch (data.bubbleType) {
        case BubbleType::Color: {
            BubbleColorFacade& bubble = _pools.color->Spawn(BubbleType::Color, data.bubbleColor);
            bubble.AttachHalfColor(data.halfColorType != HalfColorType::None
                                       ? &_pools.halfColor->Spawn(data.halfColorType)
                                       : nullptr);
            bubble.AttachShield(SpawnShield(data.shieldType));
            return Record(bubble);
        }
        case BubbleType::Metal: return Record(_pools.metal->Spawn(BubbleType::Metal, BubbleColor::None));
        case BubbleType::Diamond: return Record(_pools.diamond->Spawn(BubbleType::Diamond, BubbleColor::None));
        case BubbleType::BlackHole: return Record(_pools.blackHole->Spawn(BubbleType::BlackHole, BubbleColor::None));
        case BubbleType::Sniper_Blue:
        case BubbleType::Sniper_DarkBlue:
        case BubbleType::Sniper_Green:
        case BubbleType::Sniper_Yellow:
        case BubbleType::Sniper_Red:
        case BubbleType::Sniper_Violet: return Record(_pools.sniper->Spawn(data.bubbleType, BubbleColor::None));
        default: break;
    }
    throw std::runtime_error("Unsupported bubble type: " + ToText(data.bubbleType));
}

ShieldFacade* BubbleSpawner::SpawnShield(ShieldType shieldType) {
    switch (shieldType) {
        case ShieldType::Chains: return &_pools.chains->Spawn(shieldType);
        case ShieldType::DoubleChains: return &_pools.doubleChains->Spawn(shieldType);
        case ShieldType::Slime: return &_pools.slime->Spawn(shieldType);
        case ShieldType::Water: return &_pools.water->Spawn(shieldType);
        case ShieldType::Ice: return &_pools.ice->Spawn(shieldType);
        default: return nullptr;
    }
}

BubbleCollider& BubbleSpawner::SpawnCollider() {
    BubbleCollider& collider = _pools.collider->Spawn();
    collider.SetId(_colliderIdIndex++);
    _colliders[collider.pId()] = &collider;
    return collider;
}

BubbleFacade& BubbleSpawner::SpawnBoosterLightning() {
    return Record(_pools.lightning->Spawn(BubbleType::Lightning, BubbleColor::None));
}
BubbleFacade& BubbleSpawner::SpawnBoosterBomb() { return Record(_pools.bomb->Spawn(BubbleType::Bomb, BubbleColor::None)); }
BubbleFacade& BubbleSpawner::SpawnBoosterRainbow() {
    return Record(_pools.rainbow->Spawn(BubbleType::Rainbow, BubbleColor::None));
}
BubbleFacade& BubbleSpawner::SpawnBoosterFireball() {
    return Record(_pools.fireball->Spawn(BubbleType::Fireball, BubbleColor::None));
}

BubbleFacade* BubbleSpawner::TryGetBubble(int64_t bubbleId) {
    auto it = _bubbles.find(bubbleId);
    return it == _bubbles.end() ? nullptr : it->second;
}

BubbleCollider* BubbleSpawner::TryGetCollider(int64_t colliderId) {
    auto it = _colliders.find(colliderId);
    return it == _colliders.end() ? nullptr : it->second;
}

bool BubbleSpawner::TryDespawnBubble(int64_t bubbleId) {
    auto it = _bubbles.find(bubbleId);
    if (it == _bubbles.end()) return false;
    BubbleFacade* bubble = it->second;
    _bubbles.erase(it);
    if (bubble->pId() == bubbleId) bubble->Despawn();
    return true;
}

bool BubbleSpawner::TryDespawnCollider(int64_t colliderId) {
    auto it = _colliders.find(colliderId);
    if (it == _colliders.end()) return false;
    BubbleCollider* collider = it->second;
    _colliders.erase(it);
    if (collider->pId() == colliderId) collider->Despawn();
    return true;
}

}  // namespace Tolva::Glimmer
