/*
 * Drives one pooled marker sprite through its cycle: OnSpawned builds the blink, Show and Hide
 * toggle it, OnDespawned destroys it and parks the object. Show and Hide go by the _hasEnabled
 * flag, so repeated calls do nothing. Show relies on the sequence made in OnSpawned, so spawning
 * comes first.
 */
#include "ingame/BubbleHighlight.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

BubbleHighlight::BubbleHighlight(const Settings& settings, TweenManager& tweens, Scene& scene, Transform* poolContainer)
    : SceneEntity(scene.CreateObject("Bubble Highlight", poolContainer)), _settings(&settings), _tweens(&tweens),
      _poolContainer(poolContainer) {
    _renderer = &_root->AddComponent<SpriteRenderer>(settings.sprite);
    _renderer->SetSortingOrder(settings.sortingOrder);
    _renderer->SetEnabled(false);
}

void BubbleHighlight::Show(bool useAnimation) {
    if (_hasEnabled || !IsObjectAlive()) return;
    // A blink paused midway leaves the sprite partly transparent; this restores it before showing.
    _renderer->SetColor(Color::White());
    if (useAnimation)
        _blinkSequence.Restart();
    else
        _blinkSequence.Pause();
    _renderer->SetEnabled(true);
    _hasEnabled = true;
}

void BubbleHighlight::Hide() {
    if (!_hasEnabled) return;
    _blinkSequence.Pause();
    // The flag below is cleared even when the object is gone.
    if (IsObjectAlive()) _renderer->SetEnabled(false);
    _hasEnabled = false;
}

void BubbleHighlight::Despawn() {
    if (_pool) _pool->Despawn(*this);
}

void BubbleHighlight::OnSpawned(MemoryPool<BubbleHighlight>& pool) {
    _pool = &pool;
    _hasEnabled = false;
    _renderer->SetEnabled(false);
    const float fade = _settings->fadeDuration;
    // With the default settings one round takes 0.8 out, 0.8 in and 0.8 held, 2.4 in all.
    _blinkSequence = _tweens->CreateSequence()
                         .Append(_tweens->Fade(*_renderer, 0, fade).SetEase(Ease::Linear))
                         .Append(_tweens->Fade(*_renderer, 1, fade).SetEase(Ease::Linear))
                         .AppendInterval(_settings->holdDuration)
                         .SetLoops(INFINITE_LOOPS, LoopType::Restart)
                         .SetAutoKill(false);
    _blinkSequence.Pause();
}

void BubbleHighlight::OnDespawned() {
    _pool = nullptr;
    _blinkSequence.Kill();
    _blinkSequence = {};
    _hasEnabled = false;
    if (IsObjectAlive()) _renderer->SetEnabled(false);
    Park(_poolContainer);
}

}  // namespace Tolva::Glimmer
