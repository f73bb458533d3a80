#pragma once
// Reward-feature records the level states fire or wait for: the hard-level banner
// over the board's opening scroll, and the piggy bank's coin drop after a win.

namespace Tolva::Glimmer {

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

}  // namespace Tolva::Glimmer
