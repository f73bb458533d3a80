/*
 * Builds a hidden overlay once, then shows and hides it on the transition signals. Show makes it
 * opaque in the same call, while Hide starts a fade whose completion switches the canvas and the
 * blocker off. The objects belong to the project scene and can end before this class does, so the
 * methods that change them first ask Alive(). Tick keeps the overlay on the active camera while
 * the canvas is enabled.
 */
#include "services/shell/GUITransition.h"

#include "contracts/GlobalData.h"
#include "contracts/TransitionSignals.h"
#include "platform/scene/RectTransform.h"
#include "services/ads/AdOverlayCanvas.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {
constexpr const char* BUBBLE_SPRITES[] = {"bubble_blue", "bubble_green", "bubble_red"};
constexpr float BUBBLE_SIZE = 110;
constexpr float BUBBLE_GAP = 150;
constexpr float BOB_HEIGHT = 40;
constexpr float BOB_SECONDS = 0.25f;
}  // namespace

GUITransition::GUITransition(Scene& projectScene, SignalBus& signalBus, TweenManager& tweens, SceneManager* scenes)
    : _signalBus(signalBus), _tweens(tweens), _scenes(scenes) {
    GameObject& root = projectScene.CreateObject("GUITransition");
    _objects = root.AddComponent<ObjectLife>().pLifetime();
    // When the objects end first, the tweens that move and fade them are stopped here, since the
    // destructor then returns before its own Kill calls.
    _objectsGone = _objects.OnEnd([this] {
        _idle.Kill();
        _fade.Kill();
    });
    _canvas = &AddOverlayCanvas(root, OVERLAY_ORDER);
    _blocker = &root.AddComponent<UIBlocker>();
    _group = &root.AddComponent<CanvasGroup>();
    Image& backdrop = AddStretched(root, "Backdrop").AddComponent<Image>();
    backdrop.SetColor(Color{0.10f, 0.12f, 0.24f, 1});
    for (size_t i = 0; i < _bubbles.size(); ++i) {
        // Centres the row on the middle bubble: x is -150, 0 and 150.
        const float x = (static_cast<float>(i) - 1) * BUBBLE_GAP;
        GameObject& bubble = AddRect(root, "Bubble", {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {BUBBLE_SIZE, BUBBLE_SIZE});
        bubble.AddComponent<Image>().SetSprite(BUBBLE_SPRITES[i]);
        _bubbles[i] = bubble.GetComponent<RectTransform>();
    }
    _message = &AddLabel(root, "Message", "", 64, {0, -220}, Color::White());
    _canvas->SetEnabled(false);
    _blocker->SetEnabled(false);
    _subscriptions.push_back(_signalBus.Subscribe<GUITransition_Showing>(std::function<void()>([this] { Show(); })));
    _subscriptions.push_back(_signalBus.Subscribe<GUITransition_Hiding>(std::function<void()>([this] { Hide(); })));
}

GUITransition::~GUITransition() {
    for (Subscription& s : _subscriptions) _signalBus.Unsubscribe(s);
    if (!Alive()) return;
    // The callback holds `this`; left registered, it would run on a destroyed object when the
    // scene's objects end later.
    _objects.RemoveOnEnd(_objectsGone);
    _idle.Kill();
    _fade.Kill();
}

void GUITransition::Show() {
    if (!Alive()) return;
    // A fade still running from Hide would go on lowering the alpha, and its completion would
    // switch the new cover off.
    _fade.Kill();
    _canvas->SetEnabled(true);
    _blocker->SetEnabled(true);
    _group->SetAlpha(1);
    FollowActiveCamera(*_canvas, _scenes);
    StartIdle();
    _message->SetText("");
    GlobalData::CurrentGameScreen = GameScreens::Transition;
}

void GUITransition::Hide() {
    if (!Alive() || !_canvas->pEnabled()) return;
    _fade.Kill();
    // The blocker stays on until the fade completes, so touches are held back while the overlay is
    // still partly visible. A second Hide during the fade replaces it with a new one from the
    // current alpha.
    _fade = _tweens.Fade(*_group, 0, HIDE_SECONDS).SetTimeBase(TimeBase::Real).SetEase(Ease::Linear).OnComplete([this] {
        if (!Alive()) return;
        _canvas->SetEnabled(false);
        _blocker->SetEnabled(false);
        StopIdle();
    });
}

void GUITransition::Tick() {
    if (Alive() && _canvas->pEnabled()) FollowActiveCamera(*_canvas, _scenes);
}

void GUITransition::StartIdle() {
    // A Show while the overlay is already up leaves the running loop alone, so the bubbles do not
    // jump back to its start.
    if (_idle.pIsAlive()) return;
    Sequence idle = _tweens.CreateSequence();
    for (RectTransform* bubble : _bubbles) {
        // Appended steps run one after another: 0.25 s up and 0.25 s down for each bubble, so a
        // loop of three takes 1.5 s.
        idle.Append(_tweens.AnchoredMoveY(*bubble, BOB_HEIGHT, BOB_SECONDS).SetEase(Ease::OutQuad));
        idle.Append(_tweens.AnchoredMoveY(*bubble, 0, BOB_SECONDS).SetEase(Ease::InQuad));
    }
    _idle = idle.SetLoops(INFINITE_LOOPS).SetTimeBase(TimeBase::Real);
}

void GUITransition::StopIdle() {
    _idle.Kill();
    // Killing the loop can leave a bubble in mid-air; y goes back to 0 so the next loop starts
    // from a level row, and x keeps its place.
    for (RectTransform* bubble : _bubbles) bubble->SetAnchoredPosition({bubble->GetAnchoredPosition().x, 0});
}

bool GUITransition::pIsShown() const { return Alive() && _canvas->pEnabled(); }
bool GUITransition::pIsBlocking() const { return Alive() && _blocker->pEnabled(); }
float GUITransition::pAlpha() const { return _group->GetAlpha(); }

}  // namespace Tolva::Glimmer
