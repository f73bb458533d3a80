/*
 * Slides a bonus-bubbles sign in and out at the camera's left edge and decides when an offer may
 * be seen. Signals drive it: the controller turns each one into a call to the view, and the
 * countdown it starts for a start-of-level offer ends by firing the hiding signal back through the
 * same bus. The view's moves share one tween handle, so the latest request wins. Most view calls
 * first check that the scene objects still live, because the scene may drop them before the view
 * goes.
 */
#include "ingame/MoreBubbles.h"

#include <string>

#include "contracts/Constants.h"
#include "contracts/HeaderSignals.h"
#include "contracts/LevelSignals.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr float LIGHT_SCALE = 2.6f;  // the light's diameter, in sign radii: parked, it is out of view too
// Ties the header's literal 2.6 to LIGHT_SCALE. Parked, the centre is 2.6 radii left of the edge
// and the light reaches 1.3 radii around it, so 1.3 radii (about 0.81 units) stay clear.
static_assert(MoreBubblesView::PARKING_X == -MoreBubblesView::RADIUS * LIGHT_SCALE);

}  // namespace

MoreBubblesView::MoreBubblesView(Scene& scene, Camera& camera, TweenManager& tweens, const std::string& tag,
                                 int layer, int sortingOrder)
    : _camera(camera), _tweens(tweens) {
    GameObject& anchor = scene.CreateObject("More Bubbles", &camera.transform());
    _anchor = &anchor.transform();
    // Must be set before FollowCamera, which does nothing while this lifetime is not alive.
    _objects = anchor.pLifetime();
    FollowCamera();
    GameObject& content = scene.CreateObject("_contentTransform", &anchor.transform());
    content.SetLayer(layer);
    content.SetTag(tag);
    _collider = &content.AddComponent<CircleCollider2D>(RADIUS);
    _content = &content.transform();

    GameObject& light = scene.CreateObject("_lightTransform", _content);
    light.transform().SetLocalScale(RADIUS * LIGHT_SCALE);
    light.AddComponent<SpriteRenderer>("bubbles_light").SetSortingOrder(sortingOrder);
    _light = &light.transform();
    GameObject& sign = scene.CreateObject("Sign", _content);
    sign.transform().SetLocalScale(2 * RADIUS);
    sign.AddComponent<SpriteRenderer>("bubbles_sign").SetSortingOrder(sortingOrder + 1);
    GameObject& amount = scene.CreateObject("_bubbleAmountText", _content);
    amount.transform().SetLocalPosition({0, RADIUS * 0.12f, 0});
    _amountText = &amount.AddComponent<TextRenderer>("+3");
    _amountText->SetFontSize(0.5f);
    _amountText->SetBold(true);
    _amountText->SetSortingOrder(sortingOrder + 2);
    // Last, since it needs the content and the collider made above.
    Park();
}

MoreBubblesView::~MoreBubblesView() {
    if (!_objects.pIsAlive()) return;
    // The move's completion step captures this view, so it must not outlive it.
    _move.Kill();
    _tweens.KillById(LIGHT_ROTATION_ID);
}

float MoreBubblesView::pLeftEdge() const { return -_camera.GetOrthographicSize() * _camera.GetAspect(); }

void MoreBubblesView::FollowCamera() {
    if (!_objects.pIsAlive()) return;
    const float edge = pLeftEdge();
    // The starting value 1 can't equal a real edge, so the first call always places the anchor.
    // With orthographic size 5 and aspect 0.5 the edge is -2.5.
    if (edge == _edge) return;  // moved only when the camera's width changed
    _edge = edge;
    _anchor->SetLocalPosition({edge, HEIGHT, 0});
}

void MoreBubblesView::SetAmount(int amount) {
    if (_objects.pIsAlive()) _amountText->SetText("+" + std::to_string(amount));
}

void MoreBubblesView::MoveTo(float x) {
    // Ends the move under way, so two tweens never pull the content at once and a Hide overtaken
    // by Show does not switch the sign off later.
    _move.Kill();
    _move = _tweens.LocalMoveTo(*_content, {x, 0, 0}, MOVE_SECONDS).SetEase(Ease::OutBack);
}

void MoreBubblesView::Show() {
    if (!_objects.pIsAlive()) return;
    _content->gameObject().SetActive(true);
    _collider->SetEnabled(true);
    MoveTo(DISPLAY_X);
    // A repeated Show restarts the turn instead of stacking a second one on the same light.
    _tweens.KillById(LIGHT_ROTATION_ID);
    _tweens.RotateZ(*_light, -360, LIGHT_TURN_SECONDS)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(INFINITE_LOOPS, LoopType::Restart)
        .SetId(LIGHT_ROTATION_ID);
}

void MoreBubblesView::Hide() {
    if (!_objects.pIsAlive()) return;
    // Off before the slide begins, so the sign takes no tap while it is leaving.
    _collider->SetEnabled(false);
    MoveTo(PARKING_X);
    // Parked, it draws nothing at all.
    _move.OnComplete([this] {
        if (_objects.pIsAlive()) _content->gameObject().SetActive(false);
    });
    _tweens.KillById(LIGHT_ROTATION_ID);
}

void MoreBubblesView::Park() {
    if (!_objects.pIsAlive()) return;
    _move.Kill();
    _tweens.KillById(LIGHT_ROTATION_ID);
    _collider->SetEnabled(false);
    _content->SetLocalPosition({PARKING_X, 0, 0});
    _content->gameObject().SetActive(false);
}

MoreBubblesController::MoreBubblesController(const Services& services) : _s(services) {}

void MoreBubblesController::Initialize() {
    SignalBus& bus = _s.signals;
    _subscriptions.push_back(bus.Subscribe<IconMoreBubbles_Showing>(
        [this](const IconMoreBubbles_Showing& showing) { OnShowing(showing); }));
    _subscriptions.push_back(bus.Subscribe<IconMoreBubbles_Hiding>(std::function<void()>([this] { Hide(); })));
    _subscriptions.push_back(bus.Subscribe<GUIPopupOutOfMoves_Show>(std::function<void()>([this] { Hide(); })));
    _subscriptions.push_back(bus.Subscribe<PopupWin_Show>(std::function<void()>([this] { Hide(); })));
    _subscriptions.push_back(bus.Subscribe<TutorialOnStartGame>(std::function<void()>([this] { OnStartGame(); })));
    _subscriptions.push_back(bus.Subscribe<TutorialOnGameEnded>(std::function<void()>([this] {
        _shownTimePerGame = 0;
        Hide();
    })));
    _s.view.Park();
}

// The handlers and the countdown capture this controller, so both are ended here.
void MoreBubblesController::Dispose() {
    for (Subscription& s : _subscriptions) _s.signals.Unsubscribe(s);
    _subscriptions.clear();
    DropAutoHide();
}

void MoreBubblesController::OnStartGame() {
    const int level = _s.prefs.GetInt(Constants::PREFS_LAST_LEVEL_ID, 1);
    // A level that opens with a message or a new obstacle keeps the screen to it: no offer.
    if (_s.tutorial.IsLevelContainsTutorial(level) || _s.newObstacles.OpensWithNewObstaclePopup(level)) return;
    // Sent over the bus rather than by calling OnShowing, so other subscribers hear of the offer
    // too.
    if (_s.hardLevels.IsHardLevel(level))
        _s.signals.Fire(IconMoreBubbles_Showing{.isOnBeginingGame = true, .bubbleAmount = START_OFFER});
}

void MoreBubblesController::OnShowing(const IconMoreBubbles_Showing& showing) {
    // Once an in-level offer has been shown, both kinds are ignored until TutorialOnGameEnded. A
    // start offer leaves the count at 0, so a later in-level one still passes and makes it 1.
    if (_shownTimePerGame > 0) return;
    _isBeginingGame = showing.isOnBeginingGame;
    // Without this, the countdown of a start offer would park the in-level offer that replaced it.
    DropAutoHide();
    if (showing.isOnBeginingGame) {
        _autoHideCTS.emplace();
        AutoHide(_autoHideCTS->Token()).Forget();
    } else {
        ++_shownTimePerGame;
    }
    _bubbleAmount = showing.bubbleAmount;
    _shown = true;
    _s.view.SetAmount(showing.bubbleAmount);
    _s.view.Show();
}

Task<void> MoreBubblesController::AutoHide(CancellationToken token) {
    try {
        co_await Delay(AUTO_HIDE_SECONDS, TimeBase::Scaled, token);
    } catch (const OperationCanceledException&) {
        co_return;
    }
    // Reaches Hide through the subscription, which then drops this countdown's own source; a
    // cancelled wait returns above and signals nothing.
    _s.signals.Fire(IconMoreBubbles_Hiding{});
}

void MoreBubblesController::DropAutoHide() {
    if (!_autoHideCTS) return;
    _autoHideCTS->CancelAndDispose();
    _autoHideCTS.reset();
}

// Leaves the amount and the start-of-level flag as they were, so the last offer can still be read
// after the icon has gone.
void MoreBubblesController::Hide() {
    _shown = false;
    _s.view.Hide();
    DropAutoHide();
}

}  // namespace Tolva::Glimmer
