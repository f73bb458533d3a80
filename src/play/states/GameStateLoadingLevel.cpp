#include "play/states/GameStateLoadingLevel.h"

#include <string>
#include <vector>

#include "contracts/GlobalData.h"
#include "contracts/HeaderSignals.h"
#include "contracts/RewardSignals.h"
#include "contracts/TransitionSignals.h"
#include "platform/log/Log.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

// The header stands a number of board rows above the cannon: with 8 displayed rows and 3 between
// cannon and board, 11 row heights above the cannon's y.
Vec3 GameStateLoadingLevel::HeaderPosition() const {
    const CannonProperties& p = _s.cannonProperties;
    const float rows = static_cast<float>(p.minDisplayBubbleRows + p.rowsFromCannonToBoard);
    return {0, _s.cannonView.pCannonPosition().y + Board::ROW_HEIGHT * rows, 0};
}

Task<void> GameStateLoadingLevel::Load() {
    // The frame waits below run at the screen's full rate (the loading screen before a cold start
    // left the battery-saving one): at 30 frames a second they would double the player's wait.
    _s.frameRate.SetNormalFPS();
    _s.sound.PlayMusic();
    co_await DelayFrames(FRAMES_AFTER_MUSIC);

    if (!_s.ads.IsBannerLoaded()) _s.ads.RequestBanner();

    const std::optional<BoardData> level = _s.levels.LoadLastLevel();
    if (!level) {
        // The transition screen stays up: there is nothing to show.
        Log::Error(LEVEL_MISSING);
        co_return;
    }
    const int selected = _s.levels.GetSelectedLevelId();
    AnalyticsHelper::LogEvent("play_game", {{"level_name", std::to_string(selected)}});

    _s.spawner.Reset();
    co_await _s.board.LoadLevel(*level);
    co_await DelayFrames(FRAMES_AFTER_BOARD);

    _s.inventory.LoadLevel(level->colorInQueue, level->bubbleQuantity);
    _s.inventory.FullReload();
    _s.score.LoadGoalScores(std::vector<int>(level->goals.begin(), level->goals.end()));
    _s.signals.Fire(Header_LevelUpdated{selected});
    _s.cameraSize.UpdateSizeDependOnLevel();
    _s.background.UpdateBackgroundSizeDependOnLevel();
    _s.bounds.UpdateBoundPositionsDependOnLevel();
    _s.boardMoving.SetupPositionOnGameStarting();
    // After the roof, which takes its colliders from the same pool.
    _s.spawner.ReserveForShots(level->bubbleQuantity);
    co_await DelayFrames(FRAMES_AFTER_FITTING);

    _s.signals.Fire(GUITransition_Hiding{});
    _s.frameRate.SetNormalFPS();
    co_await DelayFrames(FRAMES_AFTER_TRANSITION);

    GlobalData::CurrentGameScreen = GameScreens::Playing;
    if (_s.hardLevels.IsHardLevel(selected)) _s.signals.Fire(HardLevelAlert_Showing{});

    _boardMovingCTS.Replace();
    co_await _s.boardMoving.MoveToCorrectPosition(_boardMovingCTS.Token(), MovingType::GameStarting);

    _s.signals.Fire(HardLevelAlert_Hiding{});
    _s.signals.Fire(Header_PositionUpdated{HeaderPosition()});

    _s.tutorial.SetupByLevel(selected);
    _s.sound.PlayStartGame();
    co_await DelayFrames(FRAMES_AFTER_TUTORIAL);

    GlobalData::OutOfMovesPopupShownCount = 0;
    GlobalData::StartMatchCount += 1;
    GlobalData::IsPlayingHighestLevel = selected == _s.levels.GetHighestPlayedLevelId();
    _s.manager.ChangeState(GameStates::Rewarding);
}

}  // namespace Tolva::Glimmer
