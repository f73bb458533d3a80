/*
 * Drives one out-of-moves offer from its show signal to its hide signal. AsyncShow clears what the
 * previous showing left in the fields, scales the body in and, while a video is offered, starts
 * the countdown as a separate task. BuyMoves, HandleWatchingRewardedVideo and Close do no paying
 * or handing over themselves: they record the outcome in shared fields and call Hide. The callback
 * that Hide gives to HideStandard reads those fields, takes the coins and fires the result, so the
 * fields must be set before Hide is called. The clock and the video button are tied by one pause
 * flag.
 */
#include "popups/GUIPopupOutOfMoves.h"

#include <cmath>
#include <string>
#include <utility>

#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/RewardSignals.h"
#include "contracts/SettingsSignals.h"
#include "platform/log/Log.h"
#include "platform/scene/UiBuilding.h"
#include "popups/PopupTweens.h"
#include "platform/tweens/TweenAwait.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/remote/RemotePayload.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Vec2 MIDDLE{0.5f, 0.5f};
constexpr Vec2 BODY{900, 940};
// Children are placed from the middle of the body, so y = 470 is its top edge and -470 its bottom
// edge. The buy button at -TOP + 165 is centred at -305, inside the body, while the video group at
// -TOP - 135 is centred at -605, below it.
constexpr float TOP = BODY.y / 2;
constexpr Color TEXT{1.0f, 1.0f, 1.0f, 1};
constexpr Color SOFT_TEXT{0.92f, 0.95f, 1.0f, 0.95f};
constexpr Color GOLD_TEXT{1.0f, 0.88f, 0.35f, 1};
constexpr float TITLE_SIZE = 62;

GUIBasePopup::Look OutOfMovesLook() {
    GUIBasePopup::Look look;
    look.name = "GUIPopupOutOfMoves";
    look.sortingOrder = GUIPopupOutOfMoves::SORTING_ORDER;
    look.bodySize = BODY;
    look.miniSize = {760, 300};
    look.miniPosition = {0, 40};
    return look;
}

void ReadSettingsFields(JsonReader& reader, GUIPopupOutOfMoves::Settings& read) {
    const GUIPopupOutOfMoves::Settings defaults;
    // A negative time is reported as an error and the field put back to its default, so -5 leaves
    // 30 in the record. Zero is accepted and gives a clock that ends at once.
    if (reader.Optional("videopopup_delay_time", read.videopopup_delay_time, defaults.videopopup_delay_time) &&
        read.videopopup_delay_time < 0) {
        reader.AddError("videopopup_delay_time", "must not be negative");
        read.videopopup_delay_time = defaults.videopopup_delay_time;
    }
}

std::string LastLevelName(const IPreferences& prefs) { return std::to_string(prefs.GetInt(Constants::PREFS_LAST_LEVEL_ID, 1)); }

}  // namespace

Result<GUIPopupOutOfMoves::Settings> GUIPopupOutOfMoves::Settings::Parse(std::string_view text, std::string_view sourceName) {
    return ParseRemotePayload<Settings>(text, sourceName, ReadSettingsFields);
}

GUIPopupOutOfMoves::Settings GUIPopupOutOfMoves::Settings::Read(const IPreferences& prefs) {
    const std::string text = prefs.GetString(PREFS_SETTINGS, OUT_OF_MOVES_DEFAULT_SETTINGS);
    // A key stored with empty text is read like an absent one, so it parses the default text
    // instead of being reported as malformed.
    return ReadRemotePayloadOrDefaults<Settings>(text.empty() ? std::string(OUT_OF_MOVES_DEFAULT_SETTINGS) : text,
                                                 PREFS_SETTINGS, "Out of moves settings", ReadSettingsFields);
}

// Counts below 1 get the first price and there is no rise after the third: 0 and 1 give 100, 2
// gives 200, 3 and 7 both give 300.
int GUIPopupOutOfMoves::CoinCostFor(int shownCount) {
    if (shownCount <= 1) return 100;
    if (shownCount == 2) return 200;
    return 300;
}

GUIPopupOutOfMoves::GUIPopupOutOfMoves(Scene& scene, const PopupServices& base, const Services& services)
    : GUIBasePopup(scene, OutOfMovesLook(), base), _s(services), _rewardedBoosters{BubbleType::Bomb, BubbleType::Fireball} {
    // The content comes before the subscriptions because both handlers use widgets and the video
    // wait that BuildContent makes.
    BuildContent();
    _shown = _s.signals.Subscribe<GUIPopupOutOfMoves_Show>(std::function<void()>([this] { AsyncShow().Forget(); }));
    _coinChanged = _s.signals.Subscribe<CoinChanged>([this](const CoinChanged& changed) {
        // The text is a plain pointer to a scene object this class does not own, hence the check
        // before it is touched.
        if (Alive()) _totalCoinText->SetText(std::to_string(changed.totalCoins));
    });
}

// The signal handlers and the clock task use this object, so they are detached and cancelled
// whether or not the scene part is still alive. Only the tweens depend on Alive().
GUIPopupOutOfMoves::~GUIPopupOutOfMoves() {
    _s.signals.Unsubscribe(_shown);
    _s.signals.Unsubscribe(_coinChanged);
    if (_noticeHidden) _s.signals.Unsubscribe(*_noticeHidden);
    if (_animateClockCTS) _animateClockCTS->CancelAndDispose();
    if (!Alive()) return;
    _bodyIn.Kill();
    _videoGroupScale.Kill();
    _bodyMove.Kill();
}

void GUIPopupOutOfMoves::BuildContent() {
    Transform& body = pBody().transform();
    pHeaderTitle()->SetText("Out of bubbles");
    pHeaderTitle()->SetFontSize(TITLE_SIZE);  // the longer title, within the ribbon's band

    // The balance, under the ribbon.
    RectTransform& balance = CreateUiObject(_scene, body, "Balance", MIDDLE, MIDDLE, MIDDLE, {380, 96}, {0, TOP - 150});
    balance.gameObject().AddComponent<Image>("popup_mini").SetRaycastTarget(false);
    AddImage(balance.transform(), "Balance Coin", "coin", {-130, 0}, {76, 76});
    _totalCoinText = &AddText(balance.transform(), "_totalCoinText", "0", {40, 0}, {250, 80}, 52, GOLD_TEXT, true);

    // The coin offer, shown in one of three displays (only the last is used: 5 bubbles, a bomb and
    // a fireball).
    Transform& mini = pMiniBackground()->gameObject().transform();
    AddText(mini, "Offer Title", "Keep playing with", {0, 100}, {700, 70}, 48, SOFT_TEXT, true);
    static constexpr const char* CASE_NAMES[] = {"Reward Case 1", "Reward Case 2", "Reward Case 3"};
    for (int i = 0; i < 3; ++i) {
        RectTransform& group = CreateUiObject(_scene, mini, CASE_NAMES[i], MIDDLE, MIDDLE, MIDDLE, {740, 180}, {0, -35});
        _rewardCases.push_back(&group.gameObject());
        Transform& g = group.transform();
        // Shifts the row left as icons are added, to keep it roughly centred. The third case has
        // bubbles at -220, the amount at -110, the bomb at 30 and the fireball at 190.
        const float bubbleX = i == 0 ? -40.0f : i == 1 ? -150.0f : -220.0f;
        AddImage(g, "Bubbles", "bubble_blue", {bubbleX, 0}, {130, 130});
        AddText(g, "Bubble Amount", "+" + std::to_string(BOUGHT_BUBBLES), {bubbleX + 110, -20}, {120, 90}, 64, TEXT, true);
        if (i >= 1) AddImage(g, "Bomb", "booster_bomb", {bubbleX + 250, 0}, {130, 130});
        if (i >= 2) AddImage(g, "Fireball", "booster_fireball", {bubbleX + 410, 0}, {130, 130});
    }

    _buyCoinButton = &AddButton(body, "_buyCoinButton", "", {0, -TOP + 165}, {520, 170}, [this] { BuyMoves(); });
    Transform& buy = _buyCoinButton->gameObject().transform();
    AddImage(buy, "Coin", "coin", {-110, 4}, {100, 100});
    _buyCoinCostText = &AddText(buy, "_buyCoinCostText", "100", {50, 0}, {240, 110}, 76, TEXT, true);
    _closeButton = &AddCloseButton([this] { Close(); });
    // Closing is giving up the level: named so for the scripts that tap it.
    _closeButton->gameObject().SetName("Give up");

    // The video offer hangs under the body and moves with it: the clock, then the button.
    _videoGroupTransform = &CreateUiObject(_scene, body, "_videoGroupTransform", MIDDLE, MIDDLE, MIDDLE, {860, 200},
                                           {0, -TOP - 135});
    Transform& video = _videoGroupTransform->transform();
    AddImage(video, "Clock Face", "oom_clock_face", {-320, 0}, {190, 190});
    _clockProgressImage = &AddImage(video, "_clockProgressImage", "oom_clock_ring", {-320, 0}, {190, 190});
    _clockProgressImage->SetFillMethod(FillMethod::Radial360);
    _timeText = &AddText(video, "_timeText", "30", {-320, 0}, {150, 100}, 66, TEXT, true);
    _watchVideoButton = &AddButton(video, "_watchVideoButton", "", {95, 0}, {600, 170}, [this] { WatchVideo(); });
    Transform& videoButton = _watchVideoButton->gameObject().transform();
    AddImage(videoButton, "Video Icon", "icon_video", {-215, 0}, {110, 110});
    _watchVideoButtonText = &AddText(videoButton, "_watchVideoButtonText",
                                     "+" + std::to_string(VIDEO_BUBBLES) + " Bubbles", {60, 0}, {420, 110}, 62, TEXT, true);
    // Made last, as its parts point at the label and the buttons created above. It is empty until
    // here, so nothing may reach through it before BuildContent has run.
    _lazyShowRewardedVideo.emplace(
        _scene, RewardedVideoWait::Services{.ads = _s.ads, .time = _s.time, .tweens = _base.tweens},
        RewardedVideoWait::Parts{.videoButton = &videoButton,
                                 .spinnerPosition = {60, 0},
                                 .label = _watchVideoButtonText,
                                 .buttons = {_buyCoinButton, _watchVideoButton},
                                 .spinnerTweenId = LOADING_ROTATION_ID},
        pCanvas().gameObject().pLifetime());
}

Task<void> GUIPopupOutOfMoves::AsyncShow() {
    // Kept in a local so that this call can tell, after the wait for the scale-in, whether a later
    // show has replaced it.
    const int showing = ++_showing;
    Log::Trace("OutOfMoves: showing for level " + LastLevelName(_s.prefs));
    AnalyticsHelper::LogEvent("out_of_move", {{"level_name", LastLevelName(_s.prefs)}});
    _countDownTime = Settings::Read(_s.prefs).videopopup_delay_time;
    // A clock, video wait or notice subscription from an earlier showing must not act on this one,
    // so all three are dropped before the state is set up again.
    StopClock();
    _lazyShowRewardedVideo->Cancel();
    if (_noticeHidden) _s.signals.Unsubscribe(*_noticeHidden);
    _noticeHidden.reset();

    // One count decides both the video offer and the price: 1 gives the video and 100 coins, 2
    // gives no video and 200 coins. It is only read here.
    const int shownCount = GlobalData::OutOfMovesPopupShownCount;
    const bool video = shownCount <= VIDEO_UP_TO_SHOWN_COUNT;
    // The tweens that withdraw the offer may still be running and would overwrite the scale and
    // position set below. The scale has to be restored too, since a clock that ran out has shrunk
    // the group.
    _videoGroupScale.Kill();
    _bodyMove.Kill();
    _videoGroupTransform->gameObject().SetActive(video);
    _videoGroupTransform->transform().SetLocalScale(1.0f);
    pBody().SetAnchoredPosition({0, video ? VIDEO_BODY_HEIGHT : 0});

    ApplyTheme(_s.prefs.GetInt(Constants::PREFS_LAST_LEVEL_ID, 1), ALL);
    _coinCost = CoinCostFor(shownCount);
    _buyCoinCostText->SetText(std::to_string(_coinCost));
    _totalCoinText->SetText(std::to_string(_s.coins.GetTotalCoins()));
    // Only the last index passes: with three cases, i = 2 gives 3 == 3.
    for (size_t i = 0; i < _rewardCases.size(); ++i) _rewardCases[i]->SetActive(i + 1 == _rewardCases.size());

    _timeText->SetText(std::to_string(_countDownTime));
    _clockProgressImage->SetFillAmount(1);
    _hasRewarded = false;
    _paying = 0;
    _hasPausedClock = false;

    // The standard show, then this popup's own quicker, springier scale-in from just above full size.
    ShowStandard(DIM_ALPHA);
    pBody().transform().SetLocalScale(BODY_START_SCALE);
    _bodyIn.Kill();
    // Real time keeps the scale-in independent of the game's time scale, unlike the clock, which
    // follows it.
    _bodyIn = _base.tweens.ScaleTo(pBody().transform(), 1.0f, BODY_IN_SECONDS).SetTimeBase(TimeBase::Real).SetEase(Ease::OutElastic);
    co_await WaitForTween(_bodyIn);
    // If a second show arrives during the wait, _showing is 2 while this call still holds 1, and
    // it leaves without starting a second clock. A popup closed during the scale-in gets no clock
    // either.
    if (showing != _showing || !pIsOpen()) co_return;
    if (!video) co_return;
    _animateClockCTS.emplace();
    AsyncAnimateClock(_animateClockCTS->Token()).Forget();
}

// Counts down once per frame until zero or cancellation. Only a clock that reaches zero goes on to
// withdraw the video offer.
Task<void> GUIPopupOutOfMoves::AsyncAnimateClock(CancellationToken token) {
    double counter = _countDownTime;
    _clockProgressImage->SetFillAmount(1);
    try {
        while (counter > 0) {
            // A paused clock keeps waiting frame by frame but subtracts nothing, so it continues
            // from the same value.
            if (_hasPausedClock) {
                co_await NextFrame(token);
                continue;
            }
            // The seconds are cut, not rounded: 29.98 shows 29 and 0.4 shows 0. The ring uses the
            // exact fraction, so 15 of 30 seconds fills half. A countdown time of 0 never enters
            // the loop, which also keeps it from being a divisor.
            _timeText->SetText(std::to_string(static_cast<int>(counter)));
            _clockProgressImage->SetFillAmount(static_cast<float>(counter / _countDownTime));
            co_await NextFrame(token);
            // Subtracted after the wait, so the first frame shows the full time.
            counter -= _s.time.pDeltaTime();
        }
        _timeText->SetText("0");
        _clockProgressImage->SetFillAmount(0);
        co_await Delay(CLOCK_END_PAUSE_SECONDS, TimeBase::Scaled, token);
    } catch (const OperationCanceledException&) {
        Log::Trace("OutOfMoves: Animating Clock has been cancelled!");
        // Leaves before the withdrawal below: a cancelled clock belongs to a popup that is hiding
        // or being shown anew, and must not move its body.
        co_return;
    }
    // The video offer is gone: coins and close remain.
    WithdrawVideoGroup(_base.tweens, _videoGroupTransform->transform(), pBody(), VIDEO_GROUP_HIDE_SECONDS,
                       _videoGroupScale, _bodyMove);
    // The clock ended by itself, so its source is disposed without cancelling. The reset makes
    // pClockRunning() false and a later StopClock a no-op.
    if (_animateClockCTS) _animateClockCTS->Dispose();
    _animateClockCTS.reset();
}

void GUIPopupOutOfMoves::StopClock() {
    if (!_animateClockCTS) return;
    // Cancelling makes the clock's pending wait throw, which ends its task through the catch in
    // AsyncAnimateClock.
    _animateClockCTS->CancelAndDispose();
    _animateClockCTS.reset();
}

// Shared by a closed notice and a finished video. Dropping the subscription here makes each notice
// resume the clock once.
void GUIPopupOutOfMoves::ResumeClock() {
    if (_noticeHidden) _s.signals.Unsubscribe(*_noticeHidden);
    _noticeHidden.reset();
    _hasPausedClock = false;
}

// Only arranges the resuming; the pause flag must already be set, as WatchVideo does on its way
// in.
template <class Hiding>
void GUIPopupOutOfMoves::ResumeClockOn() {
    if (_noticeHidden) _s.signals.Unsubscribe(*_noticeHidden);
    _noticeHidden = _s.signals.Subscribe<Hiding>(std::function<void()>([this] { ResumeClock(); }));
}

void GUIPopupOutOfMoves::WatchVideo() {
    if (!pIsOpen()) return;
    // Set before the reachability check and the loading wait, so no offer time is lost to either.
    // It is cleared by the hiding of a notice or by the video's result.
    _hasPausedClock = true;
    _base.sound.PlayClick();
    if (!_s.reachability.pIsReachable()) {
        // Subscribed before the notice is fired, so its hiding cannot be missed however soon it
        // comes.
        ResumeClockOn<GUINoInternetPopup_Hiding>();
        _s.signals.Fire(GUINoInternetPopup_Showing{});
        return;
    }
    _lazyShowRewardedVideo->Start([this](bool succeed) { HandleWatchingRewardedVideo(succeed); },
                                  [this] {
                                      ResumeClockOn<GUINotAvailableVideoPopupSignal_Hiding>();
                                      _s.signals.Fire(GUINotAvailableVideoPopupSignal_Showing{});
                                  });
}

void GUIPopupOutOfMoves::HandleWatchingRewardedVideo(bool succeed) {
    // Comes before the checks because a failed video must also let the countdown go on.
    ResumeClock();
    if (!succeed || !pIsOpen()) return;
    // Counts only videos that earn a reward, over all showings; with nothing stored yet the first
    // one is logged as 1.
    const int shown = _s.prefs.GetInt(PREFS_TOTAL_SHOWN_REWARDED, 0) + 1;
    _s.prefs.SetInt(PREFS_TOTAL_SHOWN_REWARDED, shown);
    AnalyticsHelper::LogEvent("ads_video_add_bubble_outofmove",
                              {{"total_show", static_cast<int64_t>(shown)}, {"level_name", LastLevelName(_s.prefs)}});
    _rewardingBubbleAmount = VIDEO_BUBBLES;
    // The list may still hold the boosters of an earlier purchase, and the video gives bubbles
    // only.
    _reward.clear();
    _hasRewarded = true;
    Hide();
}

void GUIPopupOutOfMoves::BuyMoves() {
    _base.sound.PlayClick();
    // With 150 coins and a price of 200 this returns before any field changes, so the popup stays
    // open with its clock running.
    if (!pIsOpen() || _s.coins.GetTotalCoins() < _coinCost) return;
    _paying = _coinCost;
    _rewardingBubbleAmount = BOUGHT_BUBBLES;
    _reward = _rewardedBoosters;
    _hasRewarded = true;
    Hide();
}

void GUIPopupOutOfMoves::Close() {
    if (!pIsOpen()) return;
    // Makes the hide signal report no reward, whatever was recorded before.
    _hasRewarded = false;
    Hide();
}

// The one way out for a purchase, a video reward and giving up. Everything that could still change
// the popup is stopped before the fade-out starts.
void GUIPopupOutOfMoves::Hide() {
    if (!pIsOpen()) return;
    StopClock();
    _lazyShowRewardedVideo->Cancel();
    if (_noticeHidden) _s.signals.Unsubscribe(*_noticeHidden);
    _noticeHidden.reset();
    _bodyIn.Kill();
    _videoGroupScale.Kill();
    _bodyMove.Kill();
    HideStandard([this] {
        GUIPopupOutOfMoves_Hide hidden{.hasRewarded = _hasRewarded};
        if (_hasRewarded) {
            // The price is taken in the step that hands the bubbles over, never before.
            if (_paying > 0) {
                // The balance is checked again because it may have changed since the button was
                // pressed. If it no longer covers the price, nothing is taken and the hide reports
                // no reward. A video reward has _paying at 0 and skips this.
                if (_s.coins.GetTotalCoins() < _paying) {
                    hidden.hasRewarded = false;
                } else {
                    const int paying = _paying;
                    _s.prefs.Batch([this, paying] { _s.coins.PayCoins(paying); });
                }
            }
            // The amount and boosters are filled in only when the reward stands; otherwise they
            // keep the signal's defaults.
            if (hidden.hasRewarded) {
                hidden.bubbleAmount = _rewardingBubbleAmount;
                hidden.boosters = _reward;
            }
        }
        _paying = 0;
        // Fired last, when the payment is settled and _paying cleared, so listeners meet the final
        // balance.
        _s.signals.Fire(std::move(hidden));
    });
}

}  // namespace Tolva::Glimmer
