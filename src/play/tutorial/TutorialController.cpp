/*
 * Runs the scripted lessons of levels 1, 2, 3, 4, 5, 8 and 12. SetupByLevel clears the previous
 * lesson and subscribes only to what the first step needs; each later step subscribes to the
 * signal that leads on, usually dropping its own subscription first. The booster lessons go from a
 * message with a lit button, through the loading of the booster, to a closing explanation. Swaps
 * and loads started by a tap wait in WhenReady until the cannon can take a shot, and the moving
 * aim line is a second task; both have cancellation sources that a new level or the level's end
 * cancels.
 */
#include "play/tutorial/TutorialController.h"

#include <cmath>
#include <utility>

#include "contracts/BoosterSignals.h"
#include "contracts/LevelSignals.h"
#include "contracts/WatchedPopupSignals.h"
#include "platform/core/Lifetime.h"
#include "platform/log/Format.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace TutorialTexts {

// The noun follows the number: 3 gives "bubbles", 1 gives "bubble".
std::string EarnBomb(int droppingAmount) {
    return Format(EARN_BOMB, droppingAmount, droppingAmount > 1 ? "bubbles" : "bubble");
}

std::string EarnFireball(int consecutiveMatches) {
    return Format(EARN_FIREBALL, consecutiveMatches, consecutiveMatches > 1 ? "matches" : "match");
}

}  // namespace TutorialTexts

namespace {

constexpr float DEG_TO_RAD = 3.14159265358979f / 180.0f;
// The demonstration aims at a point this far from the cannon (world units).
constexpr float DEMO_REACH = 2;

}  // namespace

// The scope current at construction is kept for later: the click handlers in LightHole enter it
// before they start anything.
TutorialController::TutorialController(Services services) : _s(std::move(services)), _life(Lifetime::Current()) {}

TutorialController::~TutorialController() { DropAll(); }

// Stops the signals and both tasks without touching the view or the aim line, unlike OnGameEnded,
// which also clears the screen.
void TutorialController::Dispose() {
    DropAll();
    _animateAimLineCTS.Cancel();
    _pendingActionCTS.Cancel();
}

// False for level 2, whose lesson begins only when a bomb is earned; the levels listed all open
// with a message from OnStartGame.
bool TutorialController::IsLevelContainsTutorial(int levelId) const {
    return levelId == 1 || levelId == 3 || levelId == 4 || levelId == 5 || levelId == 8 || levelId == 12;
}

int TutorialController::pSubscriptionCount() const {
    int n = 0;
    // DropAll walks the same list. A new Subscription member has to be added to both, or it would
    // be left out of this count and outlive its level.
    for (const Subscription* s : {&_startGame, &_startWaiting, &_exitWaiting, &_gameEnded, &_messageHided, &_rewarded,
                                  &_loaded, &_firstShot})
        n += s->pIsValid() ? 1 : 0;
    return n;
}

// The handle is also reset to an empty one, so pSubscriptionCount stops counting it.
void TutorialController::Drop(Subscription& subscription) {
    _s.signals.Unsubscribe(subscription);
    subscription = Subscription{};
}

void TutorialController::DropAll() {
    for (Subscription* s : {&_startGame, &_startWaiting, &_exitWaiting, &_gameEnded, &_messageHided, &_rewarded,
                            &_loaded, &_firstShot})
        Drop(*s);
}

// ---- set-up ---------------------------------------------------------------------------------------------

void TutorialController::SetupByLevel(int levelIndex) {
    // A level change (or a replay) starts the script again from nothing.
    DropAll();
    CancelAimDemonstration();
    // A swap or booster load still waiting for the previous level's cannon would otherwise go off
    // in the new level.
    _pendingActionCTS.Cancel();
    _currentLevel = levelIndex;
    _hasRewardedFireball = false;
    SignalBus& bus = _s.signals;
    auto subscribeStart = [&] { _startGame = bus.Subscribe<TutorialOnStartGame>(std::function<void()>([this] { OnStartGame(); })); };
    auto subscribeHided = [&] {
        _messageHided = bus.Subscribe<GUITutorialMessage_OnHided>(std::function<void()>([this] { OnMessageHided(); }));
    };
    auto subscribeEnd = [&] { _gameEnded = bus.Subscribe<TutorialOnGameEnded>(std::function<void()>([this] { OnGameEnded(); })); };
    // Levels without a case stay silent with no subscriptions. Every level that has one also
    // listens for the game's end, so that OnGameEnded can clear up a lesson cut short.
    switch (levelIndex) {
        case 1:
            subscribeStart();
            _startWaiting = bus.Subscribe<TutorialOnStartWaitingInput>(std::function<void()>([this] { OnStartWaitingInput(); }));
            _exitWaiting = bus.Subscribe<TutorialOnExitWaitingInput>(std::function<void()>([this] { OnExitWaitingInput(); }));
            subscribeEnd();
            subscribeHided();
            break;
        // Nothing is shown at the start here: the first step comes from OnRewardedBooster, and a
        // level played without earning a bomb teaches nothing.
        case 2:
            _rewarded = bus.Subscribe<BoosterSignal_RewardedBooster>(
                [this](const BoosterSignal_RewardedBooster& s) { OnRewardedBooster(s.boosterType); });
            subscribeEnd();
            break;
        case 3:
        case 5:
        case 8:
        case 12:
            subscribeStart();
            subscribeEnd();
            break;
        case 4:
            subscribeStart();
            subscribeHided();
            subscribeEnd();
            break;
        default: break;
    }
}

// ---- placing things ----------------------------------------------------------------------------------------

Vec3 TutorialController::MessagePosition(int rows) const {
    // Counted in board rows upwards from the cannon, centred on x = 0: with a distance of 10 rows,
    // MessagePosition(4) lies 14 row heights above it.
    const float y = _s.cannonView.pCannonPosition().y +
                    BoardCore::ROW_HEIGHT * static_cast<float>(_s.cannonProperties.rowsFromCannonToBoard + rows);
    return {0, y, 0};
}

// Turns the first slot's offset from the centre by half the angle between the two bubbles, which
// gives the point midway between them on the same circle. With an angle of 60 degrees the turn is
// 30, and an offset of (0, 1) becomes (-0.5, 0.87).
Vec3 TutorialController::SwapSpot() const {
    const Vec3 centre = _s.cannonView.pCenterPosition();
    const Vec3 slot = _s.cannonView.pSlotPosition(0) - centre;
    const float a = _s.inventorySettings.angleBetweenMainAndSecondBubble * 0.5f * DEG_TO_RAD;
    const float c = std::cos(a), s = std::sin(a);
    return {centre.x + slot.x * c - slot.y * s, centre.y + slot.x * s + slot.y * c, centre.z};
}

Vec3 TutorialController::BoosterPoint(BubbleType type) const {
    switch (type) {
        case BubbleType::Bomb: return _s.cannonView.pBoosterBombPosition();
        case BubbleType::Lightning: return _s.cannonView.pBoosterLightningPosition();
        case BubbleType::Rainbow: return _s.cannonView.pBoosterRainbowPosition();
        case BubbleType::Fireball: return _s.cannonView.pBoosterFireballPosition();
        default: return _s.cannonView.pCannonPosition();
    }
}

void TutorialController::ShowMessage(const std::string& message, const std::string& button, Vec3 position, bool shade,
                                     bool transparentShade) {
    _s.signals.Fire(GUITutorialMessage_OnShowing{.message = message,
                                                 .buttonName = button,
                                                 .popupPosition = position,
                                                 .needShadowBackground = shade,
                                                 .useTransparentShadowBackground = transparentShade});
}

// Closing an open message fires GUITutorialMessage_OnHided in turn, so a step that still holds
// _messageHided continues in OnMessageHided; with no message open nothing follows.
void TutorialController::HideMessage() { _s.signals.Fire(GUITutorialMessage_OnHiding{}); }

void TutorialController::LightHole(Vec3 world, float size, std::function<void()> onHole) {
    _s.view.ShowCanvas(true);
    _s.view.ShowOverlay(true);
    _s.view.SetHoleSize({size, size});
    _s.view.SetHoleWorldPosition(world);
    Button& hole = _s.view.pMaskAreaButton();
    // The view's buttons are shared by all steps, so the previous step's listeners are cleared
    // before this one's are added.
    hole.RemoveAllListeners();
    // A click comes from the input stage with no scope of its own: what it starts belongs to the scene.
    hole.AddListener([this, life = _life, onHole = std::move(onHole)] {
        LifetimeGuard owned(life);
        // Cleared before the step runs, so a second tap on the hole cannot start it twice.
        _s.view.pMaskAreaButton().RemoveAllListeners();
        onHole();
    });
    Button& overlay = _s.view.pMaskContainerButton();
    overlay.RemoveAllListeners();
    overlay.AddListener([this, life = _life] {
        LifetimeGuard owned(life);
        HandleMaskContainerClicked();
    });
}

void TutorialController::PointAt(Vec3 world) {
    _s.view.ShowCanvas(true);
    _s.view.SetPointerWorldPosition(world);
    _s.view.ShowPointer(true);
}

// Reached by a tap beside the hole. On level 5 the overlay is lit only for the loaded fireball's
// explanation, so such a tap closes it; on other levels the tap does nothing and the message
// stays.
void TutorialController::HandleMaskContainerClicked() {
    _s.view.pMaskContainerButton().RemoveAllListeners();
    if (_currentLevel == 5) HideMessage();
}

void TutorialController::WhenReady(std::function<void()> action) {
    // Each action gets a new token: the source may have been cancelled by an earlier level's end,
    // and a wait under that old token would not reach its action.
    _pendingActionCTS.Replace();
    RunWhenReady(std::move(action), _pendingActionCTS.Token()).Forget();
}

// The action and the token are taken by value, because the coroutine outlives the call that
// started it. Cancelling during the wait means the action does not run.
Task<void> TutorialController::RunWhenReady(std::function<void()> action, CancellationToken token) {
    co_await WaitUntil(_s.waitsForShot, token);
    action();
}

// ---- the aim demonstration --------------------------------------------------------------------------------

void TutorialController::StartAimDemonstration(float from, float to, float degreesPerSecond) {
    _animateAimLineCTS.Replace();
    _demoRunning = true;
    _demoAngle = from;
    AnimateAimLine(from, to, degreesPerSecond, _animateAimLineCTS.Token()).Forget();
}

void TutorialController::CancelAimDemonstration() {
    // Without this check, a cancel with no demonstration running would still call HidePath and
    // take away the player's own aim line.
    if (!_demoRunning) return;
    _demoRunning = false;
    _animateAimLineCTS.Cancel();
    _animateAimLineCTS.Dispose();
    _s.aim.HidePath(true);
}

Task<void> TutorialController::AnimateAimLine(float from, float to, float degreesPerSecond, CancellationToken token) {
    bool increasing = true;
    float angle = from;
    for (;;) {
        // The turn comes after a limit has been passed, so the line overshoots by up to one
        // frame's step: 0.6 degrees at 30 degrees per second and 0.02 s a frame. A sweep from 50
        // to 130 takes about 2.7 s each way.
        if (increasing && angle > to) increasing = false;
        else if (!increasing && angle < from) increasing = true;
        angle += static_cast<float>(_s.time.pDeltaTime()) * degreesPerSecond * (increasing ? 1.0f : -1.0f);
        _demoAngle = angle;
        // The player's own aim line takes the dots while a finger is down or a shot flies.
        const BubbleFacade* loaded = _s.inventory.pLoadedBubble();
        // Only the drawing is held back here; the angle keeps moving, so the demonstration comes
        // back further along its sweep. A loaded booster holds it back too.
        if (loaded && !_s.inventory.pLoadedBooster() && _s.waitsForShot()) {
            const Vec3 cannon = _s.cannonView.pCannonPosition();
            // Angles are measured from the positive x axis, so 90 is straight up: 50 degrees aims
            // about 1.29 to the right of the cannon and 1.53 above it.
            const Vec3 towards{cannon.x + DEMO_REACH * std::cos(angle * DEG_TO_RAD),
                               cannon.y + DEMO_REACH * std::sin(angle * DEG_TO_RAD), cannon.z};
            if (_s.aim.CalculatePath(towards, false, loaded->pBubbleColor())) _s.aim.DisplayPaths(true);
            else _s.aim.HidePath(true);
        }
        // The loop has no other end: cancelling the token stops it here.
        co_await Yield(token);
    }
}

// ---- the scripts -------------------------------------------------------------------------------------------

void TutorialController::OnStartGame() {
    // Dropped at once, so the opening runs once for each SetupByLevel.
    Drop(_startGame);
    SignalBus& bus = _s.signals;
    // The message asks for a shot: the first shot closes it.
    auto closeOnFirstShot = [&] {
        // Kept apart from _exitWaiting, which level 1 holds on the same signal for every shot;
        // this one serves a single shot. On levels 1 and 4 HideMessage leads on to OnMessageHided,
        // which stops the demonstration and clears the view.
        _firstShot = bus.Subscribe<TutorialOnExitWaitingInput>(std::function<void()>([this] {
            Drop(_firstShot);
            HideMessage();
        }));
    };
    switch (_currentLevel) {
        case 1:
            _s.view.ShowOverlay(false);
            _s.view.ShowPointer(false);
            _s.view.ShowCanvas(true);
            ShowMessage(TutorialTexts::TAP_TO_POP, "", MessagePosition(4), true);
            StartAimDemonstration(50, 130, 30);
            closeOnFirstShot();
            break;
        case 3:
            ShowMessage(TutorialTexts::SWAP, "", MessagePosition(4), false);
            // Level 3 does not listen for the message's closing, so the tap clears the view
            // itself. The swap waits until the cannon is ready for a shot.
            LightHole(SwapSpot(), SWAP_HOLE, [this] {
                _s.view.AllOff();
                HideMessage();
                WhenReady([this] { _s.inventory.Swap(); });
            });
            PointAt(SwapSpot());
            break;
        case 4:
            _s.view.ShowOverlay(false);
            _s.view.ShowPointer(false);
            _s.view.ShowCanvas(true);
            ShowMessage(TutorialTexts::BOUNCE, "", MessagePosition(4), true);
            // Above 90 degrees the line leans to the left, and it sways slowly through only 10
            // degrees, about a second each way.
            StartAimDemonstration(120, 130, 10);
            closeOnFirstShot();
            break;
        case 5: {
            // The number comes from the same conditions the inventory exposes, so the text follows
            // a change of the settings.
            const int matches = _s.inventory.pRewardingBoosterConditions().consecutiveMatchingTimeToUnlockFireball;
            ShowMessage(TutorialTexts::EarnFireball(matches), "", MessagePosition(3), true, true);
            _s.view.ShowOverlay(false);
            PointAt(BoosterPoint(BubbleType::Fireball));
            _s.view.SetHoleSize({BUTTON_HOLE, BUTTON_HOLE});
            _s.view.SetHoleWorldPosition(BoosterPoint(BubbleType::Fireball));
            // Level 5 hears of two closings: this one leads to waiting for the fireball to be
            // earned, and the one subscribed in ExplainLoadedBooster ends the lesson.
            _messageHided = bus.Subscribe<GUITutorialMessage_OnHided>(std::function<void()>([this] { OnMessageHided(); }));
            closeOnFirstShot();
            break;
        }
        case 8: OfferBooster(BubbleType::Lightning, TutorialTexts::LIGHTNING_UNLOCKED, MessagePosition(3)); break;
        case 12: OfferBooster(BubbleType::Rainbow, TutorialTexts::RAINBOW_UNLOCKED, MessagePosition(3)); break;
        default: break;
    }
}

void TutorialController::OfferBooster(BubbleType type, const std::string& message, Vec3 position) {
    ShowMessage(message, "", position, false);
    const Vec3 button = BoosterPoint(type);
    LightHole(button, BUTTON_HOLE, [this, type] {
        _s.view.AllOff();
        HideMessage();
        // Subscribed before the load is requested: if the cannon is ready already, the booster may
        // load straight away and its signal would be missed.
        _loaded = _s.signals.Subscribe<BoosterSignal_BoosterOnLoaded>(
            [this](const BoosterSignal_BoosterOnLoaded& s) { OnBoosterLoaded(s.boosterType); });
        WhenReady([this, type] { LoadBooster(type); });
    });
    PointAt(button);
}

void TutorialController::LoadBooster(BubbleType type) {
    switch (type) {
        case BubbleType::Bomb: _s.inventory.UseBoosterBomb(); break;
        case BubbleType::Lightning: _s.inventory.UseBoosterLightning(); break;
        case BubbleType::Rainbow: _s.inventory.UseBoosterRainbow(); break;
        case BubbleType::Fireball: _s.inventory.UseBoosterFireball(); break;
        default: break;
    }
}

// The last step of levels 2, 5, 8 and 12. The button and the lit slot both close the message, and
// OnMessageHided then clears the overlay.
void TutorialController::ExplainLoadedBooster(const std::string& message) {
    ShowMessage(message, TutorialTexts::GOT_IT, MessagePosition(3), false);
    // A tap on the lit booster closes the message as "Got it!" does.
    LightHole(_s.cannonView.pSlotPosition(0), SLOT_HOLE, [this] { HideMessage(); });
    _s.view.ShowPointer(false);
    _s.view.ShowCanvas(true);
    _messageHided = _s.signals.Subscribe<GUITutorialMessage_OnHided>(std::function<void()>([this] { OnMessageHided(); }));
}

void TutorialController::OnStartWaitingInput() {
    // Level 1: the loaded colour's bubbles blink while the player aims.
    const BubbleFacade* loaded = _s.inventory.pLoadedBubble();
    // With nothing loaded there is no colour to match, so nothing is highlighted. The colour is
    // read again at every wait, since the loaded bubble changes between shots.
    if (!loaded) return;
    _highlightPositions.clear();
    for (const auto& [index, cell] : _s.board.pCurrentBoardDict())
        if (cell.bubbleType == BubbleType::Color && cell.bubbleColor == loaded->pBubbleColor())
            _highlightPositions.push_back(_s.board.GetWorldPosition(index));
    _s.highlights.HighlightByTutorial(_highlightPositions, true);
}

void TutorialController::OnExitWaitingInput() { _s.highlights.UnhighlightBooster(true); }

void TutorialController::OnMessageHided() {
    Drop(_messageHided);
    switch (_currentLevel) {
        case 1:
        case 4:
            CancelAimDemonstration();
            _s.view.AllOff();
            break;
        case 5:
            _s.view.AllOff();
            // _hasRewardedFireball tells the two closings of level 5 apart: it is false when the
            // opening message closes and true once the fireball has been earned.
            if (_hasRewardedFireball) break;  // the explanation closed: the lesson is over
            // A fireball already earned by this point sends no further reward signal to wait for,
            // so no subscription is made.
            if (_s.inventory.pBoosterState(BubbleType::Fireball) != BoosterButtonState::Rewarded)
                _rewarded = _s.signals.Subscribe<BoosterSignal_RewardedBooster>(
                    [this](const BoosterSignal_RewardedBooster& s) { OnRewardedBooster(s.boosterType); });
            break;
        default: _s.view.AllOff(); break;
    }
}

// The same course as OfferBooster, a tap that loads and then an explanation, but started in the
// middle of the level and with the drop amount in its text.
void TutorialController::TeachEarnedBomb() {
    ShowMessage(TutorialTexts::EarnBomb(_s.inventory.pRewardingBoosterConditions().droppingBubbleAmountToUnlockBomb), "",
                {0, 0, 0}, false);
    const Vec3 button = BoosterPoint(BubbleType::Bomb);
    LightHole(button, BUTTON_HOLE, [this] {
        _s.view.AllOff();
        HideMessage();
        _loaded = _s.signals.Subscribe<BoosterSignal_BoosterOnLoaded>(
            [this](const BoosterSignal_BoosterOnLoaded& s) { OnBoosterLoaded(s.boosterType); });
        WhenReady([this] { LoadBooster(BubbleType::Bomb); });
    });
    PointAt(button);
}

void TutorialController::OnRewardedBooster(BubbleType type) {
    if (_currentLevel == 2 && type == BubbleType::Bomb) {
        // Only the booster this level teaches drops the subscription; earning a different one
        // leaves the lesson waiting.
        Drop(_rewarded);
        // Once the turn that earned it has played out (the drop fallen, the cannon reloaded).
        WhenReady([this] { TeachEarnedBomb(); });
    } else if (_currentLevel == 5 && type == BubbleType::Fireball) {
        Drop(_rewarded);
        _hasRewardedFireball = true;
        // No overlay and no lit hole here: the pointer only shows the button, the board stays open
        // to play, and the lesson goes on whenever the player loads the fireball.
        _s.view.ShowOverlay(false);
        PointAt(BoosterPoint(BubbleType::Fireball));
        _loaded = _s.signals.Subscribe<BoosterSignal_BoosterOnLoaded>(
            [this](const BoosterSignal_BoosterOnLoaded& s) { OnBoosterLoaded(s.boosterType); });
    }
}

void TutorialController::OnBoosterLoaded(BubbleType type) {
    const BubbleType expected = _currentLevel == 2   ? BubbleType::Bomb
                                : _currentLevel == 5 ? BubbleType::Fireball
                                : _currentLevel == 8 ? BubbleType::Lightning
                                                     : BubbleType::Rainbow;
    // Another booster may be loaded first; _loaded then stays subscribed and waits for the
    // expected one.
    if (type != expected) return;
    Drop(_loaded);
    // The level's end no longer interrupts the lesson: it is on its last step.
    switch (_currentLevel) {
        case 2: ExplainLoadedBooster(TutorialTexts::BOMB); break;
        case 5: ExplainLoadedBooster(TutorialTexts::FIREBALL); break;
        case 8: ExplainLoadedBooster(TutorialTexts::LIGHTNING); break;
        case 12: ExplainLoadedBooster(TutorialTexts::RAINBOW); break;
        default: break;
    }
}

void TutorialController::OnGameEnded() {
    // Nothing of the lesson outlives the level: a level that ends between two steps (the fireball
    // earned but never loaded, a message still up) leaves no overlay, pointer or message behind.
    DropAll();
    // DropAll has to come before HideMessage below: with _messageHided still held, closing the
    // message would run OnMessageHided, which on level 5 could subscribe again for a level that is
    // over.
    CancelAimDemonstration();
    _pendingActionCTS.Cancel();
    // The drop above also took _exitWaiting, which normally ends the blinking, so it is ended
    // here.
    if (_currentLevel == 1) _s.highlights.UnhighlightBooster(true);
    _hasRewardedFireball = false;
    _s.view.AllOff();
    HideMessage();
}

}  // namespace Tolva::Glimmer
