/*
 * Wraps one scene object so that a memory pool can lend it out again and again: OnSpawned records
 * the lending pool, Dispose hands the dot back to it and OnDespawned forgets it. The setters for
 * place and look go straight to the cached transform and renderer, so they need the scene object
 * alive; SetActive and the destructor check that for themselves.
 */
#pragma once
// One dot of the aim line: a pooled object with a sprite renderer.
#include <string>

#include "platform/container/MemoryPool.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"

namespace Tolva::Glimmer {

class AimDot {
public:
    AimDot(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* poolContainer);
    ~AimDot();
    // Not copyable, since the destructor destroys the scene object and two copies would share one.
    AimDot(const AimDot&) = delete;
    AimDot& operator=(const AimDot&) = delete;

    void SetParent(Tolva::Platform::Transform* parent) { _transform->SetParent(parent, false); }
    void SetPosition(Tolva::Platform::Vec3 p) { _transform->SetPosition(p); }
    void SetRotationZ(float degrees) { _transform->SetRotationZ(degrees); }
    void SetScale(float uniform) { _transform->SetLocalScale(uniform); }
    // The aim display sets this on every shown dot each time it runs, so an unchanged sprite is
    // not set again.
    void SetSprite(const std::string& sprite) {
        if (_renderer->GetSprite() != sprite) _renderer->SetSprite(sprite);
    }
    void SetColor(Tolva::Platform::Color c) { _renderer->SetColor(c); }
    void SetSortingOrder(int order) { _renderer->SetSortingOrder(order); }
    bool pEnable() const { return _renderer->pEnabled(); }
    void SetEnable(bool on) {
        if (_renderer->pEnabled() != on) _renderer->SetEnabled(on);
    }
    Tolva::Platform::Vec3 pPosition() const { return _transform->GetPosition(); }
    float pRotationZ() const;
    const Tolva::Platform::SpriteRenderer& pRenderer() const { return *_renderer; }

    // Back to the pool that gave it out; a second call is harmless.
    void Dispose();
    void SetActive(bool active);
    void OnSpawned(Tolva::Platform::MemoryPool<AimDot>& pool) { _pool = &pool; }
    void OnDespawned() { _pool = nullptr; }

private:
    // Stays the first member: the initialisers of the three below read it, and members are
    // initialised in the order declared.
    Tolva::Platform::GameObject* _object;
    Tolva::Platform::Lifetime _objectLife;
    Tolva::Platform::Transform* _transform;
    Tolva::Platform::SpriteRenderer* _renderer;
    Tolva::Platform::MemoryPool<AimDot>* _pool = nullptr;
};

}  // namespace Tolva::Glimmer
