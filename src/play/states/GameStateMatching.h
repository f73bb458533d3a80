#pragma once
// Plays back the turn the board's core decided (boardcore/TurnOutcome.h): the nudges, then every
// board action at its time (the pops with their effects, sounds and score, the shield breaks, the
// falls), the black hole's and the sniper's animations side by side; tells the cannon how many
// bubbles the turn popped and dropped when the outcome says so; scrolls the board to its new
// height; lets ice and water spread when the outcome says so; waits for the cannon's reload; and
// goes where the core's decision says: Win, the out-of-moves popup, or the next turn.
//
// An action naming a bubble the spawner does not hold, a black hole or sniper missing from its
// cell, is a broken invariant between the board and the screen: GameStateError, which ends the
// turn's task (logged) and leaves the machine in Matching.
#include <cstdint>
#include <vector>

#include "board/Board.h"
#include "board/BoardMoving.h"
#include "boardcore/TurnOutcome.h"
#include "bubbles/IBubbleSpawner.h"
#include "cannon/CannonInventoryHandler.h"
#include "contracts/MatchingSettings.h"
#include "ingame/PopEffectHandler.h"
#include "ingame/ScoreController.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Cancellation.h"
#include "platform/tasks/Task.h"
#include "platform/time/FrameTime.h"
#include "play/GameStateManager.h"
#include "play/states/GameStateBase.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

class GameStateMatching final : public GameStateBase {
public:
    // The pause after a turn with actions but no animation to wait for, and after a spreading.
    static constexpr double SETTLE_SECONDS = 0.25;

    struct Services {
        GameStateManager& manager;
        Board& board;
        BoardMoving& boardMoving;
        IBubbleSpawner& spawner;
        IPopEffectHandler& effects;
        CannonInventoryHandler& inventory;
        ScoreController& score;
        ISoundController& sound;
        Tolva::Platform::SignalBus& signals;
        const MatchingSettings& settings;
        const Tolva::Platform::FrameTime& time;
    };

    explicit GameStateMatching(const Services& services) : _s(services) {}

    void EnterState() override;
    void ExitState() override;

private:
    // Which sounds a turn's actions call for, each played once after the last action.
    struct TurnSounds {
        bool colorPop = false, drop = false, chainBreak = false, waterBreak = false, iceBreak = false;
    };

    Tolva::Platform::Task<void> Run();
    void PlayWaving();
    // `dropped`: the turn's drops played so far (the first few show a puff).
    void PlayAction(const MatchingAction& action, BubbleFacade& entity, size_t order, int& dropped, TurnSounds& sounds);
    void PopAndDespawn(const MatchingAction& action);
    void PlayTurnSounds(const TurnSounds& sounds);
    BubbleFacade& ZoneOwner(int cell, const char* what);
    Tolva::Platform::Task<void> PopByBlackHole(MatchingAction action);
    Tolva::Platform::Task<void> PopBySniper(MatchingAction action);
    void ShowOutOfMoves();

    Services _s;
    TurnOutcome _outcome;
    std::vector<Tolva::Platform::Task<void>> _actionTasks;
    Tolva::Platform::CancellationTokenSource _boardMovingCTS;
    Tolva::Platform::CancellationTokenSource _popByBackHoleCTS;
    Tolva::Platform::Subscription _outOfMovesHidden;
    Tolva::Platform::Subscription _rewardsHidden;
};

}  // namespace Tolva::Glimmer
