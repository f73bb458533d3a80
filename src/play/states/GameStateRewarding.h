#pragma once
// Hands out what the player earned before the first shot: a player replaying the level that
// stopped them at the front of the map, beyond level 12, is offered a free random booster (a
// rewarded video), and the pre-level boosters chosen in the level popup (extra bubbles, the triple
// swap) are granted. Whatever there is goes to the rewards banner in one record, which hands it
// to the cannon; then the first shot can be taken. The pre-level choices are cleared on leaving,
// so they are granted once per start of a level.
#include <array>

#include "contracts/PopupSignals.h"
#include "level/BubbleEnums.h"
#include "platform/random/Random.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"
#include "play/GameStateManager.h"
#include "play/LevelLoader.h"
#include "play/states/GameStateBase.h"

namespace Tolva::Glimmer {

class GameStateRewarding final : public GameStateBase {
public:
    // The free booster is offered only beyond this level.
    static constexpr int FREE_BOOSTER_ABOVE_LEVEL = 12;
    static constexpr int EXTRA_BUBBLES = 5;
    // The boosters a rewarded offer may grant, each as likely.
    static constexpr std::array<BubbleType, 4> FREE_BOOSTERS = {BubbleType::Bomb, BubbleType::Fireball,
                                                                BubbleType::Lightning, BubbleType::Rainbow};

    GameStateRewarding(GameStateManager& manager, LevelLoader& levels, Tolva::Platform::SignalBus& signals,
                       Tolva::Platform::Random& random)
        : _manager(manager), _levels(levels), _signals(signals), _random(random) {}

    void EnterState() override;
    void ExitState() override;

    // Whether a start of `selected` earns the free random booster offer.
    static bool OffersFreeBooster(int selected, int highest, int highestLost);
    // The record for the banner: the pre-level flags, and one booster when one was rewarded.
    InGameRewards_Showing BuildRewards(bool rewardedBooster);

private:
    Tolva::Platform::Task<void> Run();

    GameStateManager& _manager;
    LevelLoader& _levels;
    Tolva::Platform::SignalBus& _signals;
    Tolva::Platform::Random& _random;
    Tolva::Platform::Subscription _boosterPopupHidden;
    Tolva::Platform::Subscription _rewardsHidden;
    bool _showingFreeRandomBoosterPopup = false;
    bool _hasRewardedBooster = false;
    bool _showingInGameRewards = false;
};

}  // namespace Tolva::Glimmer
