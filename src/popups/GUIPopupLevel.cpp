/*
 * Runs the popup shown before a level: it is built once, refilled on each PopupLevel_Show, and
 * ended by Hide, which Play and Close both reach. Boosters are switched on by a press paid from
 * the stock, by a purchase in the shop, by a rewarded video or by the tutorial. The slots remember
 * what was paid and counted, so that Hide can either pass the boosters on through GlobalData or
 * take everything back. Waits for the scale-in and for a video run as tasks, which check a show
 * number or a cancellation token before they act. Tweens that loop are found again by id, the
 * others by their stored handles.
 */
#include "popups/GUIPopupLevel.h"

#include <string>
#include <utility>

#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/SettingsSignals.h"
#include "platform/log/Format.h"
#include "platform/scene/UiBuilding.h"
#include "platform/tweens/TweenAwait.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Vec2 MIDDLE{0.5f, 0.5f};
constexpr Vec2 BODY{960, 1180};
// Positions in the body count from its centre, so TOP is its upper edge: 1180 / 2 = 590, and -TOP
// the lower one.
constexpr float TOP = BODY.y / 2;
constexpr Color TEXT{1.0f, 1.0f, 1.0f, 1};
constexpr Color SOFT_TEXT{0.92f, 0.95f, 1.0f, 0.95f};

GUIBasePopup::Look LevelLook() {
    GUIBasePopup::Look look;
    look.name = "GUIPopupLevel";
    look.sortingOrder = GUIPopupLevel::SORTING_ORDER;
    look.bodySize = BODY;
    look.miniSize = {840, 440};
    look.miniPosition = {0, -20};
    return look;
}

// The key is read and written by LogUse and lowered again by Hide, so both must go through this
// function to reach the same counter.
const char* UsedCounterKey(SelectBoostersType type) {
    return type == SelectBoostersType::ExtraBubbles ? "prefs_total_used_extra_bubbles" : "prefs_total_used_triple_swap";
}
const char* UsedEventName(SelectBoostersType type) {
    return type == SelectBoostersType::ExtraBubbles ? "booster_extrabubble" : "booster_tripleswap";
}

}  // namespace

// The content is built before the subscription, as AsyncShow dereferences the widgets without a
// check.
GUIPopupLevel::GUIPopupLevel(Scene& scene, const PopupServices& base, const Services& services)
    : GUIBasePopup(scene, LevelLook(), base), _s(services) {
    BuildContent();
    _shown = _s.signals.Subscribe<PopupLevel_Show>([this](const PopupLevel_Show& shown) {
        _selectedLevel = shown.selectedLevel;
        AsyncShow().Forget();
    });
}

// The signal and ad handlers capture this, so they are detached whatever state the scene is in.
// Only the tweens come after the Alive() check.
GUIPopupLevel::~GUIPopupLevel() {
    _s.signals.Unsubscribe(_shown);
    if (_shopHidden) _s.signals.Unsubscribe(*_shopHidden);
    if (_videoHandler) _s.ads.onWatchVideoReward().Remove(_videoHandler);
    if (_lazyShowRewardedVideoCTS) _lazyShowRewardedVideoCTS->CancelAndDispose();
    if (!Alive()) return;
    _videoGroupScale.Kill();
    _bodyMove.Kill();
    _tutorialFade.Kill();
    _base.tweens.KillById(LIGHT_ROTATION_ID);
    _base.tweens.KillById(LOADING_ROTATION_ID);
}

void GUIPopupLevel::BuildContent() {
    Transform& body = pBody().transform();
    // The light turns behind the whole body, round the title.
    _lightRectTrans = &CreateUiObject(_scene, body, "Light", MIDDLE, MIDDLE, MIDDLE, {1300, 1300}, {0, TOP + 20});
    _lightRectTrans->gameObject().AddComponent<Image>("popup_light").SetRaycastTarget(false);
    _lightRectTrans->transform().SetAsFirstSibling();
    _titleText = pHeaderTitle();

    static constexpr const char* STAR_NAMES[] = {"Star 1", "Star 2", "Star 3"};
    for (size_t i = 0; i < _starArray.size(); ++i) {
        // Gives x = -200, 0, 200, with the middle star 30 higher: y = 400, 430, 400.
        const float x = (static_cast<float>(i) - 1) * 200;
        const float y = TOP - 190 + (i == 1 ? 30.0f : 0.0f);
        // The empty slot stays visible for good; AsyncShow switches only the star above it on and
        // off.
        AddImage(body, std::string(STAR_NAMES[i]) + " Slot", "star_empty", {x, y}, {170, 170});
        _starArray[i] = &AddImage(body, STAR_NAMES[i], "star", {x, y}, {170, 170});
    }

    Transform& mini = pMiniBackground()->gameObject().transform();
    AddText(mini, "Boosters Title", "Choose your boosters", {-30, 170}, {640, 70}, 50, TEXT, true);
    _extraBubbleBoosterItem = std::make_unique<GUISelectBooster_Item>(
        _scene, mini, "_extraBubbleBoosterItem", Vec2{-190, 10}, "prebooster_extra_bubbles", _base.tweens,
        Owned([this] { OnPressedBoosterExtraBubbles(); }));
    _tripleSwapBoosterItem = std::make_unique<GUISelectBooster_Item>(
        _scene, mini, "_tripleSwapBoosterItem", Vec2{190, 10}, "prebooster_triple_swap", _base.tweens,
        Owned([this] { OnPressedBoosterTripleSwap(); }));
    // SlotOf indexes this array with the enum's numeric value, so the order here must match the
    // order of SelectBoostersType.
    _slots[0].item = _extraBubbleBoosterItem.get();
    _slots[1].item = _tripleSwapBoosterItem.get();
    AddText(mini, "Extra Bubbles Label", "+5 Bubbles", {-190, -155}, {340, 60}, 40, SOFT_TEXT, true);
    AddText(mini, "Triple Swap Label", "Triple Swap", {190, -155}, {340, 60}, 40, SOFT_TEXT, true);
    _helpButton = &AddButton(mini, "OnPressedDescriptionPopup", "", {380, 190}, {100, 100},
                             [this] { OnPressedDescriptionPopup(); }, "icon_help");

    _playButton = &AddButton(body, "_playButton", "Play", {0, -TOP + 130}, {560, 170}, [this] { Play(); });
    _closeButton = &AddCloseButton([this] { Close(); });

    // The video offer hangs under the body and moves with it.
    _videoGroupRectTrans = &CreateUiObject(_scene, body, "_videoGroupRectTrans", MIDDLE, MIDDLE, MIDDLE, {640, 170},
                                           {0, -TOP - 120});
    _watchVideoButton = &AddButton(_videoGroupRectTrans->transform(), "_watchVideoButton", "", {}, {640, 160},
                                   [this] { OnPressedWatchVideo(); }, "button_video");
    Transform& videoButton = _watchVideoButton->gameObject().transform();
    AddImage(videoButton, "Video Icon", "icon_video", {-240, 0}, {100, 100});
    _watchVideoButtonText = &AddText(videoButton, "_watchVideoButtonText", "Free booster", {50, 0}, {440, 100}, 54,
                                     TEXT, true);
    _loadingIconRectTrans = &CreateUiObject(_scene, videoButton, "_loadingIconRectTrans", MIDDLE, MIDDLE, MIDDLE,
                                            {100, 100}, {50, 0});
    _loadingIconRectTrans->gameObject().AddComponent<Image>("icon_spinner").SetRaycastTarget(false);
    _loadingIconRectTrans->gameObject().SetActive(false);

    // The level-5 tutorial: a dimming over the popup, then the explanation and its continue button.
    Transform& root = pCanvas().gameObject().transform();
    // Anchors from corner to corner with no extra size stretch the shadow over the whole canvas.
    // It is kept disabled, and not just transparent, until the tutorial needs it.
    RectTransform& shadow = CreateUiObject(_scene, root, "_tutorialShadowImage", {0, 0}, {1, 1}, MIDDLE, {}, {});
    _tutorialShadowImage = &shadow.gameObject().AddComponent<Image>("white");
    _tutorialShadowImage->SetColor(Color::Clear());
    _tutorialShadowImage->SetEnabled(false);
    RectTransform& group = CreateUiObject(_scene, root, "_tutorialGroupObject", MIDDLE, MIDDLE, MIDDLE, {900, 620}, {0, -80});
    _tutorialGroupObject = &group.gameObject();
    group.gameObject().AddComponent<Image>("popup_mini").SetRaycastTarget(false);
    Transform& g = group.transform();
    AddText(g, "Tutorial Title", "Boosters!", {0, 220}, {800, 90}, 70, Color{1.0f, 0.88f, 0.35f, 1}, true);
    AddText(g, "Tutorial Line 1", "Extra bubbles: 5 more shots.", {0, 110}, {820, 70}, 46, TEXT);
    AddText(g, "Tutorial Line 2", "Triple swap: a third bubble to swap.", {0, 30}, {820, 70}, 46, TEXT);
    AddText(g, "Tutorial Line 3", "Try both now, for free!", {0, -50}, {820, 70}, 46, TEXT, true);
    _tutorialContinueButton = &AddButton(g, "OnPressedTutorialContinue", "Continue", {0, -200}, {460, 150},
                                         [this] { OnPressedTutorialContinue(); });
    _tutorialGroupObject->SetActive(false);
}

// Fills every part anew from the selected level, as the same widgets serve each showing, then
// scales the popup in and starts the tutorial if the level has one.
Task<void> GUIPopupLevel::AsyncShow() {
    // Remembered for the check after the await: if show 1 is still waiting when show 2 raises
    // _showing to 2, then 1 != 2 and the older task leaves without touching the tutorial.
    const int showing = ++_showing;
    ApplyTheme(_selectedLevel, ALL);
    _titleText->SetText(Format("Level {0}", _selectedLevel));
    _isAvailableLevel = _s.levels.Exists(_selectedLevel);
    const std::optional<ILevelScoreHolder::Data> saved = _s.scores.GetScoreByLevel(_selectedLevel);
    // A level without a saved score shows no stars; with 2 stars the images 0 and 1 are switched
    // on and 2 stays off.
    const int stars = saved ? saved->starAmount : 0;
    for (size_t i = 0; i < _starArray.size(); ++i) _starArray[i]->gameObject().SetActive(static_cast<int>(i) < stars);

    // Forgets the payments and counted uses of the showing before but keeps the item pointer,
    // which is set only in BuildContent.
    for (Slot& slot : _slots) slot = Slot{.item = slot.item};
    // Level 4 is still locked, level 5 is the first with usable slots.
    if (_selectedLevel < LOCKED_BELOW_LEVEL) {
        _extraBubbleBoosterItem->UpdateState(GUISelectBooster_Item::StateEnums::Lock, 0);
        _tripleSwapBoosterItem->UpdateState(GUISelectBooster_Item::StateEnums::Lock, 0);
    } else {
        _extraBubbleBoosterItem->UpdateState(GUISelectBooster_Item::StateEnums::Normal,
                                             _s.boosters.GetBoosterExtraBubblesQuantity());
        _tripleSwapBoosterItem->UpdateState(GUISelectBooster_Item::StateEnums::Normal,
                                            _s.boosters.GetBoosterTripleSwapQuantity());
    }

    // A withdrawal still running from an earlier showing would go on writing the scale and the
    // body's y over the values set below.
    _videoGroupScale.Kill();
    _bodyMove.Kill();
    // The first level with the offer is 6. Without it the group is scaled to 0 and the body stays
    // centred; with it the body moves up by 125 to make room below.
    const bool video = _selectedLevel > VIDEO_ABOVE_LEVEL && _s.boosters.CanUseRewardedVideo();
    _videoGroupRectTrans->transform().SetLocalScale(video ? 1.0f : 0.0f);
    pBody().SetAnchoredPosition({0, video ? VIDEO_BODY_HEIGHT : 0});

    _showingTutorial = false;
    _tutorialFade.Kill();
    _tutorialShadowImage->SetEnabled(false);
    _tutorialGroupObject->SetActive(false);
    // Also makes the play and video buttons pressable again, should an earlier wait have left them
    // off.
    SetVideoLoading(false);

    _base.tweens.KillById(LIGHT_ROTATION_ID);
    // Every loop turns a full circle relative to this angle, so the restart from 0 shows no jump.
    _lightRectTrans->transform().SetLocalRotationZ(0);
    _base.tweens.RotateZ(_lightRectTrans->transform(), -360, LIGHT_TURN_SECONDS)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(INFINITE_LOOPS, LoopType::Restart)
        .SetTimeBase(TimeBase::Real)
        .SetId(LIGHT_ROTATION_ID);

    _shouldPlayGame = false;
    Tween scaleIn = ShowStandard(DIM_ALPHA);
    co_await WaitForTween(scaleIn);
    // Closed, or shown again, while it scaled in: that later show decides.
    if (showing != _showing || !pIsOpen()) co_return;

    // Starts only after the scale-in. While _showingTutorial is set PressedBooster ignores the
    // slots, until OnPressedTutorialContinue clears it.
    if (_selectedLevel == TUTORIAL_LEVEL) {
        _showingTutorial = true;
        _tutorialShadowImage->SetColor(Color::Clear());
        _tutorialShadowImage->SetEnabled(true);
        _tutorialFade = _base.tweens.Fade(*_tutorialShadowImage, TUTORIAL_SHADOW_ALPHA, TUTORIAL_SHADOW_SECONDS)
                            .SetTimeBase(TimeBase::Real)
                            .SetEase(Ease::Linear);
        _tutorialGroupObject->SetActive(true);
    }
}

// The click is heard even when the press is refused, as for a level the loader does not have. The
// flag must be set before Hide, which reads it to choose between handing over and giving back. The
// stored level id is what the lose popup later reads as the level played.
void GUIPopupLevel::Play() {
    _base.sound.PlayClick();
    if (!pIsOpen() || !_isAvailableLevel) return;
    _shouldPlayGame = true;
    _s.prefs.SetInt(Constants::PREFS_LAST_LEVEL_ID, _selectedLevel);
    Hide();
}

void GUIPopupLevel::Close() {
    _shouldPlayGame = false;
    Hide();
}

// The single way out for Play and Close. The open check makes a second call do nothing, so nothing
// is given back or reported twice.
void GUIPopupLevel::Hide() {
    if (!pIsOpen()) return;
    if (_shouldPlayGame) {
        // Reads the item's state and not the payment, so boosters from the stock, the shop, a
        // video or the tutorial are all handed over alike.
        GlobalData::ActivatedBoosterExtraBubbles = Activated(SelectBoostersType::ExtraBubbles);
        GlobalData::ActivatedBoosterTripleSwap = Activated(SelectBoostersType::TripleSwap);
    } else {
        // No attempt follows: what was paid from the stock goes back, the counts are taken back,
        // and nothing is handed to a later level start.
        GlobalData::ActivatedBoosterExtraBubbles = false;
        GlobalData::ActivatedBoosterTripleSwap = false;
        for (SelectBoostersType type : {SelectBoostersType::ExtraBubbles, SelectBoostersType::TripleSwap}) {
            Slot& slot = SlotOf(type);
            // With 3 in stock, switching on leaves 2 and closing returns to 3. A booster won by
            // video has paidFromStock false, so only its counted use is taken back.
            if (slot.paidFromStock) ChangeStock(type, +1);
            // The lower bound of 0 keeps a counter that was reset or lowered elsewhere from going
            // negative.
            if (slot.usesCounted > 0)
                _s.prefs.SetInt(UsedCounterKey(type), std::max(0, _s.prefs.GetInt(UsedCounterKey(type), 0) - slot.usesCounted));
            slot = Slot{.item = slot.item};
        }
    }
    // Otherwise a shop that hides after this popup would still call OnShopHiding.
    if (_shopHidden) {
        _s.signals.Unsubscribe(*_shopHidden);
        _shopHidden.reset();
    }
    CancelVideoWait();
    _base.tweens.KillById(LIGHT_ROTATION_ID);
    _tutorialFade.Kill();
    // The lambda reads _shouldPlayGame when it runs and not now, so the member must keep its value
    // until then.
    HideStandard([this] { _s.signals.Fire(PopupLevel_Hide{.shouldPlayGame = _shouldPlayGame}); });
}

int GUIPopupLevel::StockOf(SelectBoostersType type) const {
    return type == SelectBoostersType::ExtraBubbles ? _s.boosters.GetBoosterExtraBubblesQuantity()
                                                    : _s.boosters.GetBoosterTripleSwapQuantity();
}

void GUIPopupLevel::ChangeStock(SelectBoostersType type, int delta) {
    if (type == SelectBoostersType::ExtraBubbles) _s.boosters.ChangeBoosterExtraBubblesQuantity(delta);
    else _s.boosters.ChangeBoosterTripleSwapQuantity(delta);
}

// Raises the stored total and notes the use in the slot, so Hide can lower it again: a total of 7
// becomes 8, and 7 again after a close without play. The analytics event carries the raised total
// and is not taken back.
void GUIPopupLevel::LogUse(SelectBoostersType type) {
    const int used = _s.prefs.GetInt(UsedCounterKey(type), 0) + 1;
    _s.prefs.SetInt(UsedCounterKey(type), used);
    ++SlotOf(type).usesCounted;
    AnalyticsHelper::LogEvent(UsedEventName(type),
                              {{"total_used", std::to_string(used)}, {"level_name", std::to_string(_selectedLevel)}});
}

// Only a slot in the Normal state reacts, so a locked one stays locked and one already on cannot
// be switched off by a second press. A press that gets this far also ends a pending wait for a
// video.
void GUIPopupLevel::PressedBooster(SelectBoostersType type) {
    _base.sound.PlayClick();
    Slot& slot = SlotOf(type);
    if (!pIsOpen() || _showingTutorial) return;
    if (slot.item->pCurrentState() != GUISelectBooster_Item::StateEnums::Normal) return;
    CancelVideoWait();
    if (StockOf(type) <= 0) {
        if (_shopHidden) return;  // the shop is already on its way
        // Subscribed before the shop is asked for, so that its answer cannot be missed. The
        // subscription doubles as the mark that a shop request is pending.
        _shopHidden = _s.signals.Subscribe<GUISelectBoostersShopPopup_Hiding>(
            [this](const GUISelectBoostersShopPopup_Hiding& hidden) { OnShopHiding(hidden); });
        _s.signals.Fire(GUISelectBoostersShopPopup_Showing{.selectedLevel = _selectedLevel, .boosterType = type});
        return;
    }
    slot.item->UpdateState(GUISelectBooster_Item::StateEnums::Activated, 0);
    // The payment is marked together with the withdrawal; without the mark Hide would not return
    // the booster.
    ChangeStock(type, -1);
    slot.paidFromStock = true;
    LogUse(type);
    HideVideoGroupIfBothActivated();
}

// Answers one shop visit only: the subscription goes first, before any early return, so the next
// press on an empty slot can open the shop again.
void GUIPopupLevel::OnShopHiding(const GUISelectBoostersShopPopup_Hiding& hidden) {
    if (_shopHidden) _s.signals.Unsubscribe(*_shopHidden);
    _shopHidden.reset();
    if (!hidden.shouldActivateBooster || !pIsOpen()) return;
    Slot& slot = SlotOf(hidden.boosterType);
    // A slot that is no longer Normal is not charged; the purchase then simply stays in the stock.
    if (slot.item->pCurrentState() != GUISelectBooster_Item::StateEnums::Normal) return;
    slot.item->UpdateState(GUISelectBooster_Item::StateEnums::Activated, 0);
    // The pack just bought is already in the stock.
    ChangeStock(hidden.boosterType, -1);
    slot.paidFromStock = true;
    LogUse(hidden.boosterType);
}

// With both boosters on a video has nothing left to give, so the offer shrinks to 0 while the body
// slides from 125 back to 0, both in 0.2 seconds. The old tweens are killed first, so a repeated
// call does not leave two running on one target.
void GUIPopupLevel::HideVideoGroupIfBothActivated() {
    if (!Activated(SelectBoostersType::ExtraBubbles) || !Activated(SelectBoostersType::TripleSwap)) return;
    _videoGroupScale.Kill();
    _bodyMove.Kill();
    _videoGroupScale = _base.tweens.ScaleTo(_videoGroupRectTrans->transform(), 0.0f, VIDEO_GROUP_HIDE_SECONDS)
                           .SetTimeBase(TimeBase::Real);
    _bodyMove = _base.tweens.AnchoredMoveY(pBody(), 0, VIDEO_GROUP_HIDE_SECONDS).SetTimeBase(TimeBase::Real);
}

// Being offline is answered with its own popup before any ad is requested.
void GUIPopupLevel::OnPressedWatchVideo() {
    _base.sound.PlayClick();
    if (!pIsOpen()) return;
    if (!_s.reachability.pIsReachable()) {
        _s.signals.Fire(GUINoInternetPopup_Showing{});
        return;
    }
    if (_lazyShowRewardedVideoCTS) _lazyShowRewardedVideoCTS->Dispose();
    // Every press gets a fresh source; its token is what lets CancelVideoWait end this wait.
    _lazyShowRewardedVideoCTS.emplace();
    AsyncLazyShowRewardedVideo(_lazyShowRewardedVideoCTS->Token()).Forget();
}

// Ends the wait for loading only. The awaiting task catches the cancellation, skips the video and
// resets the buttons itself. With no source it does nothing.
void GUIPopupLevel::CancelVideoWait() {
    if (!_lazyShowRewardedVideoCTS) return;
    _lazyShowRewardedVideoCTS->CancelAndDispose();
    _lazyShowRewardedVideoCTS.reset();
}

// Swaps the label for the spinner and blocks both buttons, so the level cannot be started while a
// video may still open. The task calls this at its end even when cancelled, hence the Alive()
// check before any widget is used.
void GUIPopupLevel::SetVideoLoading(bool loading) {
    if (!Alive()) return;
    _loadingIconRectTrans->gameObject().SetActive(loading);
    _watchVideoButtonText->gameObject().SetActive(!loading);
    _playButton->SetInteractable(!loading);
    _watchVideoButton->SetInteractable(!loading);
    // Done for both values: it stops the spinner, or keeps a repeated start from adding a second
    // rotation.
    _base.tweens.KillById(LOADING_ROTATION_ID);
    if (!loading) return;
    _loadingIconRectTrans->transform().SetLocalRotationZ(0);
    _base.tweens.RotateZ(_loadingIconRectTrans->transform(), -360, LIGHT_TURN_SECONDS)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(INFINITE_LOOPS, LoopType::Restart)
        .SetTimeBase(TimeBase::Real)
        .SetId(LOADING_ROTATION_ID);
}

// A video already loaded is shown at once. Otherwise one is requested and awaited; if the request
// is not allowed, nothing is awaited and nothing opens.
Task<void> GUIPopupLevel::AsyncLazyShowRewardedVideo(CancellationToken token) {
    bool cancelled = false;
    if (!_s.ads.IsVideoLoaded()) {
        const double noted = _s.time.pRealtimeSinceStartup();
        if (_s.ads.RequestVideoRewarded() != AdsRequestingState::DO_NOT_ALLOW) {
            SetVideoLoading(true);
            auto loadedOrLate = [this, noted] {
                // Measured in real time: a wait begun at 100.0 gives up once the clock passes
                // 104.0. The check after the wait then finds no video and only the buttons come
                // back.
                return _s.ads.IsVideoLoaded() || _s.time.pRealtimeSinceStartup() - noted > VIDEO_WAIT_SECONDS;
            };
            try {
                co_await WaitUntil(std::move(loadedOrLate), token);
            } catch (const OperationCanceledException&) {
                cancelled = true;
            }
        }
    }
    // A cancelled wait opens nothing, even if the video finished loading in the meantime.
    if (!cancelled && _s.ads.IsVideoLoaded()) {
        // At most one handler stays registered, so one watched video is rewarded once. It is added
        // before the video is shown, so the result cannot arrive unheard.
        if (_videoHandler) _s.ads.onWatchVideoReward().Remove(_videoHandler);
        _videoHandler = _s.ads.onWatchVideoReward().Add([this](bool succeed) { HandleWatchingRewardedVideo(succeed); });
        _s.ads.ShowRewardedVideo();
    }
    SetVideoLoading(false);
}

// Removes itself on the first result, and 0 marks that no handler is registered. A video watched
// to success is counted and logged even if the popup has closed by then, but the booster is given
// only while it is open.
void GUIPopupLevel::HandleWatchingRewardedVideo(bool succeed) {
    _s.ads.onWatchVideoReward().Remove(_videoHandler);
    _videoHandler = 0;
    if (!succeed) return;
    const int shown = _s.prefs.GetInt(PREFS_TOTAL_SHOWN_REWARDED, 0) + 1;
    _s.prefs.SetInt(PREFS_TOTAL_SHOWN_REWARDED, shown);
    AnalyticsHelper::LogEvent("ads_video_get_booster_selectlevel", {{"total_show", std::to_string(shown)}});
    if (pIsOpen()) RandomRewardBooster();
}

void GUIPopupLevel::RandomRewardBooster() {
    const int r = _s.random.Range(0, 2);
    // A 1 tries triple swap first, anything else extra bubbles; if that slot is already on, the
    // other one is taken. With r = 1 and triple swap on, extra bubbles is switched on. With both
    // on nothing changes.
    if (r == 1 && !Activated(SelectBoostersType::TripleSwap)) ActivateFree(SelectBoostersType::TripleSwap);
    else if (!Activated(SelectBoostersType::ExtraBubbles)) ActivateFree(SelectBoostersType::ExtraBubbles);
    else if (!Activated(SelectBoostersType::TripleSwap)) ActivateFree(SelectBoostersType::TripleSwap);
    HideVideoGroupIfBothActivated();
}

// Leaves paidFromStock false, so a close without play lowers the used counter but adds nothing to
// the stock.
void GUIPopupLevel::ActivateFree(SelectBoostersType type) {
    SlotOf(type).item->UpdateState(GUISelectBooster_Item::StateEnums::Activated, 0);
    LogUse(type);
}

// Switches both boosters on without touching the stock or the used counters, so Play hands them
// over and Close has nothing to give back.
void GUIPopupLevel::OnPressedTutorialContinue() {
    if (!_showingTutorial) return;
    _tutorialFade.Kill();
    _tutorialShadowImage->SetEnabled(false);
    _tutorialGroupObject->SetActive(false);
    _extraBubbleBoosterItem->UpdateState(GUISelectBooster_Item::StateEnums::Activated, 0);
    _tripleSwapBoosterItem->UpdateState(GUISelectBooster_Item::StateEnums::Activated, 0);
    _showingTutorial = false;
}

void GUIPopupLevel::OnPressedDescriptionPopup() {
    if (!pIsOpen()) return;
    _s.signals.Fire(GUISelectBoostersDescriptionPopup_Showing{.selectedLevel = _selectedLevel});
}

}  // namespace Tolva::Glimmer
