/*
 * Ties a pooled circle collider to the board cell or roof piece it stands for. A link component on
 * the same scene object leads from a physics hit back to its owner. The pool hooks bracket each
 * use: spawning records the pool, and despawning clears the id and the cell and parks the object.
 */
#include "bubbles/BubbleCollider.h"

#include <stdexcept>

#include "bubbles/BubbleViews.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {
// Sits on the collider's object and points back at its entity, so a ray's hit finds it at once.
class BubbleColliderLink final : public Component {
public:
    explicit BubbleColliderLink(BubbleCollider& owner) : owner(owner) {}
    BubbleCollider& owner;
};
}  // namespace

BubbleCollider::BubbleCollider(Scene& scene, Transform* poolContainer) : _poolContainer(poolContainer) {
    _collider = &BubbleTemplates::CellCollider(scene, poolContainer);
    _root = &_collider->gameObject();
    _rootLifetime = _root->pLifetime();
    _root->AddComponent<BubbleColliderLink>(*this);
}

BubbleCollider* BubbleCollider::Of(const Collider2D& collider) {
    const BubbleColliderLink* link = collider.gameObject().GetComponent<BubbleColliderLink>();
    return link ? &link->owner : nullptr;
}

Transform& BubbleCollider::pTransform() {
    if (!_root) throw std::logic_error("BubbleCollider: a collider without a scene object has no transform");
    return _root->transform();
}

bool BubbleCollider::pEnableCollider() const { return _collider && _collider->pEnabled(); }

void BubbleCollider::SetEnableCollider(bool enabled) {
    if (_collider) _collider->SetEnabled(enabled);
}

void BubbleCollider::Despawn() {
    // OnDespawned clears _pool, which is what turns a repeated call into nothing.
    if (_pool) _pool->Despawn(*this);
}

void BubbleCollider::OnSpawned(MemoryPool<BubbleCollider>& pool) {
    _pool = &pool;
    // Roof pieces have negative indices too, so the idle mark is −1000 rather than −1.
    _indexInBoard = NOT_A_CELL;
}

void BubbleCollider::OnDespawned() {
    _pool = nullptr;
    _id = -1;
    _indexInBoard = NOT_A_CELL;
    Park(_poolContainer);
}

}  // namespace Tolva::Glimmer
