#pragma once
// Reward-feature records the level states fire or wait for: the hard-level banner
// over the board's opening scroll, and the piggy bank's coin drop after a win; and the coins
// and the reward presentation every rewarding feature hands its reward to.
#include <string>
#include <vector>

#include "level/BubbleEnums.h"

namespace Tolva::Glimmer {

// After every change of the coin balance (CoinController), with the new balance.
struct CoinChanged {
    int totalCoins = 0;
};

// One booster handed out: Bomb, Lightning, Rainbow or Fireball, and how many.
struct RewardEntry {
    BubbleType booster = BubbleType::Bomb;
    int amount = 0;
};

// A reward for GUIRewarding to credit and present: coins and boosters (the list may be empty
// and may name a booster more than once). The reward is stored before anything is shown.
struct GUIRewarding_Showing {
    int coinAmount = 0;
    std::vector<RewardEntry> boosterRewards;
    // The feature stored the reward itself, earlier, together with what it cost (the lucky wheel
    // at the start of its spin): the presentation only shows it, counting up from the stored
    // values less the reward, and credits nothing.
    bool alreadyStored = false;
};
// The presentation has ended (its reward was stored when it began).
struct GUIRewarding_Hiding {};

// The level being started is hard: the banner slides in just before the opening scroll.
struct HardLevelAlert_Showing {};
// After the opening scroll, whether or not the level is hard.
struct HardLevelAlert_Hiding {};

// A win on the highest unlocked level (15 or above) with at least one star: each star
// drops its coins into the piggy bank. The win state waits for the hiding record.
struct GUIPiggyBankCollectCoin_Showing {
    int collectedStars = 0;
};
struct GUIPiggyBankCollectCoin_Hiding {};

// A star trail reached the star chest's icon with its stars (one a trail).
struct StarChest_OnCollectedStars {
    int amount = 0;
};
// The star chest worked out its state again (after a win, a star, an open or a collect).
struct StarChest_OnStateChanged {};
// The chest's icon was pressed on a full chest: the opening popup shows.
struct GUIStarChestOpenPopup_Showing {};
struct GUIStarChestOpenPopup_Hiding {};

// Once a second while the piggy bank is full, the time left before it empties; and once with
// isEnded true and no text when it was broken or emptied.
struct GUIPiggyBankRemainingTime_Changed {
    bool isEnded = false;
    std::string remainingTimeFormat;
};
// What the piggy bank is, opened from the win popup.
struct GUIPiggyBankDescriptionPopup_Showing {};
struct GUIPiggyBankDescriptionPopup_Hiding {};

}  // namespace Tolva::Glimmer
