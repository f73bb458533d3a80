/*
 * Builds one round booster button with every icon and badge it may need, then shows a state by
 * switching those pieces on and off rather than creating or destroying them. UpdateState and
 * Activate choose the picture and pass it to Show as five flags. Both do nothing once the scene
 * objects are gone, which the lifetime taken from the root object tells them.
 */
#include "popups/GUISelectBoosterItem.h"

#include <utility>

#include "platform/scene/UiBuilding.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Vec2 MIDDLE{0.5f, 0.5f};

Image& Piece(Scene& scene, Transform& parent, const std::string& name, const std::string& sprite, Vec2 size,
             Vec2 position) {
    RectTransform& rect = CreateUiObject(scene, parent, name, MIDDLE, MIDDLE, MIDDLE, size, position);
    Image& image = rect.gameObject().AddComponent<Image>(sprite);
    // The pieces lie over the button's own image, so they must not catch the taps meant for it.
    image.SetRaycastTarget(false);
    return image;
}

}  // namespace

GUISelectBooster_Item::GUISelectBooster_Item(Scene& scene, Transform& parent, const std::string& name, Vec2 position,
                                             const std::string& boosterSprite, TweenManager& tweens,
                                             std::function<void()> onPressed)
    : _tweens(tweens) {
    RectTransform& root = CreateUiObject(scene, parent, name, MIDDLE, MIDDLE, MIDDLE, {SIZE, SIZE}, position);
    _objects = root.gameObject().pLifetime();
    root.gameObject().AddComponent<Image>("button_round");
    _button = &root.gameObject().AddComponent<Button>();
    _button->AddListener(std::move(onPressed));
    Transform& t = root.transform();
    _boosterImage = &Piece(scene, t, "Booster", boosterSprite, {SIZE * 0.74f, SIZE * 0.74f}, {});
    _lockImage = &Piece(scene, t, "Lock", "icon_lock", {SIZE * 0.62f, SIZE * 0.62f}, {});
    // Lower right of the centre, at (82.8, -82.8) for a SIZE of 230. Plus, tick and count badge
    // can share the spot because no state shows more than one of them.
    const Vec2 corner{SIZE * 0.36f, -SIZE * 0.36f};
    _plusIcon = &Piece(scene, t, "Plus", "icon_plus", {SIZE * 0.40f, SIZE * 0.40f}, corner);
    _tickIcon = &Piece(scene, t, "Tick", "icon_tick", {SIZE * 0.42f, SIZE * 0.42f}, corner);
    _tickIcon->SetFillMethod(FillMethod::Radial360);
    Image& badge = Piece(scene, t, "Amount", "badge_count", {SIZE * 0.40f, SIZE * 0.40f}, corner);
    _amountGroup = &badge.gameObject();
    RectTransform& text = CreateUiObject(scene, badge.gameObject().transform(), "Amount Text", {0, 0}, {1, 1}, MIDDLE,
                                         {}, {});
    _amountText = &AddLabel(text, "", SIZE * 0.24f, true, Color::White());
    // Gives a new slot a defined look, the plus without a count, until its owner sets the real
    // state.
    UpdateState(StateEnums::Normal, 0);
}

GUISelectBooster_Item::~GUISelectBooster_Item() {
    if (_objects.pIsAlive()) _tickFill.Kill();
}

void GUISelectBooster_Item::Show(bool booster, bool lock, bool plus, bool tick, bool amount) {
    _boosterImage->gameObject().SetActive(booster);
    _lockImage->gameObject().SetActive(lock);
    _plusIcon->gameObject().SetActive(plus);
    _tickIcon->gameObject().SetActive(tick);
    _amountGroup->SetActive(amount);
}

void GUISelectBooster_Item::UpdateState(StateEnums state, int quantity) {
    if (!_objects.pIsAlive()) return;
    switch (state) {
        case StateEnums::Lock:
            _tickFill.Kill();
            _currentState = state;
            Show(false, true, false, false, false);
            break;
        case StateEnums::Normal:
            _tickFill.Kill();
            _currentState = state;
            // A quantity of 3 shows the badge with 3; 0 or less shows the plus, and the text set
            // below stays hidden with its badge.
            Show(true, false, quantity <= 0, false, quantity > 0);
            _amountText->SetText(std::to_string(quantity));
            break;
        case StateEnums::Activated: Activate(true); break;
    }
}

void GUISelectBooster_Item::Activate(bool animated) {
    if (!_objects.pIsAlive()) return;
    _currentState = StateEnums::Activated;
    Show(true, false, false, true, false);
    // An earlier sweep still running would go on writing the fill amount over the value set below.
    _tickFill.Kill();
    if (!animated) {
        _tickIcon->SetFillAmount(1);
        return;
    }
    _tickIcon->SetFillAmount(0);
    _tickFill = _tweens.FillTo(*_tickIcon, 1, TICK_FILL_SECONDS).SetTimeBase(TimeBase::Real);
}

}  // namespace Tolva::Glimmer
