#pragma once
// The marker drawn over one bubble while the player aims: where the shot lands, what a booster
// would destroy, what the tutorial points at. Pooled; the handler keeps its highlights for the
// whole scene and only shows and hides them.
//
// Its blink (fade out, fade back in, hold, for ever) is built when it is taken from its pool,
// starts paused and survives its own end; it is destroyed when the highlight goes back.
#include <string>

#include "bubbles/SceneEntity.h"
#include "ingame/PooledFactory.h"
#include "platform/scene/Renderers.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {

class BubbleHighlight final : public SceneEntity {
public:
    struct Settings {
        std::string sprite = "highlight";
        int sortingOrder = 59;  // over a bubble with its half colour and shield, under the fireball's aim
        float fadeDuration = 0.8f;
        float holdDuration = 0.8f;
    };
    using Factory = PooledFactory<BubbleHighlight>;

    BubbleHighlight(const Settings& settings, Tolva::Platform::TweenManager& tweens, Tolva::Platform::Scene& scene,
                    Tolva::Platform::Transform* poolContainer);

    // Nothing when already shown; else opaque white, the blink from its start (with animation) or
    // paused (without), and switched on.
    void Show(bool useAnimation);
    // Pauses the blink and switches off, when shown.
    void Hide();
    bool pHasEnabled() const { return _hasEnabled; }
    Tolva::Platform::Vec3 pPosition() const { return _root->transform().GetPosition(); }
    void SetPosition(Tolva::Platform::Vec3 position) { _root->transform().SetPosition(position); }
    const Tolva::Platform::SpriteRenderer& pRenderer() const { return *_renderer; }
    const Tolva::Platform::Sequence& pBlinkSequence() const { return _blinkSequence; }
    bool pIsSpawned() const { return _pool != nullptr; }
    // Back to its pool; a second call is harmless.
    void Despawn();

    void OnSpawned(Tolva::Platform::MemoryPool<BubbleHighlight>& pool);
    void OnDespawned();

private:
    const Settings* _settings;
    Tolva::Platform::TweenManager* _tweens;
    Tolva::Platform::SpriteRenderer* _renderer;
    Tolva::Platform::Sequence _blinkSequence;
    Tolva::Platform::MemoryPool<BubbleHighlight>* _pool = nullptr;
    Tolva::Platform::Transform* _poolContainer;
    bool _hasEnabled = false;
};

}  // namespace Tolva::Glimmer
