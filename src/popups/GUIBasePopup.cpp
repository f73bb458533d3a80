/*
 * Builds a popup's canvas, backdrop, themed panels and title once, hidden, then runs the opening
 * and closing that derived popups call. The look decides which optional parts exist, so code that
 * touches the header or the inset panel tests its pointer first. Opening and closing share two
 * tween handles and the open flag, and each stops the earlier animation before it starts its own.
 * The scene can end while the popup object still exists, so the show, hide and theme methods test
 * Alive() before touching scene objects.
 */
#include "popups/GUIBasePopup.h"

#include <memory>
#include <utility>

#include "platform/render/SpriteRecipes.h"
#include "platform/scene/UiBuilding.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Vec2 MIDDLE{0.5f, 0.5f};
constexpr float CLOSE_SIZE = 130;
constexpr float HEADER_TITLE_SIZE = 74;

}  // namespace

void InstallPopupTheme(Container& c) {
    // A theme that is already bound wins, so a scope can bind its own sprites before this runs,
    // and a repeated install is harmless.
    if (c.HasBinding<PopupTheme>()) return;
    c.Bind<PopupTheme>().FromFactory([](Container&) { return std::make_unique<PopupTheme>(); });
}

// The result holds references, not copies, so the container's services must outlive each popup
// made from it.
PopupServices PopupServicesFrom(Container& c) {
    return PopupServices{
        .tweens = c.Resolve<TweenManager>(),
        .sound = c.Resolve<ISoundController>(),
        .hardLevels = c.Resolve<IHardLevelController>(),
        .theme = c.Resolve<PopupTheme>(),
    };
}

// Lifetime::Current() is read here, so the popup must be constructed while its owner's scope is
// current; Owned later brings that same scope back for clicks.
GUIBasePopup::GUIBasePopup(Scene& scene, const Look& look, const PopupServices& services)
    : _scene(scene), _base(services), _scope(Lifetime::Current()) {
    GameObject& root = scene.CreateObject(look.name);
    // The root's own lifetime is kept apart from the builder's scope: it answers whether the raw
    // pointers below may still be used.
    _objects = root.pLifetime();
    _canvas = &root.AddComponent<Canvas>();
    _canvas->SetSortingLayerName("Loading");
    _canvas->SetSortingOrder(look.sortingOrder);
    root.AddComponent<UIBlocker>();

    RectTransform& shadow = CreateUiObject(scene, root.transform(), "Shadow", {0, 0}, {1, 1}, MIDDLE, {}, {});
    _shadow = &shadow.gameObject().AddComponent<Image>("white");
    _shadow->SetColor(Color::Clear());

    _body = &CreateUiObject(scene, root.transform(), "Body", MIDDLE, MIDDLE, MIDDLE, look.bodySize, {});
    RectTransform& background = CreateUiObject(scene, _body->transform(), "Background", {0, 0}, {1, 1}, MIDDLE, {}, {});
    _popupBackground = &background.gameObject().AddComponent<Image>(_base.theme.PopupBackground(false));
    _popupBackground->SetRaycastTarget(false);
    // Both sides must be positive; otherwise _miniBackground stays null and ApplyTheme skips that
    // part.
    if (look.miniSize.x > 0 && look.miniSize.y > 0) {
        RectTransform& mini = CreateUiObject(scene, _body->transform(), "Mini", MIDDLE, MIDDLE, MIDDLE, look.miniSize,
                                             look.miniPosition);
        _miniBackground = &mini.gameObject().AddComponent<Image>(_base.theme.MiniBackground(false));
        _miniBackground->SetRaycastTarget(false);
    }
    if (look.header) {
        RectTransform& header = CreateUiObject(scene, _body->transform(), "Header", {0.5f, 1}, {0.5f, 1}, MIDDLE, {},
                                               {0, look.headerOverhang});
        _headerBackground = &header.gameObject().AddComponent<Image>(_base.theme.HeaderBackground(false));
        _headerBackground->SetRaycastTarget(false);
        // The header was created with a zero size, so it has no extent until it takes the size of
        // its sprite.
        _headerBackground->SetNativeSize(SpriteRecipes::Shared());
        // The title sits on the ribbon's band, above its folded ends.
        RectTransform& title = CreateUiObject(scene, header.transform(), "Title", {0.12f, 0.3f}, {0.88f, 1}, MIDDLE, {}, {});
        _headerTitle = &AddLabel(title, "", HEADER_TITLE_SIZE, true, Color::White());
    }
    _body->transform().SetLocalScale(0.0f);
    _canvas->SetEnabled(false);
}

GUIBasePopup::~GUIBasePopup() {
    // Once the scene has ended, the tween handles are left alone. While it lives, both tweens must
    // be stopped here, because the hide's completion captures this.
    if (!Alive()) return;
    _shadowFade.Kill();
    _bodyScale.Kill();
}

// False once the objects are gone. The two getters below make no such test, so call them only
// while the scene objects exist.
bool GUIBasePopup::pIsShown() const { return Alive() && _canvas->pEnabled(); }
float GUIBasePopup::pShadowAlpha() const { return _shadow->GetAlpha(); }
float GUIBasePopup::pBodyScale() const { return _body->transform().GetLocalScale().x; }

// With one argument this is the overload that fits, even for a bool: ApplyTheme(true) would ask
// about level 1. To force a theme, pass the parts as well.
void GUIBasePopup::ApplyTheme(int level, unsigned parts) { ApplyTheme(_base.hardLevels.IsHardLevel(level), parts); }

void GUIBasePopup::ApplyTheme(bool hard, unsigned parts) {
    if (!Alive()) return;
    _hardTheme = hard;
    // The parts are bit flags: POPUP | MINI is 1 + 4 = 5, which leaves the ribbon's sprite as it
    // was. The hard flag above is recorded whichever parts are chosen.
    if (parts & POPUP) _popupBackground->SetSprite(_base.theme.PopupBackground(hard));
    if ((parts & HEADER) && _headerBackground) {
        _headerBackground->SetSprite(_base.theme.HeaderBackground(hard));
        // The two ribbon sprites may differ in size, so the size is taken again after each change.
        _headerBackground->SetNativeSize(SpriteRecipes::Shared());
    }
    if ((parts & MINI) && _miniBackground) _miniBackground->SetSprite(_base.theme.MiniBackground(hard));
}

// There is no test for an already open popup: a second call plays the sound again and restarts
// from a clear shadow and a body of scale 0. With the objects gone it returns an empty tween.
Tween GUIBasePopup::ShowStandard(float dimAlpha) {
    if (!Alive()) return {};
    _base.sound.PlayOpenPopup();
    // A show can arrive during a hide's fade. That fade must be stopped first, since its
    // completion would disable the canvas that is about to open.
    _shadowFade.Kill();
    _bodyScale.Kill();
    _open = true;
    _shadow->SetColor(Color::Clear());
    _body->transform().SetLocalScale(0.0f);
    // The camera is fetched at each show because the end of a hide drops it.
    _canvas->SetWorldCamera(_scene.MainCamera());
    _canvas->SetEnabled(true);
    _shadowFade = _base.tweens.Fade(*_shadow, dimAlpha, SHADOW_IN_SECONDS).SetTimeBase(TimeBase::Real).SetEase(Ease::Linear);
    _bodyScale = _base.tweens.ScaleTo(_body->transform(), 1.0f, BODY_IN_SECONDS)
                     .SetTimeBase(TimeBase::Real)
                     .SetEase(Ease::OutCubic);
    return _bodyScale;
}

void GUIBasePopup::HideStandard(std::function<void()> hidden) {
    if (!Alive() || !_open) return;
    // Cleared before the fade starts, so a second hide returns at the guard above and neither the
    // sound nor the callback is repeated. pIsShown stays true until the fade ends.
    _open = false;
    _base.sound.PlayClosePopup();
    _shadowFade.Kill();
    _bodyScale.Kill();
    _body->transform().SetLocalScale(0.0f);
    _shadowFade = _base.tweens.Fade(*_shadow, 0, SHADOW_OUT_SECONDS)
                      .SetTimeBase(TimeBase::Real)
                      .SetEase(Ease::Linear)
                      .OnComplete([this, hidden = std::move(hidden)] {
                          if (!Alive()) return;
                          // The canvas goes off before the callback runs, so the callback sees a
                          // hidden popup, and if it shows the popup again nothing here undoes
                          // that.
                          _canvas->SetEnabled(false);
                          _canvas->SetWorldCamera(nullptr);
                          if (hidden) hidden();
                      });
}

std::function<void()> GUIBasePopup::Owned(std::function<void()> fn) const {
    // A click comes from the input stage with no scope of its own: what it starts belongs to
    // the scope that built the popup.
    return [life = _scope, fn = std::move(fn)] {
        if (!life.pIsAlive()) return;
        LifetimeGuard owned(life);
        fn();
    };
}

Button& GUIBasePopup::AddButton(Transform& parent, const std::string& name, const std::string& label, Vec2 position,
                                Vec2 size, std::function<void()> onClick, const std::string& sprite) {
    RectTransform& rect = CreateUiObject(_scene, parent, name, MIDDLE, MIDDLE, MIDDLE, size, position);
    rect.gameObject().AddComponent<Image>(sprite);
    Button& button = rect.gameObject().AddComponent<Button>();
    if (!label.empty()) {
        RectTransform& text = CreateUiObject(_scene, rect.transform(), "Label", {0, 0}, {1, 1}, MIDDLE, {}, {});
        // The label scales with the button: a height of 150 gives a font size of 63.
        AddLabel(text, label, size.y * 0.42f, true, Color::White());
    }
    button.AddListener(Owned(std::move(onClick)));
    return button;
}

Button& GUIBasePopup::AddCloseButton(std::function<void()> onClick) {
    // The body is anchored to a single point, so its size delta is its full size. A 900 by 1100
    // body puts the button's centre at (420, 520); at 130 wide it reaches 485, 35 beyond the
    // body's edge at 450.
    const Vec2 half = _body->GetSizeDelta() * 0.5f;
    return AddButton(_body->transform(), "Close Button", "", {half.x - 30, half.y - 30}, {CLOSE_SIZE, CLOSE_SIZE},
                     std::move(onClick), "icon_close");
}

Text& GUIBasePopup::AddText(Transform& parent, const std::string& name, const std::string& text, Vec2 position,
                            Vec2 size, float fontSize, Color color, bool bold) {
    RectTransform& rect = CreateUiObject(_scene, parent, name, MIDDLE, MIDDLE, MIDDLE, size, position);
    return AddLabel(rect, text, fontSize, bold, color);
}

Image& GUIBasePopup::AddImage(Transform& parent, const std::string& name, const std::string& sprite, Vec2 position,
                              Vec2 size) {
    RectTransform& rect = CreateUiObject(_scene, parent, name, MIDDLE, MIDDLE, MIDDLE, size, position);
    Image& image = rect.gameObject().AddComponent<Image>(sprite);
    // Pictures take no touches, so one laid over a button does not block it.
    image.SetRaycastTarget(false);
    return image;
}

}  // namespace Tolva::Glimmer
