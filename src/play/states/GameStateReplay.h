#pragma once
// Plays the selected level again without leaving the scene: the board, the cannon and the spawner
// emptied (with the level's roof and every effect still playing), the transition screen up, one
// frame, then LoadingLevel builds the level "prefs_last_level_id" names.
#include <functional>

#include "board/Board.h"
#include "bubbles/IBubbleSpawner.h"
#include "cannon/CannonInventoryHandler.h"
#include "play/GameStateManager.h"
#include "play/states/GameStateBase.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"

namespace Tolva::Glimmer {

// What the end of a level clears before the next one, in this order: the board, the cannon, the
// spawner, then whatever else the scene left on screen (`sweep`: the roof, effects still playing).
struct LevelClearing {
    Board& board;
    IBubbleSpawner& spawner;
    CannonInventoryHandler& inventory;
    std::function<void()> sweep;

    void Clear() const;
};

class GameStateReplay final : public GameStateBase {
public:
    static constexpr const char* TRANSITION_MESSAGE = "entering game";

    GameStateReplay(GameStateManager& manager, LevelClearing clearing, Tolva::Platform::SignalBus& signals)
        : _manager(manager), _clearing(std::move(clearing)), _signals(signals) {}

    void EnterState() override { Run().Forget(); }

private:
    Tolva::Platform::Task<void> Run();

    GameStateManager& _manager;
    LevelClearing _clearing;
    Tolva::Platform::SignalBus& _signals;
};

}  // namespace Tolva::Glimmer
