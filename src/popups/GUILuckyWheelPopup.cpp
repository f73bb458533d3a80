/*
 * Runs a reward wheel whose result is settled before it turns. A showing signal starts ShowTask,
 * which opens the popup, enables the pins and, if asked, spins at once; otherwise a button leads
 * to Spin. Spin draws a plan, stores cost and reward in one batch and raises _isStarted; FixedTick
 * then turns the wheel along the plan until EndSpin lights the won piece and Present fires the
 * reward signal. _isStarted, _watching and the stopper collider's enabled state decide whether a
 * spin may begin. Counters passed into the show and countdown coroutines let an outdated one see
 * that it was replaced and stop.
 */
#include "popups/GUILuckyWheelPopup.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "contracts/Constants.h"
#include "contracts/IBoosterInventoryController.h"
#include "contracts/SettingsSignals.h"
#include "platform/log/Format.h"
#include "platform/log/Log.h"
#include "platform/scene/UiBuilding.h"
#include "platform/time/DateText.h"
#include "platform/tweens/TweenAwait.h"
#include "rewards/GUIRewarding.h"
#include "services/ads/AdPrefsKeys.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Vec2 MIDDLE{0.5f, 0.5f};
const Color GOLD{0.99f, 0.84f, 0.30f, 1};
const Color VIDEO_GREEN{0.45f, 1.0f, 0.50f, 1};
constexpr Vec2 WHEEL_AT{0, 110};
constexpr Vec2 COIN_BUTTON_AT{-215, -440};
constexpr Vec2 VIDEO_BUTTON_AT{215, -440};
constexpr Vec2 BUTTON_SIZE{400, 150};
// One piece's share of the circle: 360 / 8 = 45 degrees. Both the pieces' rotations and the pins'
// positions derive from it.
constexpr float PIECE_DEGREES = 360.0f / static_cast<float>(LUCKY_WHEEL_PIECE_COUNT);

// The pieces' colours, alternating warm and cool round the wheel.
const std::array<Color, LUCKY_WHEEL_PIECE_COUNT> PIECE_COLORS{{
    {0.96f, 0.26f, 0.34f, 1},
    {0.18f, 0.55f, 0.98f, 1},
    {1.00f, 0.72f, 0.16f, 1},
    {0.30f, 0.80f, 0.36f, 1},
    {0.98f, 0.46f, 0.16f, 1},
    {0.58f, 0.32f, 0.94f, 1},
    {0.98f, 0.34f, 0.70f, 1},
    {0.10f, 0.74f, 0.80f, 1},
}};

// Icon sprite for a reward category. The boosters take their names from GUIRewarding, so the wheel
// and the reward presentation draw on the same sprites.
std::string IconOf(LuckyWheelReward reward) {
    switch (reward) {
        case LuckyWheelReward::Coin: return "coin";
        case LuckyWheelReward::BoosterBomb: return GUIRewarding::BoosterSprite(BubbleType::Bomb);
        case LuckyWheelReward::BoosterFireball: return GUIRewarding::BoosterSprite(BubbleType::Fireball);
        case LuckyWheelReward::BoosterRainbow: return GUIRewarding::BoosterSprite(BubbleType::Rainbow);
        case LuckyWheelReward::BoosterLightning: return GUIRewarding::BoosterSprite(BubbleType::Lightning);
        case LuckyWheelReward::None: return "wheel_none";
    }
    return "";
}

// Coins show the bare number and boosters a multiplier, so 100 coins read "100" and two bombs
// "x2". A piece without a reward gets no text.
std::string AmountOf(const LuckyWheelPiece& piece) {
    if (piece.rewardCategory == LuckyWheelReward::None) return "";
    if (piece.rewardCategory == LuckyWheelReward::Coin) return std::to_string(piece.rewardAmount);
    return "x" + std::to_string(piece.rewardAmount);
}

// Stops an image from catching touches, so decoration can't block the controls. It returns the
// same image, which lets it wrap an AddComponent call in one expression.
Image& Quiet(Image& image) {
    image.SetRaycastTarget(false);
    return image;
}

std::string WonText(const LuckyWheelPiece& piece) {
    switch (piece.rewardCategory) {
        case LuckyWheelReward::Coin: return Format("You won {0} coins!", piece.rewardAmount);
        case LuckyWheelReward::BoosterBomb: return Format("You won {0} Bomb!", piece.rewardAmount);
        case LuckyWheelReward::BoosterFireball: return Format("You won {0} Fireball!", piece.rewardAmount);
        case LuckyWheelReward::BoosterRainbow: return Format("You won {0} Rainbow!", piece.rewardAmount);
        case LuckyWheelReward::BoosterLightning: return Format("You won {0} Lightning!", piece.rewardAmount);
        // Breaks instead of returning, so that a losing piece and a value outside the listed cases
        // end at the same message.
        case LuckyWheelReward::None: break;
    }
    return "Better luck next time!";
}

// A free function because its result goes to the base constructor, which runs before the popup's
// own members exist.
GUIBasePopup::Look WheelLook() {
    GUIBasePopup::Look look;
    look.name = "GUILuckyWheelPopup";
    look.sortingOrder = GUILuckyWheelPopup::SORTING_ORDER;
    look.bodySize = {980, 1320};
    return look;
}

AnimationClip PointerClip(const char* name, std::vector<AnimationKey<float>> keys, float duration) {
    AnimationClip clip;
    clip.name = name;
    clip.duration = duration;
    clip.rotationZ = std::move(keys);
    return clip;
}

}  // namespace

// Works from the stored local time. With nothing stored there is no cooldown to measure, and
// callers treat that as available; an unreadable time falls back to now, which gives 0 seconds and
// so the full wait.
std::optional<int64_t> LuckyWheelSecondsSinceVideo(const IPreferences& prefs, const IWallClock& clock) {
    const std::string stored = prefs.GetString(Constants::PREFS_LAST_TIME_WATCHED_VIDEO_LUCKY_WHEEL, "");
    if (stored.empty()) return std::nullopt;
    // Read once and used for both ends, so the fallback for an unreadable time gives exactly zero.
    const DateTime now = clock.LocalNow();
    const std::optional<DateTime> then = ParseDateTime(stored);
    return SecondsBetween(then ? *then : now, now);
}

// ---- the pointer ----------------------------------------------------------------------------

GUILuckyWheelStopper::GUILuckyWheelStopper(ISoundController& sound, Animator& pointer)
    : _sound(sound), _pointer(pointer) {}

// Only colliders tagged as pins count. Each pin that enters turns "isPlay" on, plays one tick and
// adds one to the count.
void GUILuckyWheelStopper::OnTriggerEnter2D(Collider2D& other) {
    if (other.tag() != PIN_TAG) return;
    _pointer.SetBool("isPlay", true);
    _sound.PlayLuckyWheelStopper();
    ++_ticks;
}

void GUILuckyWheelStopper::OnTriggerExit2D(Collider2D& other) {
    if (other.tag() != PIN_TAG) return;
    _pointer.SetBool("isPlay", false);
}

bool GUILuckyWheelStopper::pIsPlaying() const { return _pointer.GetBool("isPlay"); }

// ---- the popup ------------------------------------------------------------------------------

GUILuckyWheelPopup::GUILuckyWheelPopup(Scene& scene, const PopupServices& popup, const Services& services,
                                       const Wheel& wheel)
    : GUIBasePopup(scene, WheelLook(), popup), _s(services), _wheel(wheel) {
    Transform& body = pBody().transform();
    pHeaderTitle()->SetText("Lucky Wheel");

    // The wheel: its frame (rim and pins' ring) stays, the container inside it turns.
    _wheelFrame = &CreateUiObject(scene, body, "Wheel Frame", MIDDLE, MIDDLE, MIDDLE,
                                  {2 * WHEEL_RADIUS + 60, 2 * WHEEL_RADIUS + 60}, WHEEL_AT);
    Quiet(_wheelFrame->gameObject().AddComponent<Image>("wheel_rim"));
    _wheelContainer = &CreateUiObject(scene, _wheelFrame->transform(), "Wheel", MIDDLE, MIDDLE, MIDDLE,
                                      {2 * WHEEL_RADIUS, 2 * WHEEL_RADIUS}, {});
    // Each piece points left at rest (local -x): piece i, turned by i x 45 degrees, sits where the
    // sector angle -90 - 45 i brings it under the pointer.
    for (size_t i = 0; i < _wheel.pieces.size(); ++i) {
        const LuckyWheelPiece& features = _wheel.pieces[i];
        GUILuckyWheelPiece piece;
        piece.rect = &CreateUiObject(scene, _wheelContainer->transform(), Format("Piece {0}", i + 1), MIDDLE, MIDDLE,
                                     MIDDLE, {2 * WHEEL_RADIUS, 2 * WHEEL_RADIUS}, {});
        // Piece 0 stays at 0 degrees, piece 1 turns to 45 and piece 7 to 315, which closes the
        // circle.
        piece.rect->transform().SetLocalRotationZ(static_cast<float>(i) * PIECE_DEGREES);
        // The content is drawn pointing up and turned to point left.
        RectTransform& content = CreateUiObject(scene, piece.rect->transform(), "Content", MIDDLE, MIDDLE, MIDDLE,
                                                {2 * WHEEL_RADIUS, 2 * WHEEL_RADIUS}, {});
        // A quarter turn takes up to left. Icon, amount and pin are children of the content, so
        // their offsets can be written as plain heights above the centre.
        content.transform().SetLocalRotationZ(90);
        Image& wedge = Quiet(content.gameObject().AddComponent<Image>("wheel_piece"));
        wedge.SetColor(PIECE_COLORS[i]);
        RectTransform& glow = CreateUiObject(scene, content.transform(), "Glow", {0, 0}, {1, 1}, MIDDLE, {}, {});
        piece.glow = &Quiet(glow.gameObject().AddComponent<Image>("wheel_glow"));
        // Stays off until EndSpin lights the won piece; ShowTask and Spin switch it off again.
        glow.gameObject().SetActive(false);
        RectTransform& icon = CreateUiObject(scene, content.transform(), "Icon", MIDDLE, MIDDLE, MIDDLE, {112, 112},
                                             {0, WHEEL_RADIUS * 0.52f});
        piece.icon = &Quiet(icon.gameObject().AddComponent<Image>(IconOf(features.rewardCategory)));
        RectTransform& amount = CreateUiObject(scene, content.transform(), "Amount", MIDDLE, MIDDLE, MIDDLE, {160, 56},
                                               {0, WHEEL_RADIUS * 0.78f});
        piece.amount = &AddLabel(amount, AmountOf(features), 46, true, Color::White());
        // The pin on the piece's leading edge, half a piece round from its middle.
        const float edge = (90.0f + PIECE_DEGREES * 0.5f) * 3.14159265f / 180.0f;
        // The edge angle is 90 + 22.5 = 112.5 degrees, so the pin sits at about (-119, 288) in the
        // content's frame. The position is kept because EnablePins puts the pin back on it.
        piece.pinDefaultPosition = {PIN_RADIUS * std::cos(edge), PIN_RADIUS * std::sin(edge)};
        piece.pin = &CreateUiObject(scene, content.transform(), "Pin", MIDDLE, MIDDLE, MIDDLE, {34, 34},
                                    piece.pinDefaultPosition);
        piece.pin->gameObject().SetTag(GUILuckyWheelStopper::PIN_TAG);
        Quiet(piece.pin->gameObject().AddComponent<Image>("wheel_pin"));
        piece.pinCollider = &piece.pin->gameObject().AddComponent<CircleCollider2D>(15.0f);
        // Pins stay disabled until ShowTask has finished the opening tween.
        piece.pinCollider->SetEnabled(false);
        // Appended in the order of _wheel.pieces, so one index, such as the plan's awardedIndex,
        // picks the same piece in both lists.
        _pieces.push_back(piece);
    }
    Quiet(CreateUiObject(scene, _wheelFrame->transform(), "Hub", MIDDLE, MIDDLE, MIDDLE, {150, 150}, {})
              .gameObject()
              .AddComponent<Image>("wheel_hub"));

    // The pointer: a trigger that stays put, and the arrow inside it that kicks.
    _stopperRect = &CreateUiObject(scene, _wheelFrame->transform(), "Stopper", MIDDLE, MIDDLE, MIDDLE, {130, 60},
                                   STOPPER_POSITION);
    _stopperCollider = &_stopperRect->gameObject().AddComponent<BoxCollider2D>(Vec2{130, 60});
    _stopperCollider->SetIsTrigger(true);
    // This flag doubles as the popup's readiness: pStopperReady reads it, and both paid ways to
    // spin refuse to start while it is off.
    _stopperCollider->SetEnabled(false);
    RectTransform& pointer = CreateUiObject(scene, _stopperRect->transform(), "Pointer", MIDDLE, MIDDLE, {0.5f, 0.78f},
                                            {110, 150}, {0, 70});
    Quiet(pointer.gameObject().AddComponent<Image>("wheel_pointer"));
    Animator& animator = pointer.gameObject().AddComponent<Animator>();
    animator.AddClip(PointerClip("Idle", {{0, 0}}, 0.1f));
    animator.AddClip(PointerClip("Kick", {{0, 0}, {0.04f, 24}}, 0.04f));
    // Starts at 24 degrees, where "Kick" ends, so the arrow doesn't jump; it swings past rest to
    // -6 and settles at 0.
    animator.AddClip(PointerClip("Release", {{0, 24}, {0.05f, -6}, {0.12f, 0}}, 0.12f));
    animator.AddBoolTransition("isPlay", true, "", "Kick");
    animator.AddBoolTransition("isPlay", false, "Kick", "Release");
    animator.Play("Idle");
    _stopper = &_stopperRect->gameObject().AddComponent<GUILuckyWheelStopper>(_base.sound, animator);

    // The controls.
    _coinButton = &AddButton(body, "Spin Coin Button", "", COIN_BUTTON_AT, BUTTON_SIZE, [this] { SpinByPayingCoin(); });
    AddText(_coinButton->transform(), "Label", "Spin", {-70, 0}, {190, 80}, 58, Color::White(), true);
    AddImage(_coinButton->transform(), "Coin", "coin", {52, 0}, {60, 60});
    AddText(_coinButton->transform(), "Cost", std::to_string(LuckyWheelRules::SPIN_COST), {122, 0}, {80, 70}, 48, GOLD,
            true);
    _videoButton = &AddButton(body, "Spin Video Button", "", VIDEO_BUTTON_AT, BUTTON_SIZE,
                              [this] { SpinByWatchingVideo(); });
    _videoButton->gameObject().GetComponent<Image>()->SetColor(VIDEO_GREEN);
    RectTransform& watch = CreateUiObject(scene, _videoButton->transform(), "Watch Group", {0, 0}, {1, 1}, MIDDLE, {}, {});
    _watchGroupObject = &watch.gameObject();
    AddImage(watch.transform(), "Video Icon", "wheel_video", {-110, 0}, {80, 80});
    AddText(watch.transform(), "Label", "Free", {40, 0}, {220, 80}, 60, Color::White(), true);
    _countDownText = &AddText(_videoButton->transform(), "Count Down", "", {}, {360, 80}, 60, Color::White(), true);
    _countDownText->gameObject().SetActive(false);
    _closeButton = &AddCloseButton([this] { Close(); });
    // Under the wheel: good luck while it turns, then what it won.
    _statusText = &AddText(body, "Status", "", {0, -312}, {860, 90}, 56, GOLD, true);

    _subscriptions.push_back(_s.signals.Subscribe<GUILuckyWheelPopup_Showing>(
        [this](const GUILuckyWheelPopup_Showing& showing) { OnShowing(showing.spinRightAway); }));
    // Fired after a video spin has stored its time, so the button switches from its "Free" label
    // to the countdown.
    _subscriptions.push_back(_s.signals.Subscribe<GUILuckyWheelPopup_WatchedVideoTimeChanged>(
        std::function<void()>([this] { SetUpVideoCountdown(); })));
    _spinRightAfterShown = false;
    SetWheelAngle(_startAngle);
}

GUILuckyWheelPopup::~GUILuckyWheelPopup() {
    // The handlers capture this, so they must be unsubscribed before the object goes away.
    for (Subscription& s : _subscriptions) _s.signals.Unsubscribe(s);
    if (Alive()) _glowPulse.Kill();
}

float GUILuckyWheelPopup::pWheelAngle() const { return _wheelContainer->transform().GetLocalRotationZ(); }

void GUILuckyWheelPopup::SetWheelAngle(float degrees) { _wheelContainer->transform().SetLocalRotationZ(degrees); }

void GUILuckyWheelPopup::OnShowing(bool spinRightAway) {
    // A showing signal that arrives while the popup is open is ignored, its spinRightAway flag
    // included.
    if (!Alive() || pIsOpen()) return;
    _spinRightAfterShown = spinRightAway;
    // Its waits belong to the popup's scope, whoever fired the showing record.
    Owned([this] { ShowTask(++_shows).Forget(); })();
}

// Prepares the popup while it opens and makes it playable only after the tween. The argument is
// the value of _shows for this opening.
Task<void> GUILuckyWheelPopup::ShowTask(uint64_t show) {
    _statusText->SetText("");
    for (const GUILuckyWheelPiece& piece : _pieces) piece.glow->gameObject().SetActive(false);
    SetUpVideoCountdown();
    // Set before the tween starts, so a granted spin never shows buttons that could start a second
    // one.
    ShowButtons(!_spinRightAfterShown);
    Tween in = ShowStandard(DIM_ALPHA);
    co_await WaitForTween(in);
    // The popup may have been destroyed, closed, or closed and shown again during the tween. In
    // the last case it is open, and only the changed _shows tells this older task to leave the
    // work to the newer one.
    if (!Alive() || !pIsOpen() || show != _shows) co_return;
    _stopperRect->SetAnchoredPosition(STOPPER_POSITION);
    EnablePins(true);
    if (_spinRightAfterShown) Spin(Way::Free);
}

// Switches the pointer's trigger and the pins together. Pins return to their built positions only
// when switched on.
void GUILuckyWheelPopup::EnablePins(bool on) {
    _stopperCollider->SetEnabled(on);
    for (GUILuckyWheelPiece& piece : _pieces) {
        if (on) piece.pin->SetAnchoredPosition(piece.pinDefaultPosition);
        piece.pinCollider->SetEnabled(on);
    }
}

void GUILuckyWheelPopup::ShowButtons(bool on) {
    _closeButton->gameObject().SetActive(on);
    _closeButton->SetInteractable(on);
    _coinButton->gameObject().SetActive(on);
    _coinButton->SetInteractable(on);
    // Without rewarded video the button stays hidden whatever the caller asks. The cooldown isn't
    // applied here: SpinByWatchingVideo checks it, so the button can stay visible with its
    // countdown.
    _videoButton->gameObject().SetActive(on && _s.canUseRewardedVideo);
    _videoButton->SetInteractable(on);
}

// ---- the video cooldown ---------------------------------------------------------------------

void GUILuckyWheelPopup::SetVideoAvailable(bool available) {
    // The countdown and the "Free" group share the button, so exactly one of them is active.
    _countDownText->gameObject().SetActive(!available);
    _watchGroupObject->SetActive(available);
    _canSpinByWatchingVideo = available;
}

// Decides from the stored time whether the video spin is open. It can run again at any moment,
// since raising the generation first ends the countdown already running.
void GUILuckyWheelPopup::SetUpVideoCountdown() {
    if (!Alive()) return;
    const uint64_t generation = ++_countdownGeneration;
    const std::optional<int64_t> elapsed = LuckyWheelSecondsSinceVideo(_s.prefs, _s.clock);
    // The limit itself still waits: with a cooldown of 300, 300 seconds are too few and 301 are
    // enough. CountDown loops on the same boundary.
    if (!elapsed || *elapsed > LuckyWheelRules::VIDEO_COOLDOWN_SECONDS) {
        SetVideoAvailable(true);
        return;
    }
    SetVideoAvailable(false);
    _countDownText->SetText(FormatMinutesSeconds(LuckyWheelRules::VIDEO_COOLDOWN_SECONDS - std::max<int64_t>(0, *elapsed)));
    const int64_t since = *elapsed;
    Owned([this, generation, since] { CountDown(generation, since).Forget(); })();
}

// Counts one-second delays in real time instead of reading the clock again. From 299 the next step
// shows zero at 300, one more step reaches 301, and then the loop ends and the video becomes
// available.
Task<void> GUILuckyWheelPopup::CountDown(uint64_t generation, int64_t elapsed) {
    while (elapsed <= LuckyWheelRules::VIDEO_COOLDOWN_SECONDS) {
        co_await Delay(1.0, TimeBase::Real);
        // Checked after each wait, before anything is touched: Close or a newer
        // SetUpVideoCountdown has raised the generation, and two countdowns would otherwise write
        // to the same text.
        if (!Alive() || generation != _countdownGeneration) co_return;
        ++elapsed;
        _countDownText->SetText(FormatMinutesSeconds(std::max<int64_t>(0, LuckyWheelRules::VIDEO_COOLDOWN_SECONDS - elapsed)));
    }
    SetVideoAvailable(true);
}

// ---- the three ways ---------------------------------------------------------------------------

void GUILuckyWheelPopup::SpinByWatchingVideo() {
    if (!Alive()) return;
    // The click plays before the checks, so a press that is refused is still heard.
    _base.sound.PlayClick();
    // Not before the show has finished and the pins are live.
    if (!_canSpinByWatchingVideo || _isStarted || _watching || !pIsOpen() || !pStopperReady()) return;
    if (_s.reachability && !_s.reachability->pIsReachable()) {
        _s.signals.Fire(GUINoInternetPopup_Showing{});
        return;
    }
    Owned([this] { WatchVideo().Forget(); })();
}

// While the ad is awaited, _watching blocks a coin spin, a second video and closing.
Task<void> GUILuckyWheelPopup::WatchVideo() {
    _watching = true;
    const bool watched = co_await _s.ads.AsyncShowRewardedVideo();
    _watching = false;
    // The state is checked again because the wait can be long. An ad that wasn't watched to a
    // reward starts no spin and leaves the cooldown as it was.
    if (!watched || !Alive() || !pIsOpen() || _isStarted) co_return;
    Spin(Way::Video);
    // Must follow Spin, which stores the new watch time; fired earlier, the signal would make
    // listeners read the old one.
    _s.signals.Fire(GUILuckyWheelPopup_WatchedVideoTimeChanged{});
}

void GUILuckyWheelPopup::SpinByPayingCoin() {
    if (!Alive()) return;
    _base.sound.PlayClick();
    if (_isStarted || _watching || !pIsOpen() || !pStopperReady()) return;
    // A balance equal to the cost is enough. With less, nothing is spent and the wheel stays
    // still.
    if (_s.coins.GetTotalCoins() < LuckyWheelRules::SPIN_COST) return;
    Spin(Way::Coins);
}

// ---- the spin -------------------------------------------------------------------------------

void GUILuckyWheelPopup::Spin(Way way) {
    // From here FixedTick turns the wheel, while Close and both paid ways are refused until
    // EndSpin clears the flag.
    _isStarted = true;
    // A restore still pending from the last stop would bring the buttons back during this spin.
    _restoreButtons = false;
    ShowButtons(false);
    _glowPulse.Kill();
    for (const GUILuckyWheelPiece& piece : _pieces) piece.glow->gameObject().SetActive(false);
    _statusText->SetText("Good luck!");
    _plan = LuckyWheelRules::Draw(_s.random, _wheel.controlResultReward, _wheel.pieces, _wheel.sectorAngles);
    _award = LuckyWheelRules::RewardOf(_wheel.pieces[static_cast<size_t>(_plan.awardedIndex)]);
    // Marks the award for the presentation, which must not credit it a second time.
    _award.alreadyStored = true;
    _elapsed = 0;
    ++_spins;

    // What the spin costs and what it wins, in one committed write, before the wheel turns.
    int shownVideos = 0;
    // The steps depend on the way: coins pay the cost, a video raises its count and stores the
    // time, and a free spin does neither. The reward is credited in all three.
    auto writes = [&] {
        if (way == Way::Coins) _s.coins.PayCoins(LuckyWheelRules::SPIN_COST);
        if (way == Way::Video) {
            shownVideos = _s.prefs.GetInt(AdPrefs::TOTAL_SHOWN_REWARDED_LUCKY_WHEEL, 0) + 1;
            _s.prefs.SetInt(AdPrefs::TOTAL_SHOWN_REWARDED_LUCKY_WHEEL, shownVideos);
            _s.prefs.SetString(Constants::PREFS_LAST_TIME_WATCHED_VIDEO_LUCKY_WHEEL, FormatDateTime(_s.clock.LocalNow()));
        }
        // Credits a copy with the flag off, while _award keeps it on for Present.
        GUIRewarding_Showing credited = _award;
        credited.alreadyStored = false;
        GUIRewarding::CreditReward(_s.prefs, _s.coins, _s.boosters, credited);
    };
    _s.prefs.Batch(writes);
    // Logged after the batch, because shownVideos gets its value inside it.
    if (way == Way::Video)
        AnalyticsHelper::LogEvent("ads_video_luckywheel", {{"total_show", std::to_string(shownVideos)}});
    Log::InfoF("Lucky wheel: spin {0} for {1}: easing {2}, {3} turns, piece {4}, stops at {5}; piece {6} stored",
               _spins, way == Way::Coins ? "coins" : way == Way::Video ? "a video" : "free", _plan.easing, _plan.turns,
               _plan.index, _plan.stopAngle, _plan.awardedIndex);
    if (onSpinStarted) onSpinStarted(_plan);
}

// One physics step. It first handles a pending button restore, then moves the wheel if a spin is
// running, and does nothing otherwise.
void GUILuckyWheelPopup::FixedTick() {
    if (!Alive()) return;
    if (_restoreButtons) {
        _restoreButtons = false;
        if (pIsOpen()) ShowButtons(true);
        return;
    }
    if (!_isStarted) return;
    const float t = _elapsed / LuckyWheelRules::MAX_LERP_ROTATION_TIME;
    // Clamped so that the easing can't carry the wheel outside the range from start to final
    // angle.
    const float fraction = std::clamp(LuckyWheelRules::EasedFraction(_plan.easing, t), 0.0f, 1.0f);
    // Computed from the start each time, so rounding doesn't build up. From 90 to 1800 degrees, a
    // fraction of 0.5 gives 90 + 1710 x 0.5 = 945.
    const float angle = _startAngle + (_plan.finalAngle - _startAngle) * fraction;
    SetWheelAngle(angle);
    // Advanced after the wheel is placed, so the first step of a spin uses time 0.
    _elapsed += static_cast<float>(_s.time.pFixedDeltaTime());
    // Arrival can end the spin early. The time limit is needed as well, since rounding may keep
    // the computed angle from ever equalling the final one.
    if (_elapsed > LuckyWheelRules::MAX_LERP_ROTATION_TIME || angle == _plan.finalAngle) EndSpin();
}

void GUILuckyWheelPopup::EndSpin() {
    _isStarted = false;
    // The wheel rests exactly on the final angle, whatever the last step's rounding left.
    SetWheelAngle(_plan.finalAngle);
    // The next spin starts from the plan's stopAngle, not from the finalAngle used to animate this
    // one.
    _startAngle = _plan.stopAngle;
    // The buttons return on the next physics step, if the popup is still open.
    _restoreButtons = true;
    ++_awards;
    GUILuckyWheelPiece& won = _pieces[static_cast<size_t>(_plan.awardedIndex)];
    won.glow->gameObject().SetActive(true);
    won.glow->SetAlpha(1);
    // Loops without end in real time, so it has to be killed: Spin, Close and the destructor do
    // that.
    _glowPulse = _base.tweens.Fade(*won.glow, 0.35f, 0.45f)
                     .SetTimeBase(TimeBase::Real)
                     .SetEase(Ease::InOutSine)
                     .SetLoops(INFINITE_LOOPS, LoopType::Yoyo);
    _statusText->SetText(WonText(_wheel.pieces[static_cast<size_t>(_plan.awardedIndex)]));
    Log::InfoF("Lucky wheel: stopped at {0}, piece {1}", _startAngle, _plan.awardedIndex);
    // The won piece glows a moment before the presentation dims the screen over it.
    const GUIRewarding_Showing award = _award;
    // The award goes along by value, because the buttons are back before the delay ends and
    // another spin could overwrite _award.
    Owned([this, award] { Present(award).Forget(); })();
}

// Checks only that the popup is alive, not that it is open, so closing during the delay doesn't
// lose the presentation.
Task<void> GUILuckyWheelPopup::Present(GUIRewarding_Showing award) {
    co_await Delay(PRESENT_DELAY_SECONDS, TimeBase::Real);
    if (!Alive()) co_return;
    _s.signals.Fire(award);
}

void GUILuckyWheelPopup::Close() {
    // Refused during a spin or an ad, so neither is left running behind a closed popup.
    if (!Alive() || !pIsOpen() || _isStarted || _watching) return;
    // Also makes pStopperReady false, so no paid spin can start until the next show has finished.
    EnablePins(false);
    // Ends the running countdown at its next wake-up; the next show starts a new one from the
    // stored time.
    ++_countdownGeneration;
    _glowPulse.Kill();
    HideStandard([this] {
        SetWheelAngle(_startAngle);
        _s.signals.Fire(GUILuckyWheelPopup_Hiding{});
    });
}

}  // namespace Tolva::Glimmer
