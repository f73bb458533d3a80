#pragma once
// The visual parts of a bubble entity: the renderer child that carries the
// sprite (nudges move it, overlays hang from it), the bubble's own colliders and
// each kind's extra pieces. A view is a component on the entity's root object;
// BubbleTemplates builds each kind's object tree.
#include <string>
#include <vector>

#include "bubbles/AimTargets.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Effects.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"

namespace Tolva::Glimmer {

class BubbleFacade;

class BubbleView : public Tolva::Platform::Component {
public:
    void Setup(Tolva::Platform::Transform& rendererTransform, Tolva::Platform::SpriteRenderer& renderer,
               std::vector<Tolva::Platform::Collider2D*> colliders);

    Tolva::Platform::Transform& pRendererTransform() const { return *_rendererTransform; }
    Tolva::Platform::SpriteRenderer& pRenderer() const { return *_renderer; }
    const std::vector<Tolva::Platform::Collider2D*>& pColliders() const { return _colliders; }

    Tolva::Platform::Vec3 GetPosition() const { return _transform->GetPosition(); }
    void SetPosition(Tolva::Platform::Vec3 p) { _transform->SetPosition(p); }
    Tolva::Platform::Vec3 GetLocalPosition() const { return _transform->GetLocalPosition(); }
    void SetLocalPosition(Tolva::Platform::Vec3 p) { _transform->SetLocalPosition(p); }
    Tolva::Platform::Vec3 GetLocalScale() const { return _transform->GetLocalScale(); }
    void SetLocalScale(Tolva::Platform::Vec3 s) { _transform->SetLocalScale(s); }
    Tolva::Platform::Vec3 GetRendererPosition() const { return _rendererTransform->GetPosition(); }
    Tolva::Platform::Vec3 GetRendererLocalPosition() const { return _rendererTransform->GetLocalPosition(); }
    void SetRendererLocalPosition(Tolva::Platform::Vec3 p) { _rendererTransform->SetLocalPosition(p); }

    // Switches every collider of the bubble.
    void EnableCollider(bool enabled);
    bool pIsColliderEnabled() const;

    // The entity this view belongs to (the aim finds a sniper or black hole from its zone).
    BubbleFacade* pFacade() const { return _facade; }
    void SetFacade(BubbleFacade* facade) { _facade = facade; }
    // The sniper or black hole whose capture zone `zone` is, or nullptr for any other collider.
    static BubbleFacade* OwnerOfZone(const Tolva::Platform::Collider2D& zone);

protected:
    BubbleFacade* _facade = nullptr;
    Tolva::Platform::Transform* _rendererTransform = nullptr;
    Tolva::Platform::SpriteRenderer* _renderer = nullptr;
    std::vector<Tolva::Platform::Collider2D*> _colliders;
    Tolva::Platform::Transform* _transform = nullptr;
};

// Views whose kind has an idle effect (the boosters).
class BubbleIdleEffectView : public BubbleView {
public:
    Tolva::Platform::ParticleEffect& pIdleEffect() const { return *_idleEffect; }
    void SetIdleEffect(Tolva::Platform::ParticleEffect& effect) { _idleEffect = &effect; }

protected:
    Tolva::Platform::ParticleEffect* _idleEffect = nullptr;
};

class BubbleColorView final : public BubbleView {};
class BubbleMetalView final : public BubbleView {};
class BubbleDiamondView final : public BubbleView {};

class BubbleBlackHoleView final : public BubbleView {
public:
    Tolva::Platform::Animator* _animator = nullptr;
    Tolva::Platform::ParticleEffect* _idleEffect = nullptr;
};

class BubbleSniperView final : public BubbleView {
public:
    static constexpr const char* SHOOT_STATE = "sniper_shoot";
    Tolva::Platform::SpriteRenderer* _eyeRenderer = nullptr;
    Tolva::Platform::ParticleEffect* _zoneEffect = nullptr;
    Tolva::Platform::Transform* _shootFXTransform = nullptr;
    Tolva::Platform::Animator* _animator = nullptr;
};

class BubbleLightningView final : public BubbleIdleEffectView {};
class BubbleBombView final : public BubbleIdleEffectView {};
class BubbleRainbowView final : public BubbleIdleEffectView {};
class BubbleFireballView final : public BubbleIdleEffectView {};

// The object tree of every entity kind, built under `parent` (the pool container).
// Bubbles: a root with the view and a circle collider of the bubble's radius on
// BubbleLayers::BUBBLE, and a "Renderer" child with the sprite; kinds add their
// effects and parts. The sprite itself is chosen when the entity is spawned.
namespace BubbleTemplates {
BubbleColorView& Color(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* parent);
BubbleMetalView& Metal(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* parent);
BubbleDiamondView& Diamond(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* parent);
BubbleBlackHoleView& BlackHole(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* parent);
BubbleSniperView& Sniper(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* parent);
BubbleLightningView& Lightning(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* parent);
BubbleBombView& Bomb(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* parent);
BubbleRainbowView& Rainbow(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* parent);
BubbleFireballView& Fireball(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* parent);
// A sprite-only object (half colours, shields), with an idle particle effect child when asked.
Tolva::Platform::SpriteRenderer& Overlay(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* parent,
                                         const std::string& name);
// Sniper and black-hole views carry a capture-zone circle on a child "Zone" (layer
// AimLayers::ZONE, tagged for the aim), switched with the bubble's other colliders.
// A cell collider: one circle on BubbleLayers::CELL_COLLIDER, tagged AimTags::BUBBLE.
Tolva::Platform::CircleCollider2D& CellCollider(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* parent);
}  // namespace BubbleTemplates

}  // namespace Tolva::Glimmer
