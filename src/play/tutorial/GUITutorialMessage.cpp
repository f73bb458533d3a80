/*
 * Builds the tutorial's message out of scene objects once, hidden, and then reuses them for every
 * message. The constructor ends by subscribing to the showing and hiding signals, which lead to
 * Show and Close; the button leads to Close as well. _shown says whether a message is open, and it
 * turns false when closing starts, before the shade has faded. The scene objects are held by raw
 * pointers, so _objects, the lifetime of the root, is asked before Show, Close or the end of the
 * fade touches them.
 */
#include "play/tutorial/GUITutorialMessage.h"

#include <functional>

#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/UiBuilding.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Color CARD{0.10f, 0.13f, 0.30f, 0.96f};
constexpr Color TEXT{1.0f, 0.97f, 0.86f, 1.0f};
constexpr float TEXT_SIZE = 60;
constexpr float TEXT_HEIGHT = 100;
constexpr float BUTTON_HEIGHT = 120;
constexpr float BUTTON_WIDTH = 340;
constexpr float PADDING = 26;

}  // namespace

GUITutorialMessage::GUITutorialMessage(Scene& scene, Transform& parent, SignalBus& signals, TweenManager& tweens)
    : _signals(signals), _tweens(tweens) {
    const Lifetime life = Lifetime::Current();
    RectTransform& root = CreateUiObject(scene, parent, "GUITutorialMessage", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    Canvas& canvas = root.gameObject().AddComponent<Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(SORTING_ORDER);
    _root = &root.gameObject();
    // The scene may destroy these objects before this class goes, and the raw pointers would not
    // show it; this lifetime does.
    _objects = _root->pLifetime();

    RectTransform& shadow = CreateUiObject(scene, root.transform(), "_shadowImage", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    _shadow = &shadow.gameObject().AddComponent<Image>("white");
    _shadow->SetColor({0, 0, 0, 0});
    _shadow->SetRaycastTarget(false);

    RectTransform& container = CreateUiObject(scene, root.transform(), "_containerRectTrans", {0.5f, 0.5f},
                                              {0.5f, 0.5f}, {0.5f, 0.5f}, {CARD_WIDTH, TEXT_HEIGHT + 2 * PADDING}, {});
    _container = &container.transform();
    _card = &container;
    Image& card = container.gameObject().AddComponent<Image>("panel");
    card.SetColor(CARD);
    card.SetRaycastTarget(false);

    // Tied to the card's top edge and both its sides, so the negative width is an inset: 940 - 2 *
    // 26 leaves 888 for the text. The button is tied to the bottom edge, so both keep their
    // margins when Show changes the card's height.
    RectTransform& text = CreateUiObject(scene, container.transform(), "_messageText", {0, 1}, {1, 1}, {0.5f, 1},
                                         {-2 * PADDING, TEXT_HEIGHT}, {0, -PADDING});
    _messageText = &AddLabel(text, "", TEXT_SIZE, true, TEXT);

    RectTransform& group = CreateUiObject(scene, container.transform(), "_buttonGroup", {0.5f, 0}, {0.5f, 0},
                                          {0.5f, 0}, {BUTTON_WIDTH, BUTTON_HEIGHT}, {0, PADDING});
    _buttonGroup = &group.gameObject();
    group.gameObject().AddComponent<Image>("button");
    _button = &group.gameObject().AddComponent<Button>();
    RectTransform& label = CreateUiObject(scene, group.transform(), "_buttonText", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    _buttonText = &AddLabel(label, "", BUTTON_HEIGHT * 0.4f, true, Color::White());
    // A click comes from the input stage with no scope of its own: what it starts belongs to the
    // scene that built the message.
    _button->AddListener([this, life] {
        LifetimeGuard owned(life);
        Close();
    });

    // The signals are subscribed last, when every pointer that Show and Close use has been set.
    _root->SetActive(false);
    _showing = _signals.Subscribe<GUITutorialMessage_OnShowing>(
        [this](const GUITutorialMessage_OnShowing& showing) { Show(showing); });
    _hiding = _signals.Subscribe<GUITutorialMessage_OnHiding>(std::function<void()>([this] { Close(); }));
}

// The handlers capture this, so the subscriptions go first, whether or not the scene objects still
// exist.
GUITutorialMessage::~GUITutorialMessage() {
    _signals.Unsubscribe(_showing);
    _signals.Unsubscribe(_hiding);
    if (!_objects.pIsAlive()) return;
    _shadeTween.Kill();
    _scaleTween.Kill();
}

bool GUITutorialMessage::pHasButton() const { return _buttonGroup->pActiveSelf(); }
bool GUITutorialMessage::pShadeOn() const { return _shadow->gameObject().pActiveSelf(); }
float GUITutorialMessage::pShadeAlpha() const { return _shadow->GetAlpha(); }

// A message shown over one that is still open replaces it without firing
// GUITutorialMessage_OnHided, so a listener hears one closing for the two of them.
void GUITutorialMessage::Show(const GUITutorialMessage_OnShowing& showing) {
    if (!_objects.pIsAlive()) return;
    // A closing fade may still be running from the last message; left alive, it would pull the new
    // shade's alpha towards 0 while the new fade raises it.
    _shadeTween.Kill();
    _scaleTween.Kill();
    _shown = true;
    _message = showing.message;
    _root->SetActive(true);
    _container->gameObject().SetActive(true);
    _shadow->SetColor({0, 0, 0, 0});
    _container->SetLocalScale(0.0f);
    _messageText->SetText(showing.message);
    const bool hasButton = !showing.buttonName.empty();
    _buttonGroup->SetActive(hasButton);
    if (hasButton) _buttonText->SetText(showing.buttonName);
    // Without a button the height is 100 + 2 * 26 = 152; a button adds its own 120 and one more
    // padding of 26, giving 298.
    _card->SetSizeDelta({CARD_WIDTH, TEXT_HEIGHT + 2 * PADDING + (hasButton ? BUTTON_HEIGHT + PADDING : 0)});
    // A transparent shade is still switched on and fades from 0 to 0, so pShadeOn is true for it
    // while pShadeAlpha stays 0.
    _shadow->gameObject().SetActive(showing.needShadowBackground);
    if (showing.needShadowBackground)
        _shadeTween = _tweens.Fade(*_shadow, showing.useTransparentShadowBackground ? 0.0f : SHADE_ALPHA, SHADE_IN_SECONDS);
    _container->SetPosition(showing.popupPosition);
    _scaleTween = _tweens.ScaleTo(*_container, 1.0f, SCALE_IN_SECONDS).SetEase(Ease::OutCubic);
}

void GUITutorialMessage::Close() {
    if (!_shown || !_objects.pIsAlive()) return;
    // Cleared before the signal is fired, so a handler that asks for the message to be hidden
    // again returns at the check above instead of firing a second time.
    _shown = false;
    _signals.Fire(GUITutorialMessage_OnHided{});
    // The lifetime is asked again because a handler may also have torn the scene down during Fire.
    if (_shown || !_objects.pIsAlive()) return;  // a handler opened the next message at once
    // A message closed within its first 0.3 s is still growing; its tween would go on scaling up
    // the card that is set to 0 here.
    _scaleTween.Kill();
    _shadeTween.Kill();
    _container->SetLocalScale(0.0f);
    // Nothing of a closing message takes a touch or shows while the shade fades: the next shot may
    // follow at once.
    _container->gameObject().SetActive(false);
    // The root stays active until the fade is over, since the shade is its child and would vanish
    // at once with it.
    _shadeTween = _tweens.Fade(*_shadow, 0.0f, SHADE_OUT_SECONDS).OnComplete([this] {
        if (!_objects.pIsAlive() || _shown) return;
        _shadow->gameObject().SetActive(false);
        _root->SetActive(false);
    });
}

}  // namespace Tolva::Glimmer
