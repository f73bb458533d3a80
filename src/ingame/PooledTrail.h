#pragma once
// What the two trails share: the pool plumbing, the factory the flights are given, and the rule
// that a trail is stopped (and so cleared) whenever it is handed out or handed back. While idle it
// waits under the pool container, not under the bubble it last followed.
#include "bubbles/SceneEntity.h"
#include "platform/container/MemoryPool.h"

namespace Tolva::Glimmer {

template <class Self, class Trail, class TrailFactory>
class PooledTrail : public SceneEntity, public Trail {
public:
    class Factory final : public TrailFactory {
    public:
        explicit Factory(Tolva::Platform::MemoryPool<Self>& pool) : _pool(&pool) {}
        Trail* Create() override { return &_pool->Spawn(); }

    private:
        Tolva::Platform::MemoryPool<Self>* _pool;
    };

    Tolva::Platform::Transform& pTransform() override { return _root->transform(); }
    // Stops and goes back; a second call is harmless.
    void Despawn() override {
        this->Stop();
        if (_pool) _pool->Despawn(static_cast<Self&>(*this));
    }
    bool pIsSpawned() const { return _pool != nullptr; }

    void OnSpawned(Tolva::Platform::MemoryPool<Self>& pool) {
        _pool = &pool;
        this->Stop();
    }
    void OnDespawned() {
        _pool = nullptr;
        this->Stop();
        Park(_poolContainer);
    }

protected:
    PooledTrail(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* poolContainer, const char* name)
        : SceneEntity(scene.CreateObject(name, poolContainer)), _poolContainer(poolContainer) {}

private:
    Tolva::Platform::MemoryPool<Self>* _pool = nullptr;
    Tolva::Platform::Transform* _poolContainer;
};

}  // namespace Tolva::Glimmer
