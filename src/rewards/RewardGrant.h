#pragma once
// The developer option --grant-reward: a reward named on the command line, credited and
// presented by GUIRewarding once the first scene shows, with log lines that say what the
// wallet held before and after (tests read them back, and kill the game mid-presentation).
#include <string>
#include <string_view>

#include "contracts/IBoosterInventoryController.h"
#include "contracts/RewardSignals.h"
#include "platform/container/Lifecycle.h"
#include "platform/core/Result.h"
#include "platform/signals/SignalBus.h"
#include "rewards/CoinController.h"

namespace Tolva::Glimmer {

// "coins=15,Bomb=2": comma-separated key=amount with the keys coins, Bomb, Lightning, Rainbow
// and Fireball (a booster may appear more than once; amounts are whole numbers 0 ... 1000000).
// Anything else is an error naming the part that does not read.
Tolva::Platform::Result<GUIRewarding_Showing> ParseGrantedReward(std::string_view text);

// "coins=15 Bomb=2 Lightning=0 Rainbow=0 Fireball=0", as the services read them.
std::string WalletLine(const CoinController& coins, const IBoosterInventoryController& boosters);

// Project-wide and ticked: at the first tick at which a reward presentation listens, reports
// (on the log and on stdout)
// "Reward grant: wallet before: <wallet>", fires the reward, logs "Reward grant: stored:
// <wallet>", and REPORT_FRAMES ticks later "Reward grant: presentation running"; logs
// "Reward grant: presentation ended" at its GUIRewarding_Hiding. Once per run.
class StartUpRewardGrant final : public Tolva::Platform::ITickable, public Tolva::Platform::IDisposable {
public:
    static constexpr int REPORT_FRAMES = 10;

    StartUpRewardGrant(GUIRewarding_Showing reward, Tolva::Platform::SignalBus& signals, CoinController& coins,
                       IBoosterInventoryController& boosters);
    void Tick() override;
    void Dispose() override;

private:
    GUIRewarding_Showing _reward;
    Tolva::Platform::SignalBus& _signals;
    CoinController& _coins;
    IBoosterInventoryController& _boosters;
    Tolva::Platform::Subscription _hidden;
    int _ticksSinceGrant = -1;  // -1: not granted yet
};

}  // namespace Tolva::Glimmer
