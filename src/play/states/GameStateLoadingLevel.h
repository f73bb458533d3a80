#pragma once
// Builds the selected level and brings the board into view, then hands over to Rewarding.
//
// The steps and their frame waits, in order: the music, 20 frames; a banner requested when none
// is loaded; the level read (a missing or refused one logs "Level data is null!!!" and the state
// stays here, on the transition screen); the battery-saving frame rate; "play_game"; the spawner
// reset and the board built over its frames, 2 frames; the cannon loaded and full, the score's
// goals, the camera, background and bounds fitted, the board below the screen and what its shots
// will take from the pools made (ReserveForShots), 60 frames; the
// transition screen uncovered and the normal frame rate, 5 frames; the playing screen and the
// hard-level banner; the board's scroll into place (cancelled when the state is left); the
// banner's end and the header placed at the top of the playing area; the tutorial set up and the
// start sound, 1 frame; the run-wide start counters; Rewarding.
#include <cstdint>

#include "board/Board.h"
#include "board/BoardBoundController.h"
#include "board/BoardFitting.h"
#include "board/BoardMoving.h"
#include "board/CannonProperties.h"
#include "bubbles/IBubbleSpawner.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/ICannonView.h"
#include "contracts/IHardLevelController.h"
#include "contracts/ITutorialController.h"
#include "ingame/ScoreController.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Cancellation.h"
#include "platform/tasks/Task.h"
#include "play/GameStateManager.h"
#include "play/LevelLoader.h"
#include "play/states/GameStateBase.h"
#include "services/ads/IAdManager.h"
#include "services/shell/IFrameRateController.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

class GameStateLoadingLevel final : public GameStateBase {
public:
    // The frame waits after the music, the board's build, the fitting, the transition and the
    // tutorial.
    static constexpr int FRAMES_AFTER_MUSIC = 20;
    static constexpr int FRAMES_AFTER_BOARD = 2;
    static constexpr int FRAMES_AFTER_FITTING = 60;
    static constexpr int FRAMES_AFTER_TRANSITION = 5;
    static constexpr int FRAMES_AFTER_TUTORIAL = 1;
    static constexpr const char* LEVEL_MISSING = "Level data is null!!!";

    struct Services {
        GameStateManager& manager;
        Board& board;
        BoardMoving& boardMoving;
        IBubbleSpawner& spawner;
        CannonInventoryHandler& inventory;
        ScoreController& score;
        CameraSizeController& cameraSize;
        BackgroundResize& background;
        BoardBoundController& bounds;
        const ICannonView& cannonView;
        const CannonProperties& cannonProperties;
        LevelLoader& levels;
        IFrameRateController& frameRate;
        IHardLevelController& hardLevels;
        ITutorialController& tutorial;
        ISoundController& sound;
        IAdManager& ads;
        Tolva::Platform::SignalBus& signals;
    };

    explicit GameStateLoadingLevel(const Services& services) : _s(services) {}

    void EnterState() override { Load().Forget(); }
    // Stops the board's scroll if it is still running.
    void ExitState() override { _boardMovingCTS.Cancel(); }

    // Where the header stands: the top edge of the playing area over the cannon.
    Tolva::Platform::Vec3 HeaderPosition() const;

private:
    Tolva::Platform::Task<void> Load();

    Services _s;
    Tolva::Platform::CancellationTokenSource _boardMovingCTS;
};

}  // namespace Tolva::Glimmer
