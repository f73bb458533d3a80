#pragma once
// The star that flies into the header when the score passes a goal: a pooled user-interface
// object (an image with its animator) that grows in below the header, holds, and flies up to
// the star it lights.
#include <string>

#include "bubbles/SceneEntity.h"
#include "ingame/HeaderTemplates.h"
#include "ingame/PooledFactory.h"
#include "platform/tasks/Task.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {

class Header_StarAnimation final : public SceneEntity {
public:
    struct Settings {
        std::string sprite = "star";
        float size = 150;
    };
    using Factory = PooledFactory<Header_StarAnimation>;

    static constexpr const char* SHOW_STATE = "header_star_show";
    // Where it appears, under the centre of the header container.
    static constexpr Tolva::Platform::Vec2 START_POSITION{0, -200};
    static constexpr float SHOW_SECONDS = 0.6f;    // growing in and holding
    static constexpr float FLIGHT_SECONDS = 0.5f;  // up to its star, easing in

    Header_StarAnimation(const Settings& settings, Tolva::Platform::TweenManager& tweens, Tolva::Platform::Scene& scene,
                         Tolva::Platform::Transform* poolContainer);

    // Under `container`, at START_POSITION, scale 1, playing SHOW_STATE; after SHOW_SECONDS it
    // flies to `target` (world) and FLIGHT_SECONDS later it is scaled to 0. It stays out of its
    // pool: the caller hands it back. A cancelled token logs "Header star show error: …" and
    // ends the task with the cancellation.
    Tolva::Platform::Task<void> Show(Tolva::Platform::Transform& container, Tolva::Platform::Vec3 target,
                                     Tolva::Platform::CancellationToken token);

    // Back to the pool, parked under the pool container; a second call is harmless.
    void Despawn();

    bool pIsSpawned() const { return _pool != nullptr; }
    Tolva::Platform::RectTransform& pRectTransform() const { return *_parts.rect; }
    Tolva::Platform::Animator& pAnimator() const { return *_parts.animator; }

    void OnSpawned(Tolva::Platform::MemoryPool<Header_StarAnimation>& pool);
    void OnDespawned();

private:
    Tolva::Platform::TweenManager* _tweens;
    Tolva::Platform::Transform* _poolContainer;
    HeaderTemplates::StarAnimationParts _parts;
    Tolva::Platform::Tween _flight;
    Tolva::Platform::MemoryPool<Header_StarAnimation>* _pool = nullptr;
};

}  // namespace Tolva::Glimmer
