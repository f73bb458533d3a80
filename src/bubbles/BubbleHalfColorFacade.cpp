/*
 * Builds a half-colour overlay once and reuses it through a pool: spawning stores the pool and
 * type and picks the sprite, despawning forgets the pool and parks the object.
 */
#include "bubbles/BubbleHalfColorFacade.h"

#include "bubbles/BubbleViews.h"
#include "bubbles/ColorLooks.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

BubbleHalfColorFacade::BubbleHalfColorFacade(const HalfColorSettings& settings, Scene& scene, Transform* poolContainer,
                                             const ColorLooks* looks)
    : _halfColorSettings(&settings), _looks(looks), _poolContainer(poolContainer) {
    _renderer = &BubbleTemplates::Overlay(scene, poolContainer, "Half Color");
    _transform = &_renderer->transform();
    _root = &_renderer->gameObject();
    _rootLifetime = _root->pLifetime();
}

void BubbleHalfColorFacade::Despawn() {
    // _pool is null outside a spawn, so an overlay that has already gone back skips this.
    if (_pool) _pool->Despawn(*this);
}

void BubbleHalfColorFacade::OnSpawned(HalfColorType type, MemoryPool<BubbleHalfColorFacade>& pool) {
    _pool = &pool;
    _halfColorType = type;
    RefreshLook();
}

void BubbleHalfColorFacade::RefreshLook() {
    // The look-up uses the stored type, so OnSpawned has to set _halfColorType before it calls
    // RefreshLook.
    const HalfColorData* data = _halfColorSettings->GetHalfColorByType(_halfColorType);
    if (!data) _renderer->SetSprite("");
    else _renderer->SetSprite(_looks ? _looks->Pick(data->icon, data->symbolIcon) : data->icon);
}

void BubbleHalfColorFacade::OnDespawned() {
    _pool = nullptr;
    Park(_poolContainer);
}

}  // namespace Tolva::Glimmer
