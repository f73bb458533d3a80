/*
 * Carries a shield from its spawn to its return to the pool. OnSpawnedShield dresses the renderer
 * for the type, Break shows the break effect and ends in Despawn, and OnDespawnedShield clears the
 * spawned state and parks the object. Ice and slime add their own steps around the base versions
 * of these hooks.
 */
#include "bubbles/ShieldFacade.h"

#include "bubbles/BubbleViews.h"
#include "contracts/IPopEffectHandler.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

ShieldFacade::ShieldFacade(const ShieldServices& services, Scene& scene, const char* name)
    : _shieldSettings(services.shieldSettings),
      _poolContainer(services.poolContainer),
      _effectHandler(services.effectHandler),
      _tweens(services.tweens) {
    _renderer = &BubbleTemplates::Overlay(scene, services.poolContainer, name);
    _transform = &_renderer->transform();
    _root = &_renderer->gameObject();
    // Needed along with the root: without a lifetime IsObjectAlive is false, and SetActive and
    // Park would silently do nothing.
    _rootLifetime = _root->pLifetime();
}

void ShieldFacade::Break() {
    // Has to come before Despawn, which moves the object under the pool container.
    if (_effectHandler) _effectHandler->SpawnShieldBreak(_shieldType, _transform->GetPosition());
    Despawn();
}

void ShieldFacade::Despawn() {
    Park(_poolContainer);
    ReturnToPool();
}

void ShieldFacade::OnSpawnedShield(ShieldType shieldType) {
    _spawned = true;
    _shieldType = shieldType;
    const ShieldData* data = _shieldSettings ? _shieldSettings->GetShieldByType(shieldType) : nullptr;
    _renderer->SetSprite(data ? data->icon : "");
    // Also restores the alpha that a slime's fade took to 0; without it a reused slime would stay
    // invisible.
    _renderer->SetColor(Color::White());
}

void ShieldFacade::OnDespawnedShield() {
    _spawned = false;
    Park(_poolContainer);
}

ShieldIceFacade::ShieldIceFacade(const ShieldServices& s, Scene& scene) : ShieldKind(s, scene, "Shield Ice") {
    GameObject& effect = scene.CreateObject("Idle Effect", _transform);
    _idleEffect = &effect.AddComponent<ParticleEffect>();
    _idleEffect->SetPlayOnEnable(false);
    _idleEffect->SetSprite("particle_dot");
    _idleEffect->SetStartColor({0.8f, 0.95f, 1, 0.9f});
    _idleEffect->SetEmission(6, 0.7f, 0.3f, 0.08f);
    _idleEffect->SetSortingOrder(58);
}

void ShieldIceFacade::OnSpawnedShield(ShieldType shieldType) {
    ShieldFacade::OnSpawnedShield(shieldType);
    // Play on enable is off, so each spawn has to start the effect itself.
    _idleEffect->Play();
}

void ShieldIceFacade::OnDespawnedShield() {
    _idleEffect->Stop(true);
    ShieldFacade::OnDespawnedShield();
}

// Slime fades out instead of asking for a break effect, and stays out of the pool until the fade
// completes. Without a tween manager it despawns at once.
void ShieldSlimeFacade::Break() {
    if (!_tweens) {
        Despawn();
        return;
    }
    auto done = [this] { Despawn(); };
    _tweens->Fade(*_renderer, 0, SLIME_FADE_TIME).OnComplete(std::move(done));
}

// Kills the fade by its target, because the completion callback holds a bare pointer to this
// shield.
void ShieldSlimeFacade::OnDespawnedShield() {
    // A fade still running must not despawn the shield again once it is someone else's.
    if (_tweens) _tweens->KillTarget(static_cast<IAlphaTarget*>(_renderer));
    ShieldFacade::OnDespawnedShield();
}

}  // namespace Tolva::Glimmer
