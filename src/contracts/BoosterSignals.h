#pragma once
// The four in-game boosters (lightning, bomb, rainbow, fireball) between the cannon, which decides
// what each booster button may do on a level and spends the stocks, the stocks themselves, and the
// buttons and alerts that show them. (The offer to buy a booster, GUIBuyBoosterPopup_Showing, is
// one of the level popups' records: popups/PopupSignals.h.)
#include <array>
#include <string>

#include "level/BubbleEnums.h"

namespace Tolva::Glimmer {

// The state of one booster button. Previous refreshes the button's look and keeps its state.
enum class BoosterButtonState : int {
    Previous = 0,
    Normal = 1,             // usable from stock
    Lock = 2,               // not available on this level
    WaitingForRewards = 3,  // being earned during play
    Rewarded = 4,           // one free use ready
};

std::string ToText(BoosterButtonState state);

// The in-game boosters, in the order the cannon announces them.
inline constexpr std::array<BubbleType, 4> IN_GAME_BOOSTERS = {BubbleType::Lightning, BubbleType::Bomb,
                                                               BubbleType::Rainbow, BubbleType::Fireball};

inline bool IsInGameBooster(BubbleType type) {
    return type == BubbleType::Lightning || type == BubbleType::Bomb || type == BubbleType::Rainbow ||
           type == BubbleType::Fireball;
}

// A booster was loaded into the cannon in place of the next bubble.
struct BoosterSignal_BoosterOnLoaded {
    BubbleType boosterType = BubbleType::Color;
};

struct BoosterSignal_ButtonStateChange {
    BubbleType boosterType = BubbleType::Color;
    BoosterButtonState state = BoosterButtonState::Previous;
};

// A booster's stock; isInfinity: free unlimited use on this level.
struct BoosterSignal_QuantityChange {
    BubbleType boosterType = BubbleType::Color;
    int quantity = 0;
    bool isInfinity = false;
};

// Earning progress of the bomb or the fireball, 0 … 1. forceUpdate: shown at once, never granting.
struct BoosterSignal_RewardProgressChange {
    BubbleType boosterType = BubbleType::Color;
    float progress = 0;
    bool forceUpdate = false;
};

// A booster button's progress animation reached 1: the free use is earned.
struct BoosterSignal_RewardedBooster {
    BubbleType boosterType = BubbleType::Color;
};

}  // namespace Tolva::Glimmer
