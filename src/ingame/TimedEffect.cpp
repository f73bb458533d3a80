#include "ingame/TimedEffect.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

void EffectClock::Update(float dt) {
    if (!_owner || !(dt > 0)) return;
    _left -= dt;
    if (_left > 0) return;
    TimedEffect* owner = _owner;
    _owner = nullptr;
    owner->OnTimeUp();
}

TimedEffect::TimedEffect(Scene& scene, Transform* poolContainer, const char* name)
    : SceneEntity(scene.CreateObject(name, poolContainer)), _poolContainer(poolContainer) {
    _clock = &_root->AddComponent<EffectClock>();
    // Off until the first showing, and again between showings: switching it on at each spawn is
    // what starts every piece afresh, whether the effect comes from the pool or was just made.
    _visual = &scene.CreateObject("Visual", &_root->transform());
    _visual->SetActive(false);
}

Vec3 TimedEffect::pPosition() const { return IsObjectAlive() ? _root->transform().GetPosition() : Vec3{}; }

void TimedEffect::SetPosition(Vec3 position) {
    if (IsObjectAlive()) _root->transform().SetPosition(position);
}

bool TimedEffect::pEnable() const { return IsObjectAlive() && _visual->pActiveSelf(); }

void TimedEffect::SetEnable(bool on) {
    if (IsObjectAlive()) _visual->SetActive(on);
}

void TimedEffect::OnSpawnedEffect() {
    _spawned = true;
    SetEnable(true);
    if (IsObjectAlive()) _clock->Start(pEffectDuration(), *this);
    OnShowing();
}

void TimedEffect::OnDespawnedEffect() {
    _spawned = false;
    if (IsObjectAlive()) _clock->Cancel();
    SetEnable(false);
    Park(_poolContainer);
}

}  // namespace Tolva::Glimmer
