#include "bubbles/BubbleHalfColorFacade.h"

#include "bubbles/BubbleViews.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

BubbleHalfColorFacade::BubbleHalfColorFacade(const HalfColorSettings& settings, Scene& scene, Transform* poolContainer)
    : _halfColorSettings(&settings), _poolContainer(poolContainer) {
    _renderer = &BubbleTemplates::Overlay(scene, poolContainer, "Half Color");
    _transform = &_renderer->transform();
    _root = &_renderer->gameObject();
    _rootLifetime = _root->pLifetime();
}

void BubbleHalfColorFacade::Despawn() {
    if (_pool) _pool->Despawn(*this);
}

void BubbleHalfColorFacade::OnSpawned(HalfColorType type, MemoryPool<BubbleHalfColorFacade>& pool) {
    _pool = &pool;
    _halfColorType = type;
    const HalfColorData* data = _halfColorSettings->GetHalfColorByType(type);
    _renderer->SetSprite(data ? data->icon : "");
}

void BubbleHalfColorFacade::OnDespawned() {
    _pool = nullptr;
    Park(_poolContainer);
}

}  // namespace Tolva::Glimmer
