#pragma once
// The level is lost: the highest lost level is noted when it was the highest unlocked one, an
// interstitial may show, and after the same delay as a win's the lose popup opens (with "lose"
// {"level_name"} and the lose sound). The popup's buttons change the state themselves: replay to
// Replay, close to BackToMap.
#include "play/LevelLoader.h"
#include "play/states/GameStateBase.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"
#include "services/ads/IAdManager.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

class GameStateGameOver final : public GameStateBase {
public:
    struct Services {
        Tolva::Platform::SignalBus& signals;
        ISoundController& sound;
        IAdManager& ads;
        LevelLoader& levels;
        const Tolva::Platform::IReachability& reachability;
        Tolva::Platform::IPreferences& prefs;
    };

    explicit GameStateGameOver(const Services& services) : _s(services) {}

    void EnterState() override { Run().Forget(); }

private:
    Tolva::Platform::Task<void> Run();

    Services _s;
};

}  // namespace Tolva::Glimmer
