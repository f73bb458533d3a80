/*
 * Carries a won level from the last shot to the next screen. EnterState starts Run, a coroutine
 * that suspends at the cannon's throw, the interstitial, the popup delay and the coin drop, while
 * Tick works beside it each frame through shared flags: Run raises _hurrying and
 * _needToShowFireworks, and Hurry raises _skipped, which Run reads back. Run ends once it has
 * fired PopupWin_Show; from there the hide signals drive OnWinHidden and OnLevelHidden, and each
 * path through them ends in ChangeState. The signal handlers capture this, so both the exit and
 * the destructor drop them.
 */
#include "play/states/GameStateWin.h"

#include <algorithm>
#include <string>

#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/HeaderSignals.h"
#include "contracts/PopupSignals.h"
#include "contracts/RewardSignals.h"
#include "platform/log/Format.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/remote/RemoteKeyTable.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

double PopupDelaySeconds(const IPreferences& prefs) {
    return ReadStoredRemoteFloat(prefs, Constants::PREFS_DELAY_SHOW_POPUP_COMPLETE);
}

// Offline, the test stops at its first half, so the rule is not asked and that end of a level is
// not counted.
Task<void> ShowGameOverInterstitial(IAdManager& ads, const IReachability& reachability, InterstitialType type) {
    // Asked in this order: the rule counts the ends of levels it is asked about.
    if (!reachability.pIsReachable() || !ads.CanShowGameOverInterstitial()) co_return;
    co_await ads.AsyncShowInterstitial(type);
}

GameStateWin::~GameStateWin() { Unsubscribe(); }

void GameStateWin::Unsubscribe() {
    _s.signals.Unsubscribe(_winHidden);
    _s.signals.Unsubscribe(_levelHidden);
    _s.signals.Unsubscribe(_coinsHidden);
}

void GameStateWin::ExitState() {
    Unsubscribe();
    _needToShowFireworks = false;
    EndHurry();
}

// Run and ExitState both come here, and the guard makes the second call do nothing: the time scale
// is put back to 1 only by the hurry that changed it.
void GameStateWin::EndHurry() {
    if (!_hurrying) return;
    _hurrying = false;
    _s.time.SetTimeScale(1);
}

void GameStateWin::Hurry() {
    const PointerState& finger = _s.pointer;
    if (finger.pPressedThisFrame()) _heldSeconds = 0;
    // Measured in unscaled time because the hurry itself speeds game time up: at scale 4, a press
    // of 0.1 real seconds would count as 0.4 and no longer pass as a tap.
    if (finger.pHeld()) _heldSeconds += _s.time.pUnscaledDeltaTime();
    // _skipped lets one tap through per win. Hurry runs until the popup delay is over, so a tap
    // made after the throw still lands here and cuts that delay short.
    if (finger.pReleasedThisFrame() && _heldSeconds < TAP_SECONDS && !_skipped) {
        _skipped = true;
        _s.inventory.SkipCleanInventory();
    }
    // Towards the held pace and back, at a rate that covers the difference in the ramp's time.
    const double target = finger.pHeld() ? HURRY_TIME_SCALE : 1.0;
    // With a 0.02 s frame the step is 3 * 0.02 / 0.25 = 0.24, so the climb from 1 to 4 takes 0.25
    // real seconds. Unscaled time keeps the ramp from accelerating itself.
    const double step = (HURRY_TIME_SCALE - 1) * _s.time.pUnscaledDeltaTime() / HURRY_RAMP_SECONDS;
    const double now = _s.time.pTimeScale();
    // The min and max stop the last step at the target, so the scale never leaves the range
    // between its present value and the target.
    _s.time.SetTimeScale(now < target ? std::min(target, now + step) : std::max(target, now - step));
}

void GameStateWin::Tick() {
    if (_hurrying) Hurry();
    if (!_needToShowFireworks) return;
    // Counted in game time, so a held finger also brings the fireworks closer together: at scale
    // 4, one about every 0.125 real seconds. The counter restarts from 0 and drops any excess, so
    // one long frame launches a single firework.
    _fireworkTimeCounter += _s.time.pDeltaTime();
    if (_fireworkTimeCounter < FIREWORK_INTERVAL) return;
    _fireworkTimeCounter = 0;
    const float x = _s.random.Range(-4.0f, 4.0f);
    // A random height of 0 to 4 rows on top of the cannon's distance to the board: with a distance
    // of 10 and a draw of 2.5, the firework goes off 12.5 row heights above the cannon.
    const float rows = _s.random.Range(0.0f, 4.0f) + static_cast<float>(_s.cannonProperties.rowsFromCannonToBoard);
    const float y = _s.cannonView.pCannonPosition().y + rows * Board::ROW_HEIGHT;
    _s.fireworks.Create().SetPosition({x, y, 0});
}

Task<void> GameStateWin::Run() {
    GlobalData::CurrentGameScreen = GameScreens::Win;
    _s.sound.PlayWinGame();
    _s.board.DropAllBubbles();
    _needToShowFireworks = true;
    _fireworkTimeCounter = 0;
    // The flags are reset before the first co_await, because Tick starts reading them as soon as
    // Run suspends.
    _skipped = false;
    _heldSeconds = 0;
    _hurrying = true;

    co_await _s.inventory.AsyncCleanInventory();
    _needToShowFireworks = false;
    if (_skipped) _s.signals.Fire(Header_ScoreUpdated{.score = _s.score.pCurrentScore(), .forceUpdate = true});

    const int stars = _s.score.GetGoalAmountReached();
    // Read before CompleteLastLevel and kept, so the score record, the events and the popup all
    // name the level just won, whatever is selected by then.
    const int level = _s.levels.GetSelectedLevelId();
    _s.levelScores.UpdateLevelData(level, _s.score.pCurrentScore(), stars);
    _s.levelScores.Save();
    _s.levels.CompleteLastLevel();
    _s.starChest.HandleGameWin();

    co_await ShowGameOverInterstitial(_s.ads, _s.reachability, InterstitialType::Win);
    // The popup's delay, in game time; a tap ends it too.
    const double popupAt = _s.time.pTime() + PopupDelaySeconds(_s.prefs);
    // The deadline was taken after the interstitial, so time spent in the ad does not use up the
    // delay. A tap during the throw has already set _skipped, which makes this true at the first
    // check.
    auto popupDue = [this, popupAt] { return _skipped || _s.time.pTime() >= popupAt; };
    co_await WaitUntil(std::move(popupDue));
    // Ends before the popup opens, so the popup runs at normal pace and touches on it are not read
    // as hurrying.
    EndHurry();

    const std::string levelName = std::to_string(level);
    AnalyticsHelper::LogEvent("win", {{"level_name", levelName}});
    if (level <= WIN_LEVEL_EVENT_LAST) AnalyticsHelper::LogEvent(Format("win_level_{0}", level));

    if (GlobalData::IsPlayingHighestLevel && level >= PIGGY_BANK_FIRST_LEVEL && stars > 0) {
        // The flag is cleared and the handler subscribed before the showing signal is fired; an
        // answer arriving during Fire would otherwise be lost and the wait below would not end.
        _coinsCollected = false;
        _s.signals.Unsubscribe(_coinsHidden);
        _coinsHidden = _s.signals.Subscribe<GUIPiggyBankCollectCoin_Hiding>(
            std::function<void()>([this] { _coinsCollected = true; }));
        _s.signals.Fire(GUIPiggyBankCollectCoin_Showing{.collectedStars = stars});
        auto collected = [this] { return _coinsCollected; };
        co_await WaitUntil(std::move(collected));
        _s.signals.Unsubscribe(_coinsHidden);
    }

    _s.ads.HideBanner();
    _s.signals.Fire(TutorialOnGameEnded{});
    _s.signals.Unsubscribe(_winHidden);
    _winHidden = _s.signals.Subscribe<PopupWin_Hide>(
        [this](const PopupWin_Hide& hidden) { OnWinHidden(hidden.shouldPlayNextLevel); });
    _s.signals.Fire(PopupWin_Show{.levelId = level});
}

void GameStateWin::OnWinHidden(bool shouldPlayNextLevel) {
    _s.signals.Unsubscribe(_winHidden);
    if (!shouldPlayNextLevel) {
        _s.manager.ChangeState(GameStates::BackToMap);
        return;
    }
    // The win popup's replay may have put the won level back as the selected one.
    const int next = _s.levels.GetSelectedLevelId();
    // The selected level decides, not the one Run recorded: 4 opens the level popup, while 3,
    // whether reached by a win or put back by a replay, starts at once.
    if (next < LEVEL_POPUP_FIRST_LEVEL) {
        _s.manager.ChangeState(GameStates::Replay);
        return;
    }
    _s.signals.Unsubscribe(_levelHidden);
    _levelHidden = _s.signals.Subscribe<PopupLevel_Hide>(
        [this](const PopupLevel_Hide& hidden) { OnLevelHidden(hidden.shouldPlayGame); });
    _s.signals.Fire(PopupLevel_Show{.selectedLevel = next});
}

// ChangeState carries no level number, so Replay serves both for playing the same level again and
// for starting the next one; the selected level tells them apart.
void GameStateWin::OnLevelHidden(bool shouldPlayGame) {
    _s.signals.Unsubscribe(_levelHidden);
    _s.manager.ChangeState(shouldPlayGame ? GameStates::Replay : GameStates::BackToMap);
}

}  // namespace Tolva::Glimmer
