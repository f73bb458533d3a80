/*
 * Fills in bubble views and builds the object tree of each kind. Build makes the part every bubble
 * shares and hands it to the view through Setup; Booster and the functions for the kinds then add
 * effects, animators and capture zones on top. Setup stores the collider list that EnableCollider
 * switches and pIsColliderEnabled reads, so a collider added later has to go through Setup again,
 * as AddZone does. The bubble sprites stay unset here; only the particle effects get one.
 */
#include "bubbles/BubbleViews.h"

#include "contracts/BoardMetrics.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

// May run more than once, as each call replaces the whole collider list. It also caches the view's
// own transform, which the position and scale accessors use without a null check, so it has to run
// before them.
void BubbleView::Setup(Transform& rendererTransform, SpriteRenderer& renderer, std::vector<Collider2D*> colliders) {
    _rendererTransform = &rendererTransform;
    _renderer = &renderer;
    _colliders = std::move(colliders);
    _transform = &transform();
}

// Looks exactly one level up, because AddZone hangs the zone object directly under the root that
// carries the view. No parent, no view on the parent, or a view whose facade is not set yet all
// give nullptr.
BubbleFacade* BubbleView::OwnerOfZone(const Collider2D& zone) {
    const GameObject* owner = zone.gameObject().pParent();
    const BubbleView* view = owner ? owner->GetComponent<BubbleView>() : nullptr;
    return view ? view->pFacade() : nullptr;
}

void BubbleView::EnableCollider(bool enabled) {
    for (Collider2D* c : _colliders) c->SetEnabled(enabled);
}

bool BubbleView::pIsColliderEnabled() const {
    for (Collider2D* c : _colliders)
        if (!c->pEnabled()) return false;
    // An empty list passes the loop without a disabled collider, so a view that has not been set
    // up is reported as not enabled here.
    return !_colliders.empty();
}

namespace BubbleTemplates {
namespace {

using Tint = Tolva::Platform::Color;

constexpr int IDLE_EFFECT_ORDER = 58;  // over the board's bubbles and their overlays

// V has to be a BubbleView, since Setup is called on it. The collider sits on the root and the
// sprite on a child, so moving the renderer leaves the collider in place.
template <class V>
V& Build(Scene& scene, Transform* parent, const char* name) {
    GameObject& root = scene.CreateObject(name, parent);
    root.SetLayer(BubbleLayers::BUBBLE);
    V& view = root.AddComponent<V>();
    CircleCollider2D& collider = root.AddComponent<CircleCollider2D>(BoardMetrics::BUBBLE_RADIUS);
    GameObject& rendererObject = scene.CreateObject("Renderer", &root.transform());
    SpriteRenderer& renderer = rendererObject.AddComponent<SpriteRenderer>();
    renderer.SetSortingOrder(BoardMetrics::BOARD_SORTING_ORDER);
    view.Setup(rendererObject.transform(), renderer, {&collider});
    return view;
}

ParticleEffect& Effect(Scene& scene, Transform& parent, const char* name, Tint color, float rate, float speed) {
    GameObject& object = scene.CreateObject(name, &parent);
    ParticleEffect& effect = object.AddComponent<ParticleEffect>();
    // The effect stays silent until someone plays it or switches this back on, as BlackHole does.
    effect.SetPlayOnEnable(false);
    effect.SetSprite("particle_dot");
    effect.SetStartColor(color);
    effect.SetEmission(rate, 0.5f, speed, 0.12f);
    effect.SetSortingOrder(IDLE_EFFECT_ORDER);
    return effect;
}

// V has to offer SetIdleEffect, so this serves the BubbleIdleEffectView kinds only. The effect
// hangs from the root and does not follow the renderer's nudges.
template <class V>
V& Booster(Scene& scene, Transform* parent, const char* name, Tint color) {
    V& view = Build<V>(scene, parent, name);
    view.SetIdleEffect(Effect(scene, view.transform(), "Idle Effect", color, 18, 0.8f));
    return view;
}

// The capture zone of a special bubble, switched with its own collider.
void AddZone(Scene& scene, BubbleView& view, const char* tag, float radius) {
    GameObject& zone = scene.CreateObject("Zone", &view.transform());
    zone.SetLayer(AimLayers::ZONE);
    zone.SetTag(tag);
    Collider2D& collider = zone.AddComponent<CircleCollider2D>(radius);
    // A copy, because pColliders gives only a const reference to the view's list. Setup then swaps
    // in the longer one: the bubble's own circle plus the zone, two entries.
    std::vector<Collider2D*> colliders = view.pColliders();
    colliders.push_back(&collider);
    view.Setup(view.pRendererTransform(), view.pRenderer(), std::move(colliders));
}

}  // namespace

BubbleColorView& Color(Scene& scene, Transform* parent) { return Build<BubbleColorView>(scene, parent, "Bubble Color"); }
BubbleMetalView& Metal(Scene& scene, Transform* parent) { return Build<BubbleMetalView>(scene, parent, "Bubble Metal"); }
BubbleDiamondView& Diamond(Scene& scene, Transform* parent) {
    return Build<BubbleDiamondView>(scene, parent, "Bubble Diamond");
}

// The animator goes on the renderer child, so the spin turns the sprite but not the root, its
// colliders or the idle effect.
BubbleBlackHoleView& BlackHole(Scene& scene, Transform* parent) {
    BubbleBlackHoleView& view = Build<BubbleBlackHoleView>(scene, parent, "Bubble BlackHole");
    // The swirl turns the sprite slowly, for ever.
    Animator& animator = view.pRendererTransform().gameObject().AddComponent<Animator>();
    AnimationClip spin;
    spin.name = "idle";
    spin.duration = 4;
    spin.loop = true;
    // One whole turn per loop: 0 at time 0, -360 at time 4, which is the clip's duration. Both
    // angles look the same, so the loop restarts without a jump.
    spin.rotationZ = {{0, 0}, {4, -360}};
    animator.AddClip(std::move(spin));
    animator.Play("idle");
    view._animator = &animator;
    view._idleEffect = &Effect(scene, view.transform(), "Idle Effect", Tint{0.6f, 0.35f, 0.95f, 0.8f}, 10, -0.6f);
    view._idleEffect->SetPlayOnEnable(true);
    AddZone(scene, view, AimTags::BLACKHOLE_ZONE, ZoneRadii::BLACK_HOLE);
    return view;
}

BubbleSniperView& Sniper(Scene& scene, Transform* parent) {
    BubbleSniperView& view = Build<BubbleSniperView>(scene, parent, "Bubble Sniper");
    // The eye is a child of the renderer and moves with its nudges, while the zone effect and the
    // shoot object hang from the root.
    GameObject& eye = scene.CreateObject("Eye", &view.pRendererTransform());
    view._eyeRenderer = &eye.AddComponent<SpriteRenderer>();
    view._zoneEffect = &Effect(scene, view.transform(), "Zone Effect", Tint::White(), 8, 1.2f);
    // Replaces the order given by Effect, to draw one step below the bubble sprites instead of
    // over them.
    view._zoneEffect->SetSortingOrder(BoardMetrics::BOARD_SORTING_ORDER - 1);
    GameObject& shootFX = scene.CreateObject("Shoot FX", &view.transform());
    view._shootFXTransform = &shootFX.transform();
    Animator& animator = shootFX.AddComponent<Animator>();
    AnimationClip shoot;
    shoot.name = BubbleSniperView::SHOOT_STATE;
    shoot.duration = 0.3f;
    // Swells to 1.4 at 0.1 and is back to 1 at 0.3, the clip's end, so no scale is left over. The
    // clip is only added here, not played.
    shoot.localScale = {{0, Vec3::One()}, {0.1f, {1.4f, 1.4f, 1}}, {0.3f, Vec3::One()}};
    animator.AddClip(std::move(shoot));
    view._animator = &animator;
    AddZone(scene, view, AimTags::SNIPER_ZONE, ZoneRadii::SNIPER);
    return view;
}

BubbleLightningView& Lightning(Scene& scene, Transform* parent) {
    return Booster<BubbleLightningView>(scene, parent, "Bubble Lightning", Tint{0.7f, 0.9f, 1, 1});
}
BubbleBombView& Bomb(Scene& scene, Transform* parent) {
    return Booster<BubbleBombView>(scene, parent, "Bubble Bomb", Tint{1, 0.6f, 0.2f, 1});
}
BubbleRainbowView& Rainbow(Scene& scene, Transform* parent) {
    return Booster<BubbleRainbowView>(scene, parent, "Bubble Rainbow", Tint{1, 1, 1, 1});
}
BubbleFireballView& Fireball(Scene& scene, Transform* parent) {
    return Booster<BubbleFireballView>(scene, parent, "Bubble Fireball", Tint{1, 0.4f, 0.1f, 1});
}

SpriteRenderer& Overlay(Scene& scene, Transform* parent, const std::string& name) {
    GameObject& object = scene.CreateObject(name, parent);
    return object.AddComponent<SpriteRenderer>();
}

// Has neither a view nor a renderer, so it is never drawn.
CircleCollider2D& CellCollider(Scene& scene, Transform* parent) {
    GameObject& object = scene.CreateObject("Cell Collider", parent);
    object.SetLayer(BubbleLayers::CELL_COLLIDER);
    object.SetTag(AimTags::BUBBLE);
    return object.AddComponent<CircleCollider2D>(BoardMetrics::BUBBLE_RADIUS);
}

}  // namespace BubbleTemplates
}  // namespace Tolva::Glimmer
