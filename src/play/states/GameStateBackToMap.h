#pragma once
// Leaves the level for the map: TutorialOnGameEnded, a banner requested unless one is loaded, the
// board, cannon and spawner emptied as for a replay, the transition screen up, two frames, then the
// map scene loads and the game scene ends with it.
#include "play/states/GameStateReplay.h"
#include "platform/app/SceneManager.h"
#include "services/ads/IAdManager.h"

namespace Tolva::Glimmer {

class GameStateBackToMap final : public GameStateBase {
public:
    static constexpr const char* TRANSITION_MESSAGE = "going back home";
    static constexpr int FRAMES_BEFORE_MAP = 2;

    GameStateBackToMap(LevelClearing clearing, Tolva::Platform::SignalBus& signals, IAdManager& ads,
                       Tolva::Platform::SceneManager& scenes, int mapScene)
        : _clearing(std::move(clearing)), _signals(signals), _ads(ads), _scenes(scenes), _mapScene(mapScene) {}

    void EnterState() override { Run().Forget(); }

private:
    Tolva::Platform::Task<void> Run();

    LevelClearing _clearing;
    Tolva::Platform::SignalBus& _signals;
    IAdManager& _ads;
    Tolva::Platform::SceneManager& _scenes;
    int _mapScene;
};

}  // namespace Tolva::Glimmer
