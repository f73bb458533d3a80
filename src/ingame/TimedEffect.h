#pragma once
// A short-lived pooled effect: a scene object that plays its visuals when it is taken from its
// pool and goes back by itself once its duration is up (pop effects, shield breaks, fireworks).
//
// Its tree is a root, which carries the clock, and a "Visual" child under which each kind builds
// its particles. The visual part is switched on at every spawn, which starts each piece afresh,
// and off when it goes back; switching the effect off hides the visual part only, so its time
// keeps running and it still goes back on time. The clock counts the frame time the scene animates with, so a
// paused game pauses its effects too. Nothing is allocated from spawn to return.
#include "bubbles/SceneEntity.h"
#include "platform/container/MemoryPool.h"
#include "platform/scene/Component.h"

namespace Tolva::Glimmer {

class TimedEffect;

// Counts down while its object is active and tells its effect once, when the time is up.
class EffectClock final : public Tolva::Platform::Component {
public:
    EffectClock() { WantUpdates(); }
    void Start(float seconds, TimedEffect& owner) {
        _left = seconds;
        _owner = &owner;
    }
    void Cancel() { _owner = nullptr; }
    bool pIsRunning() const { return _owner != nullptr; }
    float pTimeLeft() const { return _left; }
    void Update(float dt) override;

private:
    float _left = 0;
    TimedEffect* _owner = nullptr;
};

class TimedEffect : public SceneEntity {
public:
    virtual ~TimedEffect() = default;

    // Seconds from spawn to the return to the pool.
    virtual float pEffectDuration() const = 0;

    Tolva::Platform::Vec3 pPosition() const;
    void SetPosition(Tolva::Platform::Vec3 position);
    bool pEnable() const;
    void SetEnable(bool on);
    bool pIsSpawned() const { return _spawned; }
    Tolva::Platform::Transform& pTransform() const { return _root->transform(); }
    // What the kinds build under, and what a test reads the drawing from.
    Tolva::Platform::GameObject& pVisual() const { return *_visual; }
    const EffectClock& pClock() const { return *_clock; }

    // Back to the pool now; a second call, or one for an idle effect, is harmless.
    void Despawn() { ReturnToPool(); }

protected:
    TimedEffect(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* poolContainer, const char* name);

    virtual void ReturnToPool() = 0;
    // After the clock has started: a kind's own preparation for this showing.
    virtual void OnShowing() {}
    void OnSpawnedEffect();
    void OnDespawnedEffect();

private:
    friend class EffectClock;
    void OnTimeUp() { Despawn(); }

    Tolva::Platform::GameObject* _visual = nullptr;
    EffectClock* _clock = nullptr;
    Tolva::Platform::Transform* _poolContainer = nullptr;
    bool _spawned = false;
};

// Pool plumbing of one concrete kind: remembers its pool while spawned and returns to it.
template <class Self, class Base>
class PooledEffect : public Base {
public:
    void OnSpawned(Tolva::Platform::MemoryPool<Self>& pool) {
        _pool = &pool;
        this->OnSpawnedEffect();
    }
    void OnDespawned() {
        _pool = nullptr;
        this->OnDespawnedEffect();
    }

protected:
    using Base::Base;
    void ReturnToPool() override {
        if (_pool) _pool->Despawn(static_cast<Self&>(*this));
    }

private:
    Tolva::Platform::MemoryPool<Self>* _pool = nullptr;
};

}  // namespace Tolva::Glimmer
