#pragma once
// The half-colour overlay of a colour bubble: a second colour painted over half
// of it. Pooled; it hangs from its bubble's renderer and goes back with it.
#include "bubbles/BubbleSettings.h"
#include "bubbles/SceneEntity.h"
#include "platform/container/MemoryPool.h"
#include "platform/scene/Renderers.h"

namespace Tolva::Glimmer {

class ColorLooks;

class BubbleHalfColorFacade final : public SceneEntity {
public:
    BubbleHalfColorFacade(const HalfColorSettings& settings, Tolva::Platform::Scene& scene,
                          Tolva::Platform::Transform* poolContainer, const ColorLooks* looks = nullptr);

    HalfColorType pHalfColorType() const { return _halfColorType; }
    Tolva::Platform::Transform& pTransform() const { return *_transform; }
    Tolva::Platform::SpriteRenderer& pRenderer() const { return *_renderer; }
    void SetSortingOrder(int order) { _renderer->SetSortingOrder(order); }
    bool pIsSpawned() const { return _pool != nullptr; }
    // Back to its pool; a second call is harmless.
    void Despawn();

    // Pool hooks: shows the sprite the settings give for the type (none when not listed).
    void OnSpawned(HalfColorType type, Tolva::Platform::MemoryPool<BubbleHalfColorFacade>& pool);
    void OnDespawned();
    // The sprite of the type again, in the colour looks in force.
    void RefreshLook();

private:
    Tolva::Platform::SpriteRenderer* _renderer = nullptr;
    const HalfColorSettings* _halfColorSettings = nullptr;
    const ColorLooks* _looks = nullptr;
    Tolva::Platform::MemoryPool<BubbleHalfColorFacade>* _pool = nullptr;
    HalfColorType _halfColorType = HalfColorType::None;
    Tolva::Platform::Transform* _transform = nullptr;
    Tolva::Platform::Transform* _poolContainer = nullptr;
};

}  // namespace Tolva::Glimmer
