/*
 * Turns touches into an aim preview and, on release, into a button press, a booster action or a
 * shot. LateTick does this every frame: ComputeAim traces the path, ShowAimResult previews the
 * result through the same board calculations the shot uses, and Dispatch acts on the release.
 * Signals from the settings popup and the rewards banner switch the input off and on around it.
 * The rewarded video for more bubbles also starts here, and its reward goes out as an
 * InGameRewards_Showing signal.
 */
#include "play/states/GameStateWaitingForInput.h"

#include <string>
#include <utility>

#include "boardcore/TurnOutcome.h"
#include "bubbles/BubbleCollider.h"
#include "contracts/LevelSignals.h"
#include "contracts/PopupSignals.h"
#include "contracts/SettingsSignals.h"
#include "platform/log/Format.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/UiElements.h"
#include "play/GameStateError.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

Button* PauseButtonOf(BoardView& view) {
    Transform* pause = view.pPauseButton();
    return pause ? pause->gameObject().GetComponent<Button>() : nullptr;
}

}  // namespace

void GameStateWaitingForInput::EnterState() {
    // Input stops while the popup is up, so LateTick may see no release to end the aim; the header
    // is told here instead.
    _settingsShown = _s.signals.Subscribe<InGameSettingPopup_Show>(std::function<void()>([this] {
        _s.input.SetEnable(false);
        _s.signals.Fire(Header_Aiming{false});
    }));
    _settingsHidden = _s.signals.Subscribe<InGameSettingPopup_Hide>(
        std::function<void()>([this] { _s.input.SetEnable(true); }));
    // The banner can appear during this state, because a watched video fires InGameRewards_Showing
    // from OnWatchVideoReward or ShowRewardedVideo.
    _rewardsShown = _s.signals.Subscribe<InGameRewards_Showing>(
        std::function<void()>([this] { _s.input.SetEnable(false); }));
    _rewardsHidden = _s.signals.Subscribe<InGameRewards_Hiding>(
        std::function<void()>([this] { _s.input.SetEnable(true); }));

    _s.signals.Fire(TutorialOnStartWaitingInput{});
    _pauseButtonClicked = false;
    if (Button* pause = PauseButtonOf(_s.boardView))
        pause->AddListener([this] {
            // Makes the next LateTick skip its frame, so the tap on the pause button does not also
            // aim or shoot.
            _pauseButtonClicked = true;
            _s.signals.Fire(InGameSettingPressed{});
        });
    _s.input.SetEnable(true);

    // An exact match, not "at most": entering with fewer bubbles does not repeat the offer.
    if (_s.inventory.pBubbleQuantity() == FIVE_LEFT) {
        _s.signals.Fire(IconMoreBubbles_Showing{.isOnBeginingGame = false, .bubbleAmount = MORE_BUBBLES_OFFER});
        _s.signals.Fire(FiveBubblesLeft_Showing{});
    }
}

void GameStateWaitingForInput::ExitState() {
    _s.signals.Unsubscribe(_settingsShown);
    _s.signals.Unsubscribe(_settingsHidden);
    _s.signals.Unsubscribe(_rewardsShown);
    _s.signals.Unsubscribe(_rewardsHidden);
    _s.signals.Fire(TutorialOnExitWaitingInput{});
    // EnterState adds a listener on every entry, so without this a later press would fire
    // InGameSettingPressed once for each past turn.
    if (Button* pause = PauseButtonOf(_s.boardView)) pause->RemoveAllListeners();
    _s.input.Reset();
}

// A loaded booster goes before the loaded bubble, so previews describe the booster when both are
// present.
const BubbleFacade* GameStateWaitingForInput::Shot() const {
    const BubbleFacade* booster = _s.inventory.pLoadedBooster();
    return booster ? booster : _s.inventory.pLoadedBubble();
}

// A fireball has its own path calculation. Any other booster uses the ordinary one, flagged as a
// booster but still with the loaded bubble's colour, or None when no bubble is loaded.
bool GameStateWaitingForInput::ComputeAim() {
    ++_traces;
    const Vec3 touch = _s.input.pTouchWorldPosition();
    const BubbleFacade* booster = _s.inventory.pLoadedBooster();
    if (booster && booster->pBubbleType() == BubbleType::Fireball) return _s.aim.CalculatePathByFireball(touch);
    const BubbleFacade* loaded = _s.inventory.pLoadedBubble();
    const BubbleColor color = loaded ? loaded->pBubbleColor() : BubbleColor::None;
    return _s.aim.CalculatePath(touch, booster != nullptr, color, false, {});
}

// `valid` holds the result of the last trace that counts: a release overrides a hold, and the
// trace made on first touch is not kept, so a touch without a hold shows no path. `_traces` starts
// from 0 each frame and counts the ComputeAim calls; a frame that reports both a new touch and a
// hold, off the UI, makes it 2.
void GameStateWaitingForInput::LateTick() {
    _traces = 0;
    if (_pauseButtonClicked) {
        _pauseButtonClicked = false;
        return;
    }
    const CannonInputHandler& input = _s.input;
    bool valid = false;
    if (input.pJustTouched() && !input.pTouchedOnUI()) ComputeAim();
    if (input.pHolding() && !input.pTouchedOnUI()) {
        _s.signals.Fire(Header_Aiming{true});
        valid = ComputeAim();
    }
    // Unlike touch and hold, a release is traced even over the UI; Dispatch sorts out button taps
    // before it considers a shot.
    if (input.pJustRelease()) {
        _s.signals.Fire(Header_Aiming{false});
        valid = ComputeAim();
    }

    if (valid) {
        _s.aim.DisplayPaths(false);
        ShowAimResult(input.pHolding());
    } else {
        _s.aim.HidePath();
        _s.highlights.UnhighlightBooster(false);
        _s.highlights.UnhighlightAimTarget();
    }

    // The path and highlights go before Dispatch, so none of them is left on screen when the state
    // changes to Shooting.
    if (input.pJustRelease()) {
        _s.aim.HidePath();
        _s.highlights.UnhighlightAimTarget();
        _s.highlights.UnhighlightBooster(false);
        Dispatch(valid);
    }
}

void GameStateWaitingForInput::ShowAimResult(bool holding) {
    const RaycastHit2D& hit = _s.aim.pHittedPoint();
    const BubbleFacade* booster = _s.inventory.pLoadedBooster();
    // With no collider hit, only a fireball has something to preview. Its pops and drops are
    // calculated as in GameStateShooting::ShootFireball, but no bubble is taken and no waving is
    // worked out.
    if (!hit.collider) {
        if (!booster || booster->pBubbleType() != BubbleType::Fireball) return;
        _s.board.CalculatePoppingBubblesAfterShootingFireball(_s.aim.FireballCells(_fireballCells), _s.cannonView.pCannonPosition(),
                                                            _s.shootingSettings.shootingSpeed);
        _s.board.CalculateDroppableBubblesAfterShooting();
        HighlightActions(true);
        return;
    }
    const std::string& tag = hit.collider->tag();
    if (tag == _s.aimSettings.bubbleColliderTag) {
        ShowBoardHit(hit, holding);
    } else if (tag == _s.aimSettings.sniperZoneColliderTag || tag == _s.aimSettings.blackholeZoneColliderTag) {
        // Zone shots have no board preview, so highlights from an earlier aim at the board are
        // removed.
        _s.highlights.UnhighlightBooster(false);
        _s.highlights.UnhighlightAimTarget();
    }
}

void GameStateWaitingForInput::ShowBoardHit(const RaycastHit2D& hit, bool holding) {
    const BubbleCollider* collider = BubbleCollider::Of(*hit.collider);
    const int index = collider ? collider->pIndexInBoard() : BubbleCollider::NOT_A_CELL;
    if (index == BubbleCollider::NOT_A_CELL)
        throw GameStateError("Hitted point is not a bubble collider! Name: " + hit.collider->gameObject().pName() +
                             " | Tag: " + hit.collider->tag());
    const Vec3 point{hit.point.x, hit.point.y, 0};
    const Vec2 centre = hit.collider->pWorldCenter();
    const int target = _s.board.GetIndexAfterShooting(index, point, {centre.x, centre.y, 0});
    // The target marker needs a real cell position, so a negative index stops here instead of
    // reaching GetWorldPosition.
    if (target < 0)
        throw GameStateError(Format("Somehow can not find out bubble index after shooting: hittedPoint: {0} | indexInBoard: {1}",
                                    point, index));
    _s.highlights.HighlightAimTarget(_s.board.GetWorldPosition(target));

    // Which preview a shot shows is the highlights' choice; its calculation is the real shot's.
    const BubbleFacade* shot = Shot();
    bool preview = false;
    // On release, or while holding with `enableHighlightBooster` on, the shot's type decides: only
    // those TakesAreaCalculation accepts are calculated. While holding with that switch off,
    // `enableHighlightMatching` decides for every type. With nothing loaded there is no preview.
    if (shot && (!holding || _s.highlights.pCondition().enableHighlightBooster))
        preview = TakesAreaCalculation(shot->pBubbleType());
    else if (shot)
        preview = _s.highlights.pCondition().enableHighlightMatching;
    if (preview) {
        CalculateShotLanding(_s.board, shot->pId(), -1, shot->pBubbleType(), shot->pBubbleColor(), target);
    } else {
        // The matching data is cleaned before drops and waving are recalculated, so the previous
        // aim's matches do not carry over into this one.
        _s.board.CleanTemporaryMatchingData();
        _s.board.CalculateDroppableBubblesAfterShooting();
        _s.board.CalculateWavingBubbles(target);
    }
    HighlightActions(_s.inventory.pLoadedBooster() != nullptr);
}

void GameStateWaitingForInput::HighlightActions(bool booster) {
    const std::vector<MatchingAction>& actions = _s.board.pMatchingActions();
    // No actions means nothing to light up, so the highlight of the previous aim has to be taken
    // off, or it would stay while the aim moves on.
    if (actions.empty()) {
        _s.highlights.UnhighlightBooster(false);
        return;
    }
    // The vector is a member so that its storage is reused from frame to frame; it must be emptied
    // first or old positions would be lit again.
    _highlightPositions.clear();
    for (const MatchingAction& action : actions)
        _highlightPositions.push_back(_s.board.GetWorldPosition(action.bubbleIndexInBoard));
    if (booster) _s.highlights.HighlightByBooster(_highlightPositions, false);
    else _s.highlights.HighlightMatching(_highlightPositions, false);
}

// Button tags are tested before `valid`, so a tap on a button does not fire the cannon even when
// its position gives a valid aim. The empty check keeps a tap on nothing from matching a tag left
// blank in the settings. A release with neither a button nor a valid aim does nothing.
void GameStateWaitingForInput::Dispatch(bool valid) {
    const std::string& tag = _s.input.pTapObjectTag();
    const CannonInputHandlerSettings& tags = _s.inputSettings;
    if (!tag.empty() && tag == tags.moreBubblesButtonTag) PressMoreBubbles();
    else if (!tag.empty() && tag == tags.cancelBoosterButtonTag) _s.inventory.CancelBooster();
    else if (!tag.empty() && tag == tags.swapButtonTag) _s.inventory.Swap();
    else if (!tag.empty() && tag == tags.boosterLightningTag) _s.inventory.PressedBoosterLightning();
    else if (!tag.empty() && tag == tags.boosterBombTag) _s.inventory.PressedBoosterBomb();
    else if (!tag.empty() && tag == tags.boosterRainbowTag) _s.inventory.PressedBoosterRainbow();
    else if (!tag.empty() && tag == tags.boosterFireballTag) _s.inventory.PressedBoosterFireball();
    else if (valid) _s.manager.ChangeState(GameStates::Shooting);
}

InGameRewards_Showing GameStateWaitingForInput::MoreBubblesReward() const {
    return InGameRewards_Showing{.bubbleAmount = _s.moreBubbles.pBubbleAmount(), .hasRewardedByVideo = true};
}

// A video that is ready plays at once and answers through the event; otherwise, if the network is
// reachable, a coroutine requests one and waits for the result; without a network the player gets
// the no-internet popup.
void GameStateWaitingForInput::PressMoreBubbles() {
    if (_s.ads.IsVideoLoaded()) {
        _s.signals.Fire(IconMoreBubbles_Hiding{});
        // Added before the video is shown so its result is not missed. OnWatchVideoReward removes
        // the handler whether or not the video succeeded, so one press cannot pay out again on a
        // later video.
        _rewardHandler = _s.ads.onWatchVideoReward().Add([this](bool succeed) { OnWatchVideoReward(succeed); });
        _s.ads.ShowRewardedVideo();
    } else if (_s.reachability.pIsReachable()) {
        ShowRewardedVideo().Forget();
    } else {
        _s.signals.Fire(GUINoInternetPopup_Showing{});
    }
}

void GameStateWaitingForInput::OnWatchVideoReward(bool succeed) {
    _s.ads.onWatchVideoReward().Remove(_rewardHandler);
    if (succeed) _s.signals.Fire(MoreBubblesReward());
}

Task<void> GameStateWaitingForInput::ShowRewardedVideo() {
    const bool succeed = co_await _s.ads.AsyncShowRewardedVideo();
    if (succeed) {
        _s.signals.Fire(MoreBubblesReward());
        const bool beginning = _s.moreBubbles.pIsBeginingGame();
        const char* key = beginning ? PREFS_REWARDED_ADD_BUBBLES_START : PREFS_REWARDED_ADD_BUBBLES_END;
        // Counts from 0 when the key is missing: a stored 3 becomes 4, which is both saved and
        // logged as `total_show`. Offers at the start and at the end of a game are counted under
        // separate keys.
        const int shown = _s.prefs.GetInt(key, 0) + 1;
        _s.prefs.SetInt(key, shown);
        AnalyticsHelper::LogEvent(beginning ? "ads_video_add_bubble_startgame" : "ads_video_add_bubble_endgame",
                                  {{"total_show", static_cast<int64_t>(shown)},
                                   {"level_name", std::to_string(_s.levels.GetSelectedLevelId())}});
    }
    // Reached on failure too, so the icon is hidden whether or not a reward was given.
    _s.signals.Fire(IconMoreBubbles_Hiding{});
}

}  // namespace Tolva::Glimmer
