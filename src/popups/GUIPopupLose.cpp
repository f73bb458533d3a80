/*
 * Runs the popup shown after a failed level, which offers a replay with boosters or the way back
 * to the map. Show refills the widgets built once in the constructor, taking the level from the
 * preferences. The state of the booster slots is left to _slots and the loading of a rewarded
 * video to _lazyShowRewardedVideo; this class connects both to the buttons. Replay and Close end
 * it through Hide, which settles the slots before the game state is changed.
 */
#include "popups/GUIPopupLose.h"

#include <string>

#include "contracts/Constants.h"
#include "contracts/SettingsSignals.h"
#include "platform/log/Format.h"
#include "platform/scene/UiBuilding.h"
#include "popups/PopupTweens.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Vec2 MIDDLE{0.5f, 0.5f};
constexpr Vec2 BODY{920, 1100};
// Half the body's height, 1100 / 2 = 550, as positions count from its centre: the failed text sits
// at 550 - 150 = 400.
constexpr float TOP = BODY.y / 2;
constexpr Color FAILED{1.0f, 0.86f, 0.35f, 1};
constexpr Color TEXT{1.0f, 1.0f, 1.0f, 1};
constexpr Color SOFT_TEXT{0.92f, 0.95f, 1.0f, 0.95f};

GUIBasePopup::Look LoseLook() {
    GUIBasePopup::Look look;
    look.name = "GUIPopupLose";
    look.sortingOrder = GUIPopupLose::SORTING_ORDER;
    look.bodySize = BODY;
    look.miniSize = {800, 460};
    look.miniPosition = {0, 10};
    return look;
}

}  // namespace

// The content comes before the subscription, because Show dereferences _slots and
// _lazyShowRewardedVideo, which are filled only in BuildContent.
GUIPopupLose::GUIPopupLose(Scene& scene, const PopupServices& base, const Services& services)
    : GUIBasePopup(scene, LoseLook(), base), _s(services) {
    BuildContent();
    // The handler takes no argument, as Show reads nothing from the signal.
    _shown = _s.signals.Subscribe<PopupLose_Show>(std::function<void()>([this] { Show(); }));
}

// The slots are settled first, while the popup still counts as open; the tweens are touched only
// if Alive() holds.
GUIPopupLose::~GUIPopupLose() {
    // The scene ends with the popup open (the game quits): no attempt follows, as on the map's way.
    if (pIsOpen()) _slots->Finish(false);
    _s.signals.Unsubscribe(_shown);
    if (!Alive()) return;
    _videoGroupScale.Kill();
    _bodyMove.Kill();
    _base.tweens.KillById(LIGHT_ROTATION_ID);
}

void GUIPopupLose::BuildContent() {
    Transform& body = pBody().transform();
    // The light turns behind the whole body, round the title.
    _lightRectTrans = &CreateUiObject(_scene, body, "_lightRectTrans", MIDDLE, MIDDLE, MIDDLE, {980, 980}, {0, TOP + 10});
    _lightRectTrans->gameObject().AddComponent<Image>("popup_light").SetRaycastTarget(false);
    _lightRectTrans->transform().SetAsFirstSibling();
    _titleText = pHeaderTitle();
    _failedText = &AddText(body, "_failedText", "Level failed", {0, TOP - 150}, {840, 110}, 90, FAILED, true);

    Transform& mini = pMiniBackground()->gameObject().transform();
    AddText(mini, "Boosters Title", "Try again with", {0, 180}, {640, 70}, 50, TEXT, true);
    _extraBubbleBoosterItem = std::make_unique<GUISelectBooster_Item>(
        _scene, mini, "_extraBubbleBoosterItem", Vec2{-190, 10}, "prebooster_extra_bubbles", _base.tweens,
        Owned([this] { OnPressedBoosterExtraBubbles(); }));
    _tripleSwapBoosterItem = std::make_unique<GUISelectBooster_Item>(
        _scene, mini, "_tripleSwapBoosterItem", Vec2{190, 10}, "prebooster_triple_swap", _base.tweens,
        Owned([this] { OnPressedBoosterTripleSwap(); }));
    AddText(mini, "Extra Bubbles Label", "+5 Bubbles", {-190, -165}, {340, 60}, 40, SOFT_TEXT, true);
    AddText(mini, "Triple Swap Label", "Triple Swap", {190, -165}, {340, 60}, 40, SOFT_TEXT, true);
    AddButton(mini, "OnPressedDescriptionPopup", "", {360, 180}, {96, 96}, [this] { OnPressedDescriptionPopup(); },
              "icon_help");
    // Needs both items built, as they are dereferenced here. The callback lets the slots ask
    // whether the popup is open at the time of use.
    _slots.emplace(PreLevelBoosterSlots::Services{.signals = _s.signals, .boosters = _s.boosters},
                   *_extraBubbleBoosterItem, *_tripleSwapBoosterItem, [this] { return pIsOpen(); });

    _replayButton = &AddButton(body, "_replayButton", "Replay", {0, -TOP + 130}, {620, 180}, [this] { Replay(); });
    // Kept as an object and not as a button, since Show switches the whole of it on or off by
    // level.
    _closeButtonObject = &AddCloseButton([this] { Close(); }).gameObject();
    // Closing leads back to the map: named so for the scripts that tap it.
    _closeButtonObject->SetName("Map");

    // The video offer hangs under the body and moves with it.
    _videoGroupRectTrans = &CreateUiObject(_scene, body, "_videoGroupRectTrans", MIDDLE, MIDDLE, MIDDLE, {640, 170},
                                           {0, -TOP - 120});
    _watchVideoButton = &AddButton(_videoGroupRectTrans->transform(), "_watchVideoButton", "", {}, {640, 160},
                                   [this] { OnPressedWatchVideo(); });
    Transform& videoButton = _watchVideoButton->gameObject().transform();
    AddImage(videoButton, "Video Icon", "icon_video", {-240, 0}, {100, 100});
    _watchVideoButtonText = &AddText(videoButton, "_watchVideoButtonText", "Free booster", {50, 0}, {440, 100}, 54,
                                     TEXT, true);
    // Made last, since it takes pointers to the label and to both buttons created above.
    _lazyShowRewardedVideo.emplace(
        _scene, RewardedVideoWait::Services{.ads = _s.ads, .time = _s.time, .tweens = _base.tweens},
        RewardedVideoWait::Parts{.videoButton = &videoButton,
                                 .spinnerPosition = {50, 0},
                                 .label = _watchVideoButtonText,
                                 .buttons = {_replayButton, _watchVideoButton},
                                 .spinnerTweenId = LOADING_ROTATION_ID},
        pCanvas().gameObject().pLifetime());
}

// Everything is set anew here because the widgets are reused. The level is the one the start popup
// stored on play, or 1 if none was stored.
void GUIPopupLose::Show() {
    _selectedLevel = _s.prefs.GetInt(Constants::PREFS_LAST_LEVEL_ID, 1);
    // Up to and including CLOSE_ABOVE_LEVEL there is no close button, which leaves Replay as the
    // way on.
    _closeButtonObject->SetActive(_selectedLevel > CLOSE_ABOVE_LEVEL);
    ApplyTheme(_selectedLevel, ALL);
    _titleText->SetText(Format("Level {0}", _selectedLevel));
    _slots->Reset(_selectedLevel <= SLOTS_ABOVE_LEVEL);

    // Stops a withdrawal left from an earlier showing, which would otherwise overwrite the scale
    // and position set below.
    _videoGroupScale.Kill();
    _bodyMove.Kill();
    const bool video = _selectedLevel > VIDEO_ABOVE_LEVEL && _s.boosters.CanUseRewardedVideo();
    _videoGroupRectTrans->transform().SetLocalScale(video ? 1.0f : 0.0f);
    pBody().SetAnchoredPosition({0, video ? VIDEO_BODY_HEIGHT : 0});
    _lazyShowRewardedVideo->Cancel();

    TurnEndlessly(_base.tweens, _lightRectTrans->transform(), LIGHT_TURN_SECONDS, LIGHT_ROTATION_ID);
    ShowStandard(DIM_ALPHA);
}

// Any press on a slot ends a pending wait for a video, whether or not the slot then switches on.
// Only a press that did switch one on can complete the pair, so only then is the video offer
// checked.
void GUIPopupLose::PressedBooster(SelectBoostersType type) {
    _base.sound.PlayClick();
    if (!pIsOpen()) return;
    _lazyShowRewardedVideo->Cancel();
    if (_slots->Pressed(type, _selectedLevel) == PreLevelBoosterSlots::Press::Activated) HideVideoGroupIfBothActivated();
}

// Once both slots are on, a free booster has nowhere to go and the offer is withdrawn.
void GUIPopupLose::HideVideoGroupIfBothActivated() {
    if (!_slots->Activated(SelectBoostersType::ExtraBubbles) || !_slots->Activated(SelectBoostersType::TripleSwap))
        return;
    WithdrawVideoGroup(_base.tweens, _videoGroupRectTrans->transform(), pBody(), VIDEO_GROUP_HIDE_SECONDS,
                       _videoGroupScale, _bodyMove);
}

// Offline, the press leads to the no-internet popup and no video is asked for. The second callback
// given to Start opens the popup that says no video is available.
void GUIPopupLose::OnPressedWatchVideo() {
    _base.sound.PlayClick();
    if (!pIsOpen()) return;
    if (!_s.reachability.pIsReachable()) {
        _s.signals.Fire(GUINoInternetPopup_Showing{});
        return;
    }
    _lazyShowRewardedVideo->Start([this](bool succeed) { HandleWatchingRewardedVideo(succeed); },
                                  [this] { _s.signals.Fire(GUINotAvailableVideoPopupSignal_Showing{}); });
}

// A result that arrives after the popup closed gives nothing, as the slots have been settled by
// then.
void GUIPopupLose::HandleWatchingRewardedVideo(bool succeed) {
    if (!succeed || !pIsOpen()) return;
    // One free booster, picked at random among the slots still off.
    const bool swapFirst = _s.random.Range(0, 2) == 1;
    // Both states are read before anything is switched on, and the chain below takes one branch at
    // most. With swapFirst true and triple swap already on, extra bubbles is chosen; with both on,
    // nothing is.
    const bool extraOn = _slots->Activated(SelectBoostersType::ExtraBubbles);
    const bool swapOn = _slots->Activated(SelectBoostersType::TripleSwap);
    if (swapFirst && !swapOn) _slots->ActivateFree(SelectBoostersType::TripleSwap);
    else if (!extraOn) _slots->ActivateFree(SelectBoostersType::ExtraBubbles);
    else if (!swapOn) _slots->ActivateFree(SelectBoostersType::TripleSwap);
    HideVideoGroupIfBothActivated();
}

void GUIPopupLose::OnPressedDescriptionPopup() {
    if (!pIsOpen()) return;
    _s.signals.Fire(GUISelectBoostersDescriptionPopup_Showing{.selectedLevel = _selectedLevel});
}

// The open check comes first, so a second tap neither logs nor changes state again. Hide must
// precede ChangeState, so that the slots are settled before the replay begins.
void GUIPopupLose::Replay() {
    if (!pIsOpen()) return;
    AnalyticsHelper::LogEvent("replay_gameover",
                              {{"level_name", std::to_string(_s.prefs.GetInt(Constants::PREFS_LAST_LEVEL_ID, 1))}});
    _base.sound.PlayClick();
    Hide(true);
    _s.manager->ChangeState(GameStates::Replay);
}

void GUIPopupLose::Close() {
    if (!pIsOpen()) return;
    Hide(false);
    _s.manager->ChangeState(GameStates::BackToMap);
}

// Does not check that the popup is open; Replay and Close do so, which keeps Finish to one call
// per showing.
void GUIPopupLose::Hide(bool replay) {
    // A replay hands the slots switched on to the level start; the map gives back what was paid.
    _slots->Finish(replay);
    _lazyShowRewardedVideo->Cancel();
    _base.tweens.KillById(LIGHT_ROTATION_ID);
    // PopupLose_Hide is fired from the hide's callback, while the callers change the game state as
    // soon as this method returns.
    HideStandard([this] { _s.signals.Fire(PopupLose_Hide{}); });
}

}  // namespace Tolva::Glimmer
