/*
 * Creates and destroys the scene object behind a dot, checking that object's lifetime first
 * because the scene may take it down before the dot goes.
 */
#include "cannon/AimDot.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

AimDot::AimDot(Scene& scene, Transform* poolContainer)
    : _object(&scene.CreateObject("Aim Dot", poolContainer)), _objectLife(_object->pLifetime()),
      _transform(&_object->transform()), _renderer(&_object->AddComponent<SpriteRenderer>()) {}

AimDot::~AimDot() {
    if (_objectLife.pIsAlive() && !_object->pIsDestroyed()) _object->pScene().Destroy(*_object);
}

float AimDot::pRotationZ() const { return _transform->GetRotationZ(); }

// _pool is null while the dot is not lent out, and then there is nothing to return.
void AimDot::Dispose() {
    if (_pool) _pool->Despawn(*this);
}

void AimDot::SetActive(bool active) {
    if (_objectLife.pIsAlive()) _object->SetActive(active);
}

}  // namespace Tolva::Glimmer
