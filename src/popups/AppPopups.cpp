/*
 * Draws a message box with a dimmed background and an OK button, and makes three popups of it that
 * differ only in their AppPopupLook and their signals. A showing record on the bus runs Show; the
 * button runs Close, which ends in Hide, and Hide sends the matching hiding record. The canvas is
 * built once, switched off, and reused for each opening. Show and Hide share the _open flag and
 * the two tweens, so each kills what is running before it starts its own.
 */
#include "popups/AppPopups.h"

#include <utility>

#include "contracts/AdSignals.h"
#include "contracts/SettingsSignals.h"
#include "services/ads/AdOverlayCanvas.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

// name, title, message; shadow alpha, show and hide seconds; container, blocker, asks for a video,
// hiding record first.
const AppPopupLook GUIWelcomeBackPopup::LOOK{"GUIWelcomeBackPopup", "Welcome back!",
                                             "Your game is waiting where you left it.",
                                             0.6f, 0.1f, 0.1f, false, true, false, true};
const AppPopupLook GUINoInternetPopup::LOOK{"GUINoInternetPopup", "No internet",
                                            "Check your connection and try again.",
                                            0.6f, 0.25f, 0.15f, true, false, true, false};
const AppPopupLook GUINotAvailableVideoPopup::LOOK{"GUINotAvailableVideoPopup", "No video right now",
                                                   "No video to watch yet. Try again soon.",
                                                   0.8f, 0.25f, 0.15f, true, false, true, false};

AppPopup::AppPopup(Scene& scene, const AppPopupLook& look, const AppPopupServices& services,
                   std::function<void()> fireHiding)
    : _s(services), _look(look), _fireHiding(std::move(fireHiding)) {
    GameObject& root = scene.CreateObject(look.name);
    _objects = root.pLifetime();
    _canvas = &AddOverlayCanvas(root, SORTING_ORDER);
    if (look.hasBlocker) _blocker = &root.AddComponent<UIBlocker>();
    GameObject& shadow = AddStretched(root, "Shadow");
    _shadow = &shadow.AddComponent<Image>("white");
    _shadow->SetColor(Color::Clear());

    GameObject& box = AddRect(root, "Container", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {960, 620});
    if (look.hasContainer) box.AddComponent<Image>("panel").SetColor(Color{0.20f, 0.24f, 0.42f, 0.97f});
    _container = &box.transform();
    AddLabel(box, "Title", look.title, 76, {0, 190}, Color::White()).SetBold(true);
    AddLabel(box, "Message", look.message, 38, {0, 40}, Color{0.92f, 0.94f, 1.0f, 1});
    _closeButton = &AddLabelledButton(box, "OK", {0, -170}, {360, 130});
    _closeButton->AddListener([this] { Close(); });
    _canvas->SetEnabled(false);
    if (_blocker) _blocker->SetEnabled(false);
}

AppPopup::~AppPopup() {
    // The handlers capture this, so they must leave the bus even when the scene objects have
    // already gone; the tweens are killed only while their targets live.
    for (Subscription& s : _subscriptions) _s.signals.Unsubscribe(s);
    if (!Alive()) return;
    _shadowFade.Kill();
    _containerScale.Kill();
}

void AppPopup::Show() {
    if (!Alive()) return;
    if (_look.requestsVideo)
        if (IAdManager* ads = _s.ads ? _s.ads() : nullptr) ads->RequestVideoRewarded();
    if (_s.sound) _s.sound().PlayOpenPopup();
    // A popup can be shown again while it is still fading out; without the kill, the end of that
    // fade would switch off the canvas just reopened.
    _shadowFade.Kill();
    _containerScale.Kill();
    _open = true;
    _canvas->SetEnabled(true);
    if (_blocker) _blocker->SetEnabled(true);
    FollowActiveCamera(*_canvas, _s.scenes);
    _shadow->SetColor(Color::Clear());
    _shadowFade = _s.tweens.Fade(*_shadow, _look.shadowAlpha, _look.showSeconds)
                      .SetTimeBase(TimeBase::Real)
                      .SetEase(Ease::Linear);
    // Only a look with a panel scales the box in; otherwise the box stands at full size from the
    // start and only the shadow fades.
    if (_look.hasContainer) {
        _container->SetLocalScale(0.0f);
        _containerScale = _s.tweens.ScaleTo(*_container, 1.0f, CONTAINER_SECONDS)
                              .SetTimeBase(TimeBase::Real)
                              .SetEase(Ease::OutCubic);
    } else {
        _container->SetLocalScale(1.0f);
    }
}

void AppPopup::Close() {
    if (_s.sound) _s.sound().PlayClosePopup();
    Hide();
}

void AppPopup::Hide() {
    if (!Alive() || !_open) return;  // a second close while the first fades changes nothing
    // Cleared before the hiding record goes out, so a listener that calls Hide again returns at
    // the check above.
    _open = false;
    _shadowFade.Kill();
    _containerScale.Kill();
    // The look decides when listeners hear of the closing: GUIWelcomeBackPopup tells them at once,
    // before its 0.1 second fade; the other two tell them after their 0.15 second fade, with the
    // canvas already off.
    if (_look.hidingSignalFirst) _fireHiding();
    if (_look.hasContainer) _container->SetLocalScale(0.0f);
    _shadowFade = _s.tweens.Fade(*_shadow, 0, _look.hideSeconds)
                      .SetTimeBase(TimeBase::Real)
                      .SetEase(Ease::Linear)
                      .OnComplete([this] {
                          if (!Alive()) return;
                          _canvas->SetEnabled(false);
                          if (_blocker) _blocker->SetEnabled(false);
                          if (!_look.hidingSignalFirst) _fireHiding();
                      });
}

// Stays true during the fade out, since the canvas goes off only when the fade ends.
bool AppPopup::pIsShown() const { return Alive() && _canvas->pEnabled(); }
float AppPopup::pShadowAlpha() const { return _shadow->GetAlpha(); }
float AppPopup::pContainerScale() const { return _container->GetLocalScale().x; }

// The lambda holds the bus's address, not this, because it is made before the base is constructed;
// the bus must outlive the popup.
GUIWelcomeBackPopup::GUIWelcomeBackPopup(Scene& scene, const AppPopupServices& services)
    : AppPopup(scene, LOOK, services, [bus = &services.signals] { bus->Fire(GUIWelcomeBack_Hiding{}); }) {
    // Subscribed only once the base constructor is done, so a signal cannot reach Show before the
    // canvas and shadow exist.
    _subscriptions.push_back(_s.signals.Subscribe<GUIWelcomeBack_Showing>(std::function<void()>([this] { Show(); })));
}

GUINoInternetPopup::GUINoInternetPopup(Scene& scene, const AppPopupServices& services)
    : AppPopup(scene, LOOK, services, [bus = &services.signals] { bus->Fire(GUINoInternetPopup_Hiding{}); }) {
    _subscriptions.push_back(
        _s.signals.Subscribe<GUINoInternetPopup_Showing>(std::function<void()>([this] { Show(); })));
}

GUINotAvailableVideoPopup::GUINotAvailableVideoPopup(Scene& scene, const AppPopupServices& services)
    : AppPopup(scene, LOOK, services,
               [bus = &services.signals] { bus->Fire(GUINotAvailableVideoPopupSignal_Hiding{}); }) {
    _subscriptions.push_back(_s.signals.Subscribe<GUINotAvailableVideoPopupSignal_Showing>(
        std::function<void()>([this] { Show(); })));
}

}  // namespace Tolva::Glimmer
