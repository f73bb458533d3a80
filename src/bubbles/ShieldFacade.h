#pragma once
// Shields over colour bubbles: chains, double chains, slime, water and ice.
// Pooled; a shield hangs from its bubble's renderer, breaks with an effect (or,
// for slime, by fading away) and goes back to its pool under the pool container.
#include "bubbles/BubbleSettings.h"
#include "bubbles/SceneEntity.h"
#include "platform/container/MemoryPool.h"
#include "platform/scene/Effects.h"
#include "platform/scene/Renderers.h"

namespace Tolva::Platform {
class TweenManager;
}

namespace Tolva::Glimmer {

class IPopEffectHandler;

struct ShieldServices {
    const ShieldSettings* shieldSettings = nullptr;
    IPopEffectHandler* effectHandler = nullptr;
    Tolva::Platform::TweenManager* tweens = nullptr;
    Tolva::Platform::Transform* poolContainer = nullptr;
};

class ShieldFacade : public SceneEntity {
public:
    static constexpr float SLIME_FADE_TIME = 0.3f;

    virtual ~ShieldFacade() = default;

    ShieldType pShieldType() const { return _shieldType; }
    Tolva::Platform::Transform& pTransform() const { return *_transform; }
    Tolva::Platform::SpriteRenderer& pRenderer() const { return *_renderer; }
    void SetSortingOrder(int order) { _renderer->SetSortingOrder(order); }
    bool pIsSpawned() const { return _spawned; }

    // The break effect of its type where it stands, then back to the pool.
    virtual void Break();
    // Back under the pool container and to its pool; a second call is harmless.
    virtual void Despawn();

protected:
    ShieldFacade(const ShieldServices& services, Tolva::Platform::Scene& scene, const char* name);
    // Stores the type; the sprite of the settings, opaque white.
    virtual void OnSpawnedShield(ShieldType shieldType);
    virtual void OnDespawnedShield();
    virtual void ReturnToPool() = 0;

    Tolva::Platform::SpriteRenderer* _renderer = nullptr;
    const ShieldSettings* _shieldSettings = nullptr;
    Tolva::Platform::Transform* _poolContainer = nullptr;  // the board view's pool container
    IPopEffectHandler* _effectHandler = nullptr;
    Tolva::Platform::TweenManager* _tweens = nullptr;
    ShieldType _shieldType = ShieldType::None;
    Tolva::Platform::Transform* _transform = nullptr;

private:
    bool _spawned = false;
};

// Pool plumbing shared by the five kinds.
template <class Self>
class ShieldKind : public ShieldFacade {
public:
    void OnSpawned(ShieldType shieldType, Tolva::Platform::MemoryPool<Self>& pool) {
        _pool = &pool;
        OnSpawnedShield(shieldType);
    }
    void OnDespawned() {
        _pool = nullptr;
        OnDespawnedShield();
    }

protected:
    using ShieldFacade::ShieldFacade;
    void ReturnToPool() override {
        if (_pool) _pool->Despawn(static_cast<Self&>(*this));
    }

    Tolva::Platform::MemoryPool<Self>* _pool = nullptr;
};

class ShieldChainFacade final : public ShieldKind<ShieldChainFacade> {
public:
    ShieldChainFacade(const ShieldServices& s, Tolva::Platform::Scene& scene) : ShieldKind(s, scene, "Shield Chains") {}
};

class ShieldDoubleChainsFacade final : public ShieldKind<ShieldDoubleChainsFacade> {
public:
    ShieldDoubleChainsFacade(const ShieldServices& s, Tolva::Platform::Scene& scene)
        : ShieldKind(s, scene, "Shield DoubleChains") {}
};

class ShieldWaterFacade final : public ShieldKind<ShieldWaterFacade> {
public:
    ShieldWaterFacade(const ShieldServices& s, Tolva::Platform::Scene& scene) : ShieldKind(s, scene, "Shield Water") {}
};

// Ice glitters while it stands: its idle effect plays from spawn to despawn.
class ShieldIceFacade final : public ShieldKind<ShieldIceFacade> {
public:
    ShieldIceFacade(const ShieldServices& s, Tolva::Platform::Scene& scene);
    Tolva::Platform::ParticleEffect& pIdleEffect() const { return *_idleEffect; }

protected:
    void OnSpawnedShield(ShieldType shieldType) override;
    void OnDespawnedShield() override;

private:
    Tolva::Platform::ParticleEffect* _idleEffect = nullptr;
};

// Slime has no break effect: it fades out, then goes back.
class ShieldSlimeFacade final : public ShieldKind<ShieldSlimeFacade> {
public:
    ShieldSlimeFacade(const ShieldServices& s, Tolva::Platform::Scene& scene) : ShieldKind(s, scene, "Shield Slime") {}
    void Break() override;

protected:
    void OnDespawnedShield() override;
};

}  // namespace Tolva::Glimmer
