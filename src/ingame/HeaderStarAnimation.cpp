/*
 * Plays one pooled star through its whole show: placed in the header, grown in by its clip, flown
 * by a tween and then scaled away, with two cancellable waits whose lengths match the clip and the
 * flight.
 */
#include "ingame/HeaderStarAnimation.h"

#include <string>

#include "platform/log/Log.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

Header_StarAnimation::Header_StarAnimation(const Settings& settings, TweenManager& tweens, Scene& scene,
                                           Transform* poolContainer)
    : _tweens(&tweens), _poolContainer(poolContainer) {
    _parts = HeaderTemplates::StarAnimation(scene, poolContainer, settings.sprite, settings.size, SHOW_STATE,
                                            SHOW_SECONDS);
    _root = _parts.root;
    _rootLifetime = _root->pLifetime();
}

Task<void> Header_StarAnimation::Show(Transform& container, Vec3 target, CancellationToken token) {
    Transform& transform = _root->transform();
    transform.SetParent(&container, false);
    _parts.rect->SetAnchoredPosition(START_POSITION);
    // A finished flight leaves the scale at 0, so a star taken from the pool again has to be
    // reset.
    transform.SetLocalScale(1.0f);
    _parts.animator->Play(SHOW_STATE);
    try {
        co_await Delay(SHOW_SECONDS, token);
        _flight = _tweens->MoveTo(transform, target, FLIGHT_SECONDS).SetEase(Ease::InCubic);
        co_await Delay(FLIGHT_SECONDS, token);
        transform.SetLocalScale(0.0f);
    } catch (const OperationCanceledException& e) {
        Log::Info(std::string("Header star show error: ") + e.what());
        throw;
    }
}

void Header_StarAnimation::Despawn() {
    if (_pool) _pool->Despawn(*this);
}

void Header_StarAnimation::OnSpawned(MemoryPool<Header_StarAnimation>& pool) { _pool = &pool; }

void Header_StarAnimation::OnDespawned() {
    _pool = nullptr;
    // Cancelling Show ends its wait but not the tween, so the flight is stopped here before it can
    // move a parked star.
    _flight.Kill();
    _flight = {};
    Park(_poolContainer);
}

}  // namespace Tolva::Glimmer
