/*
 * Records the loss, waits out a possible interstitial and the popup delay, then announces the
 * loss. Run changes no state itself, so this state stays current once the popup is asked for.
 */
#include "play/states/GameStateGameOver.h"

#include <string>

#include "contracts/GlobalData.h"
#include "contracts/HeaderSignals.h"
#include "contracts/PopupSignals.h"
#include "play/states/GameStateWin.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

Task<void> GameStateGameOver::Run() {
    GlobalData::CurrentGameScreen = GameScreens::Lose;
    // Read before the waits, so the event names the level that was lost even if the selection
    // changes meanwhile.
    const int level = _s.levels.GetSelectedLevelId();
    // Only a loss that stops the player's progress counts: replaying an old level changes nothing.
    if (level == _s.levels.GetHighestPlayedLevelId()) _s.levels.SetHighestLoseLevelId(level);

    co_await ShowGameOverInterstitial(_s.ads, _s.reachability, InterstitialType::Lose);
    co_await Delay(PopupDelaySeconds(_s.prefs));

    AnalyticsHelper::LogEvent("lose", {{"level_name", std::to_string(level)}});
    _s.signals.Fire(TutorialOnGameEnded{});
    _s.signals.Fire(PopupLose_Show{});
    _s.sound.PlayLoseGame();
}

}  // namespace Tolva::Glimmer
