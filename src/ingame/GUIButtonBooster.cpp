/*
 * Runs one booster button: signals from the shared bus change its stored state, stock and
 * progress, and those values decide which child objects are active. State and quantity signals
 * both end in UpdateBadge, because the badge depends on the two together. Progress signals either
 * set the ring directly or start a run that Update advances frame by frame, and a run that
 * finishes at a target of 1 fires a signal back on the bus. CreateBoosterButton builds the object
 * tree first and adds the component last, since the constructor needs all the parts.
 */
#include "ingame/GUIButtonBooster.h"

#include <functional>
#include <stdexcept>

#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// The two overloads let the code treat all parts alike, although some are held as components and
// others as game objects. For a component, its whole game object is switched, not just the
// component.
void SetShown(Component* part, bool shown) { part->gameObject().SetActive(shown); }
void SetShown(GameObject* part, bool shown) { part->SetActive(shown); }

}  // namespace

std::string BoosterSpriteName(BubbleType type) {
    switch (type) {
        case BubbleType::Bomb: return "booster_bomb";
        case BubbleType::Lightning: return "booster_lightning";
        case BubbleType::Rainbow: return "booster_rainbow";
        case BubbleType::Fireball: return "booster_fireball";
        default: return "";
    }
}

GUIButtonBooster::GUIButtonBooster(BubbleType boosterType, const Parts& parts, SignalBus& signalBus)
    : _boosterType(boosterType), _parts(parts), _signalBus(signalBus) {
    // The pointers differ in type, so they are compared as plain addresses. The check comes before
    // any subscription: a constructor that throws gets no destructor call, so handlers subscribed
    // earlier would stay on the bus with a dangling this.
    const std::pair<const void*, const char*> required[] = {
        {parts.lockIcon, "lock icon"},         {parts.boosterIcon, "booster icon"},
        {parts.lockMask, "lock mask"},         {parts.rewardedEffect, "rewarded effect"},
        {parts.plus, "plus"},                  {parts.quantity, "quantity"},
        {parts.quantityCounter, "quantity counter"}, {parts.infiniteIcon, "infinite icon"},
    };
    for (auto [part, name] : required)
        if (!part) throw std::invalid_argument(std::string("GUIButtonBooster: the ") + name + " is missing");
    WantUpdates();
    _subscriptions.push_back(_signalBus.Subscribe<BoosterSignal_ButtonStateChange>(
        [this](const BoosterSignal_ButtonStateChange& s) {
            // Buttons can share one bus, so each handler drops signals meant for another booster
            // type.
            if (s.boosterType == _boosterType) OnStateChange(s.state);
        }));
    _subscriptions.push_back(_signalBus.Subscribe<BoosterSignal_QuantityChange>(
        [this](const BoosterSignal_QuantityChange& s) {
            if (s.boosterType == _boosterType) OnQuantityChange(s.quantity, s.isInfinity);
        }));
    _subscriptions.push_back(_signalBus.Subscribe<BoosterSignal_RewardProgressChange>(
        [this](const BoosterSignal_RewardProgressChange& s) {
            if (s.boosterType == _boosterType) OnProgressChange(s.progress, s.forceUpdate);
        }));
    // Going through the normal state path hides the parts that do not belong to a locked button,
    // whatever their active flags were when they were handed in.
    OnStateChange(BoosterButtonState::Lock);
}

GUIButtonBooster::~GUIButtonBooster() { Unsubscribe(); }

void GUIButtonBooster::OnDestroy() { Unsubscribe(); }

// Reached from both OnDestroy and the destructor. Clearing the list makes the second call loop
// over nothing, so no subscription is given back twice.
void GUIButtonBooster::Unsubscribe() {
    for (Subscription& subscription : _subscriptions) _signalBus.Unsubscribe(subscription);
    _subscriptions.clear();
}

bool GUIButtonBooster::Shown(const Component* part) { return part->gameObject().pActiveSelf(); }

// Progress is a fraction of the full circle: 0.25 sweeps 90 degrees, 1 sweeps 360.
void GUIButtonBooster::SetArc(float progress) {
    _parts.lockMask->SetFloat(SpriteRenderer::ARC_PROPERTY, progress * 360.0f);
}

void GUIButtonBooster::OnStateChange(BoosterButtonState state) {
    // Previous is never stored; it redraws the state already held. After Rewarded, for example, a
    // Previous signal shows the glow again.
    if (state != BoosterButtonState::Previous) _currentState = state;
    SetShown(_parts.lockIcon, false);
    SetShown(_parts.boosterIcon, true);
    switch (_currentState) {
        case BoosterButtonState::WaitingForRewards:
            SetShown(_parts.lockMask, true);
            SetArc(0);
            SetShown(_parts.rewardedEffect, false);
            // Start and target go back to 0 along with the arc, and a running animation stops, so
            // the next run begins from an empty ring. A Previous signal received while waiting
            // also empties the ring, as it takes this same branch.
            _currentProgress = _targetProgress = 0;
            _animating = false;
            break;
        case BoosterButtonState::Lock:
            SetShown(_parts.lockIcon, true);
            SetShown(_parts.boosterIcon, false);
            SetShown(_parts.lockMask, false);
            SetShown(_parts.rewardedEffect, false);
            break;
        default:
            SetShown(_parts.lockMask, false);
            SetShown(_parts.rewardedEffect, _currentState == BoosterButtonState::Rewarded);
            break;
    }
    // The badge rules depend on the state, so it is worked out again even though the stock has not
    // changed.
    UpdateBadge();
}

void GUIButtonBooster::OnQuantityChange(int quantity, bool isInfinity) {
    _currentQuantity = quantity;
    _isInfinity = isInfinity;
    UpdateBadge();
}

// At most one of the three flags ends up true, which lets the three badges share one corner. In
// the Normal state without unlimited use, a quantity of 3 shows the stock badge with "3", while 0
// or a negative quantity shows the plus.
void GUIButtonBooster::UpdateBadge() {
    bool plus = false, stock = false, infinity = false;
    if (_currentState == BoosterButtonState::Rewarded) {
        infinity = _isInfinity;
    } else if (_currentState != BoosterButtonState::Lock) {
        infinity = _isInfinity;
        stock = !_isInfinity && _currentQuantity > 0;
        plus = !_isInfinity && _currentQuantity <= 0;
    }
    // The text is written only when the stock badge is about to show; while hidden, the counter
    // keeps its last number.
    if (stock) _parts.quantityCounter->SetText(std::to_string(_currentQuantity));
    SetShown(_parts.plus, plus);
    SetShown(_parts.quantity, stock);
    SetShown(_parts.infiniteIcon, infinity);
}

void GUIButtonBooster::OnProgressChange(float progress, bool forceUpdate) {
    // The value is dropped, not kept for later: after unlocking, the ring knows nothing of
    // progress sent while locked.
    if (_currentState == BoosterButtonState::Lock) return;
    _targetProgress = progress;
    if (forceUpdate) {
        _animating = false;
        _currentProgress = progress;
        SetArc(progress);
        return;
    }
    // Starting from the shown value keeps the ring from jumping when a new target arrives mid-run.
    // With the ring at 0.4 on its way to 0.6, a target of 1 runs from 0.4 to 1 and takes the full
    // duration again.
    _startProgress = _currentProgress;
    _elapsed = 0;
    _animating = true;
}

void GUIButtonBooster::Update(float dt) {
    if (!_animating) return;
    _elapsed += dt;
    // The comparison is strict, so the end comes on the frame after the duration is passed. With
    // frames of 0.25 s, the second reaches exactly 0.5 and draws the target through Lerp; the
    // third closes the run and may fire.
    if (_elapsed > PROGRESS_DURATION) {
        _animating = false;
        _currentProgress = _targetProgress;
        SetArc(_currentProgress);
        // This tests the target as it was received, not an interpolated value, so the exact
        // comparison holds when the sender passes 1. The run is closed before firing, and nothing
        // is written after it that could undo a handler's change.
        if (_targetProgress == 1.0f) _signalBus.Fire(BoosterSignal_RewardedBooster{_boosterType});
        return;
    }
    _currentProgress = Lerp(_startProgress, _targetProgress, _elapsed / PROGRESS_DURATION);
    SetArc(_currentProgress);
}

// ---- the button's objects ------------------------------------------------------------------------------

namespace {

GameObject& Piece(Scene& scene, Transform& parent, const char* name, Vec3 at, float scale) {
    GameObject& object = scene.CreateObject(name, &parent);
    object.transform().SetLocalPosition(at);
    object.transform().SetLocalScale(scale);
    return object;
}

SpriteRenderer& SpritePiece(Scene& scene, Transform& parent, const char* name, const std::string& sprite, Vec3 at,
                            float scale, int order) {
    SpriteRenderer& renderer = Piece(scene, parent, name, at, scale).AddComponent<SpriteRenderer>(sprite);
    renderer.SetSortingOrder(order);
    return renderer;
}

}  // namespace

// Sizes all follow from the radius: 50 gives a plate 100 across, an icon of 78, a padlock of 70
// and corner badges of 42.
GUIButtonBooster& CreateBoosterButton(Scene& scene, Transform& point, BubbleType boosterType, const std::string& tag,
                                      int layer, float radius, int sortingOrder, SignalBus& signalBus) {
    // Sprites are one unit across; the button is 2 x radius across.
    const float size = 2 * radius;
    // An offset of 0.72 radius on both axes lies about 1.02 radius from the centre, so the badges
    // sit on the plate's upper right rim.
    const Vec3 corner{radius * 0.72f, radius * 0.72f, 0};
    GameObject& root = scene.CreateObject(ToText(boosterType) + " Booster Button", &point);
    root.SetLayer(layer);
    root.SetTag(tag);
    // Scale is set on the child pieces and not on the root, so the collider's radius is not
    // multiplied by the sprite size.
    root.AddComponent<CircleCollider2D>(radius);

    GUIButtonBooster::Parts parts;
    GameObject& glow = Piece(scene, root.transform(), "Rewarded Glow", {}, size * 1.45f);
    glow.AddComponent<SpriteRenderer>("button_glow").SetSortingOrder(sortingOrder);
    parts.rewardedEffect = &glow;
    SpritePiece(scene, root.transform(), "Plate", "button_round", {}, size, sortingOrder + 1);
    parts.boosterIcon =
        &SpritePiece(scene, root.transform(), "Icon", BoosterSpriteName(boosterType), {}, size * 0.78f, sortingOrder + 2);
    parts.lockMask = &SpritePiece(scene, root.transform(), "Progress", "progress_ring", {}, size, sortingOrder + 3);
    // The padlock can share the ring's sorting order because OnStateChange hides the ring whenever
    // it shows the padlock.
    parts.lockIcon = &SpritePiece(scene, root.transform(), "Lock", "icon_lock", {}, size * 0.7f, sortingOrder + 3);

    GameObject& plus = Piece(scene, root.transform(), "Plus", corner, size * 0.42f);
    plus.AddComponent<SpriteRenderer>("icon_plus").SetSortingOrder(sortingOrder + 4);
    parts.plus = &plus;
    GameObject& badge = Piece(scene, root.transform(), "Stock", corner, size * 0.42f);
    badge.AddComponent<SpriteRenderer>("badge_count").SetSortingOrder(sortingOrder + 4);
    // The number is a child of the badge, so hiding the badge hides it too, and its font size is
    // scaled by the badge.
    GameObject& count = Piece(scene, badge.transform(), "Count", {}, 1.0f);
    TextRenderer& text = count.AddComponent<TextRenderer>("0");
    text.SetFontSize(0.5f);
    text.SetBold(true);
    text.SetSortingOrder(sortingOrder + 5);
    parts.quantity = &badge;
    parts.quantityCounter = &text;
    parts.infiniteIcon =
        &SpritePiece(scene, root.transform(), "Infinity", "icon_infinity", corner, size * 0.42f, sortingOrder + 4);
    return root.AddComponent<GUIButtonBooster>(boosterType, parts, signalBus);
}

}  // namespace Tolva::Glimmer
