#pragma once
// The first state of every game scene: the aim and the highlights take the remote tuning that
// was fetched since the app started, once per scene, and the level starts loading at once.
#include "cannon/CannonAimHandler.h"
#include "ingame/HighlightBubbleHandler.h"
#include "play/GameStateManager.h"
#include "play/states/GameStateBase.h"

namespace Tolva::Glimmer {

class GameStateStartup final : public GameStateBase {
public:
    GameStateStartup(GameStateManager& manager, HighlightBubbleHandler& highlights, CannonAimHandler& aim)
        : _manager(manager), _highlights(highlights), _aim(aim) {}

    // Leaves for LoadingLevel before it returns.
    void EnterState() override {
        _highlights.ApplyRemoteData();
        _aim.ApplyRemoteData();
        _manager.ChangeState(GameStates::LoadingLevel);
    }

private:
    GameStateManager& _manager;
    HighlightBubbleHandler& _highlights;
    CannonAimHandler& _aim;
};

}  // namespace Tolva::Glimmer
