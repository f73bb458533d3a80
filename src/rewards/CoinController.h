#pragma once
// The coin balance, the game's soft currency, kept in the preferences store under
// "prefs_coins" (default 0). Every change is announced with CoinChanged.
#include "platform/prefs/Preferences.h"
#include "platform/signals/SignalBus.h"

namespace Tolva::Glimmer {

class CoinController {
public:
    static constexpr const char* PREFS_COINS = "prefs_coins";

    CoinController(Tolva::Platform::IPreferences& prefs, Tolva::Platform::SignalBus& signals);

    // The stored balance (0 when absent).
    int GetTotalCoins() const;
    // Stores balance + bonusCoins and announces it. Held within the int range rather than
    // wrapping; a negative amount is allowed (and can leave the balance below 0, as a caller asked).
    void AddCoin(int bonusCoins);
    // Stores max(balance - coins, 0) and announces it: a payment above the balance leaves 0.
    // Callers check the balance first.
    void PayCoins(int coins);

private:
    void Store(long long balance);

    Tolva::Platform::IPreferences& _prefs;
    Tolva::Platform::SignalBus& _signals;
};

}  // namespace Tolva::Glimmer
