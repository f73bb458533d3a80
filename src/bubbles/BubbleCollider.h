#pragma once
// The separate collider object of a board cell, which the aim's ray casts hit,
// and of the roof (negative indices). Pooled; the spawner numbers the cell
// colliders, the roof takes its own from the same pool.
#include <cstdint>

#include "bubbles/SceneEntity.h"
#include "platform/container/MemoryPool.h"
#include "platform/physics/Collider2D.h"

namespace Tolva::Glimmer {

class BubbleCollider : public SceneEntity {
public:
    static constexpr int NOT_A_CELL = -1000;

    // A pooled collider object built under the pool container.
    BubbleCollider(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* poolContainer);
    virtual ~BubbleCollider() = default;

    int64_t pId() const { return _id; }
    void SetId(int64_t id) { _id = id; }
    int pIndexInBoard() const { return _indexInBoard; }
    void SetIndexInBoard(int index) { _indexInBoard = index; }

    virtual Tolva::Platform::Transform& pTransform();
    virtual bool pEnableCollider() const;
    virtual void SetEnableCollider(bool enabled);
    // Back to its pool if it has one; a second call is harmless.
    virtual void Despawn();

    Tolva::Platform::CircleCollider2D* pCollider() const { return _collider; }
    // The cell or roof collider whose physics shape this is (what an aim's ray hit), or nullptr
    // for any other collider.
    static BubbleCollider* Of(const Tolva::Platform::Collider2D& collider);

    // Pool hooks.
    void OnSpawned(Tolva::Platform::MemoryPool<BubbleCollider>& pool);
    void OnDespawned();

protected:
    // A stand-in that only the board model sees (no scene object, no pool).
    BubbleCollider() = default;

    int64_t _id = -1;
    int _indexInBoard = NOT_A_CELL;

private:
    Tolva::Platform::CircleCollider2D* _collider = nullptr;
    Tolva::Platform::MemoryPool<BubbleCollider>* _pool = nullptr;
    Tolva::Platform::Transform* _poolContainer = nullptr;
};

}  // namespace Tolva::Glimmer
