/*
 * Keeps the coin balance in the preferences and announces what was stored. Both changes read the
 * current balance, compute in a wider type and pass through Store, which limits, writes and fires
 * in that order.
 */
#include "rewards/CoinController.h"

#include <algorithm>
#include <limits>

#include "contracts/RewardSignals.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

CoinController::CoinController(IPreferences& prefs, SignalBus& signals) : _prefs(prefs), _signals(signals) {}

int CoinController::GetTotalCoins() const { return _prefs.GetInt(PREFS_COINS, 0); }

void CoinController::AddCoin(int bonusCoins) { Store(static_cast<long long>(GetTotalCoins()) + bonusCoins); }

void CoinController::PayCoins(int coins) {
    Store(std::max(static_cast<long long>(GetTotalCoins()) - coins, 0LL));
}

void CoinController::Store(long long balance) {
    // Adding 1 to a balance of 2147483647 arrives here as 2147483648 and is stored as 2147483647.
    const int stored = static_cast<int>(std::clamp<long long>(balance, std::numeric_limits<int>::min(),
                                                              std::numeric_limits<int>::max()));
    _prefs.SetInt(PREFS_COINS, stored);
    _signals.Fire(CoinChanged{.totalCoins = stored});
}

}  // namespace Tolva::Glimmer
