/*
 * Keeps a text equal to the coin balance, by reading it once at the start and then taking each new
 * total from the change signal.
 */
#include "rewards/CoinCounter.h"

#include "contracts/RewardSignals.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

CoinCounter::CoinCounter(Text& text, const CoinController& coins, SignalBus& signals, std::string prefix)
    : _text(text), _coins(coins), _signals(signals), _prefix(std::move(prefix)) {
    _changed = _signals.Subscribe<CoinChanged>([this](const CoinChanged& changed) { Show(changed.totalCoins); });
    Refresh();
}

// The handler captures this object, so it must not outlive it.
CoinCounter::~CoinCounter() { _signals.Unsubscribe(_changed); }

void CoinCounter::Refresh() { Show(_coins.GetTotalCoins()); }

void CoinCounter::Show(int coins) {
    _shown = coins;
    _text.SetText(_prefix + std::to_string(coins));
}

}  // namespace Tolva::Glimmer
