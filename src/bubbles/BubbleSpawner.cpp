#include "bubbles/BubbleSpawner.h"

#include <array>
#include <stdexcept>
#include <vector>

#include "level/BubbleColors.h"

namespace Tolva::Glimmer {

BubbleSpawner::BubbleSpawner(const Pools& pools, IPopEffectHandler* effects) : _pools(pools), _effects(effects) {
    _bubbles.reserve(256);
    _colliders.reserve(256);
}

void BubbleSpawner::ReserveForShots(int shots) {
    if (shots <= 0) return;
    const size_t more = static_cast<size_t>(shots);
    _pools.color->Reserve(_pools.color->pActiveCount() + more);
    _pools.collider->Reserve(_pools.collider->pActiveCount() + more);
    _pools.water->Reserve(_pools.water->pActiveCount() + more);
    _pools.ice->Reserve(_pools.ice->pActiveCount() + more);
    _pools.chains->Reserve(_pools.chains->pActiveCount() + _pools.doubleChains->pActiveCount());
    if (!_effects) return;
    // Every shield may break in one shot (a double chain breaks into a chain, which may break
    // too); water and ice spread by a shield a turn.
    _effects->ReserveShieldBreaks(ShieldType::Chains, _pools.chains->pActiveCount() + _pools.doubleChains->pActiveCount());
    _effects->ReserveShieldBreaks(ShieldType::DoubleChains, _pools.doubleChains->pActiveCount());
    _effects->ReserveShieldBreaks(ShieldType::Water, _pools.water->pActiveCount() + more);
    _effects->ReserveShieldBreaks(ShieldType::Ice, _pools.ice->pActiveCount() + more);
    // Every bubble of a colour may pop in one shot; the shots add theirs to the colour they are.
    std::array<size_t, BUBBLE_COLOR_COUNT> byColor{};
    for (const auto& [id, bubble] : _bubbles)
        if (bubble->pBubbleType() == BubbleType::Color && ColorRowOf(bubble->pBubbleColor()))
            ++byColor[static_cast<size_t>(bubble->pBubbleColor())];
    for (size_t i = 0; i < byColor.size(); ++i)
        if (byColor[i] > 0) _effects->ReserveColorPops(static_cast<BubbleColor>(i), byColor[i] + more);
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
    if (IsSniper(data.bubbleType)) return Record(_pools.sniper->Spawn(data.bubbleType, BubbleColor::None));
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

namespace {
// The entity an id maps to, while it still serves under that id. An entity that went back to its
// pool by itself (a fireball at the end of its flight) stays in the map; once the pool hands it out
// again under a newer id, the old entry must not reach it: it is forgotten instead.
template <class Entity>
Entity* StillServing(std::unordered_map<int64_t, Entity*>& map, int64_t id) {
    auto it = map.find(id);
    if (it == map.end()) return nullptr;
    if (it->second->pId() != id) {
        map.erase(it);
        return nullptr;
    }
    return it->second;
}
}  // namespace

BubbleFacade* BubbleSpawner::TryGetBubble(int64_t bubbleId) { return StillServing(_bubbles, bubbleId); }

BubbleCollider* BubbleSpawner::TryGetCollider(int64_t colliderId) { return StillServing(_colliders, colliderId); }

namespace {
// Forgets the id; despawns its entity only while it still serves under that id.
template <class Entity>
bool Forget(std::unordered_map<int64_t, Entity*>& map, int64_t id) {
    auto it = map.find(id);
    if (it == map.end()) return false;
    Entity* entity = it->second;
    map.erase(it);
    if (entity->pId() == id) entity->Despawn();
    return true;
}
}  // namespace

bool BubbleSpawner::TryDespawnBubble(int64_t bubbleId) { return Forget(_bubbles, bubbleId); }

bool BubbleSpawner::TryDespawnCollider(int64_t colliderId) { return Forget(_colliders, colliderId); }

void BubbleSpawner::RefreshLooks() {
    for (auto& [id, bubble] : _bubbles)
        if (bubble->pIsSpawned()) bubble->RefreshLook();
}

}  // namespace Tolva::Glimmer
