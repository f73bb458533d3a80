/*
 * Builds the waiting overlay once, in the constructor, and afterwards only switches its canvas and
 * blocker on and off as two bus signals ask. Two handles carry the state between calls, the
 * shadow's fade and the looping message, and each is killed before it is replaced. The scene
 * objects may go before this object does, so Show, Hide and the tween callbacks test Alive()
 * before they touch them.
 */
#include "services/ads/GUIAdsLoading.h"

#include "contracts/AdSignals.h"
#include "services/ads/AdOverlayCanvas.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {
constexpr const char* MESSAGES[] = {"ADS Time.", "ADS Time..", "ADS Time..."};
constexpr int OVERLAY_ORDER = 700;
}  // namespace

GUIAdsLoading::GUIAdsLoading(Scene& scene, SignalBus& signalBus, TweenManager& tweens, SceneManager* scenes)
    : _signalBus(signalBus), _tweens(tweens), _scenes(scenes) {
    GameObject& root = scene.CreateObject("GUIAdsLoading");
    _objects = root.AddComponent<ObjectLife>().pLifetime();
    // Objects that go before the overlay take its tweens with them.
    _objectsGone = _objects.OnEnd([this] {
        _messageAnimation.Kill();
        _fade.Kill();
    });
    _canvas = &AddOverlayCanvas(root, OVERLAY_ORDER);
    _blocker = &root.AddComponent<UIBlocker>();
    GameObject& shadow = AddStretched(root, "Shadow");
    _shadow = &shadow.AddComponent<Image>();
    _shadow->SetColor(Color::Clear());
    _message = &AddLabel(root, "Message", MESSAGES[0], 84, {0, 0}, Color::White());
    _message->SetBold(true);
    _canvas->SetEnabled(false);
    _blocker->SetEnabled(false);
    // Both handlers capture this, so the destructor has to unsubscribe them even when the scene
    // objects are already gone.
    _subscriptions.push_back(_signalBus.Subscribe<GUIAdsLoading_Showing>(std::function<void()>([this] { Show(); })));
    _subscriptions.push_back(_signalBus.Subscribe<GUIAdsLoading_Hiding>(std::function<void()>([this] { Hide(); })));
}

GUIAdsLoading::~GUIAdsLoading() {
    for (Subscription& s : _subscriptions) _signalBus.Unsubscribe(s);
    if (!Alive()) return;
    // The end callback captures this too; left registered, it would run on a destroyed overlay.
    _objects.RemoveOnEnd(_objectsGone);
    _messageAnimation.Kill();
    _fade.Kill();
}

void GUIAdsLoading::Show() {
    if (!Alive()) return;
    // Stops a closing fade still under way, whose completion would switch the reopened overlay
    // off.
    _fade.Kill();
    _canvas->SetEnabled(true);
    _blocker->SetEnabled(true);
    FollowActiveCamera(*_canvas, _scenes);
    _shadow->SetColor(Color::Clear());
    _fade = _tweens.Fade(*_shadow, SHADOW_ALPHA, FADE_SECONDS).SetTimeBase(TimeBase::Real).SetEase(Ease::Linear);

    _messageAnimation.Kill();
    _message->SetText(MESSAGES[0]);
    Sequence animation = _tweens.CreateSequence();
    // Steps 1, 2 and 3 pick messages 1, 2 and 0, so the dots go one, two, three and back to one in
    // a three-second loop.
    for (int step = 1; step <= 3; ++step) {
        const char* next = MESSAGES[step % 3];
        animation.AppendInterval(MESSAGE_STEP_SECONDS).AppendCallback([this, next] {
            if (Alive()) _message->SetText(next);
        });
    }
    _messageAnimation = animation.SetLoops(INFINITE_LOOPS).SetTimeBase(TimeBase::Real);
}

void GUIAdsLoading::Hide() {
    if (!Alive()) return;
    _messageAnimation.Kill();
    _fade.Kill();
    // The blocker stays on until the fade has ended, so touches are still held back while the
    // shadow clears.
    _fade = _tweens.Fade(*_shadow, 0, FADE_SECONDS).SetTimeBase(TimeBase::Real).SetEase(Ease::Linear).OnComplete([this] {
        if (!Alive()) return;
        _canvas->SetEnabled(false);
        _blocker->SetEnabled(false);
        _shadow->SetColor(Color::Clear());
    });
}

bool GUIAdsLoading::pIsShown() const { return Alive() && _canvas->pEnabled(); }
const std::string& GUIAdsLoading::pMessage() const { return _message->GetText(); }
float GUIAdsLoading::pShadowAlpha() const { return _shadow->GetAlpha(); }

}  // namespace Tolva::Glimmer
