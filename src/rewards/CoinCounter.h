#pragma once
// A coin balance shown on screen: a text that reads the balance when made and follows every
// CoinChanged after that.
#include <string>

#include "platform/scene/UiElements.h"
#include "platform/signals/SignalBus.h"
#include "rewards/CoinController.h"

namespace Tolva::Glimmer {

class CoinCounter {
public:
    // `text` shows `prefix` followed by the balance.
    CoinCounter(Tolva::Platform::Text& text, const CoinController& coins, Tolva::Platform::SignalBus& signals,
                std::string prefix = "");
    ~CoinCounter();
    CoinCounter(const CoinCounter&) = delete;
    CoinCounter& operator=(const CoinCounter&) = delete;

    // Reads the balance again (a panel that shows after a change made while nobody listened).
    void Refresh();
    int pShown() const { return _shown; }

private:
    void Show(int coins);

    Tolva::Platform::Text& _text;
    const CoinController& _coins;
    Tolva::Platform::SignalBus& _signals;
    std::string _prefix;
    Tolva::Platform::Subscription _changed;
    int _shown = 0;
};

}  // namespace Tolva::Glimmer
