/*
 * Reads a reward from text and hands it once to whichever presentation listens, reporting the
 * wallet around it. Tick drives the grant: it waits for a listener, fires the reward, then counts
 * ticks. That counter also tells the GUIRewarding_Hiding handler whether a grant has been made.
 */
#include "rewards/RewardGrant.h"

#include <charconv>
#include <cstdio>

#include "platform/log/Format.h"
#include "platform/log/Log.h"
#include "rewards/GUIRewarding.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {
// On the log and at once on stdout, where a test that kills the game mid-presentation waits for it.
void Report(const std::string& line) {
    Log::Info(line);
    std::printf("%s\n", line.c_str());
    // Output to a pipe is usually buffered, and a killed process would take the unflushed line
    // with it.
    std::fflush(stdout);
}
}  // namespace

// Stops at the first part that does not read and returns no partial reward. Repeated coins add up,
// while a repeated booster gets an entry of its own each time.
Result<GUIRewarding_Showing> ParseGrantedReward(std::string_view text) {
    GUIRewarding_Showing reward;
    if (text.empty()) return Error{"expected coins=N and/or booster=N, e.g. coins=15,Bomb=2"};
    size_t begin = 0;
    // The bound includes the size so that a trailing comma leaves an empty part, which is refused:
    // "coins=15," has size 9, and the second round begins at 9. Without the comma, begin is 9
    // against a size of 8 and the loop ends.
    while (begin <= text.size()) {
        const size_t end = std::min(text.find(',', begin), text.size());
        const std::string_view part = text.substr(begin, end - begin);
        const size_t eq = part.find('=');
        const std::string_view key = part.substr(0, eq);
        int amount = 0;
        const std::string_view number = eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1);
        // Parsing stops at the first character that is not part of the number, so p must reach the
        // end: "15x" stops at the x and is refused.
        auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), amount);
        if (eq == std::string_view::npos || number.empty() || ec != std::errc() || p != number.data() + number.size() ||
            amount < 0 || amount > 1000000)
            return Error{Format("\"{0}\": expected key=amount with a whole amount 0 ... 1000000", part)};
        if (key == "coins") {
            reward.coinAmount += amount;
        } else {
            bool known = false;
            for (BubbleType booster : REWARD_BOOSTERS)
                if (key == ToText(booster)) {
                    reward.boosterRewards.push_back({.booster = booster, .amount = amount});
                    known = true;
                }
            if (!known)
                return Error{Format("\"{0}\": unknown key (expected coins, Bomb, Lightning, Rainbow or Fireball)", key)};
        }
        begin = end + 1;
    }
    return reward;
}

std::string WalletLine(const CoinController& coins, const IBoosterInventoryController& boosters) {
    std::string line = "coins=" + std::to_string(coins.GetTotalCoins());
    for (BubbleType booster : REWARD_BOOSTERS)
        line += " " + ToText(booster) + "=" + std::to_string(boosters.GetBoosterQuantity(booster));
    return line;
}

StartUpRewardGrant::StartUpRewardGrant(GUIRewarding_Showing reward, SignalBus& signals, CoinController& coins,
                                       IBoosterInventoryController& boosters)
    : _reward(std::move(reward)), _signals(signals), _coins(coins), _boosters(boosters) {
    _hidden = _signals.Subscribe<GUIRewarding_Hiding>([this](const GUIRewarding_Hiding&) {
        if (_ticksSinceGrant >= 0) Report("Reward grant: presentation ended");
    });
}

void StartUpRewardGrant::Tick() {
    if (_ticksSinceGrant < 0) {
        // Fired with no subscriber, the reward would reach nobody, so the grant waits for a later
        // tick.
        if (_signals.SubscriberCount<GUIRewarding_Showing>() == 0) return;
        Report("Reward grant: wallet before: " + WalletLine(_coins, _boosters));
        // Set before firing, so a presentation that ends within Fire is still reported.
        _ticksSinceGrant = 0;
        _signals.Fire(_reward);
        // Read straight after Fire, so the line shows the new wallet only because the listener
        // credits the reward before it animates.
        Report("Reward grant: stored: " + WalletLine(_coins, _boosters));
        return;
    }
    // Equality makes this report once, at the tenth tick after the grant, though the count goes
    // on.
    if (++_ticksSinceGrant == REPORT_FRAMES) Report("Reward grant: presentation running");
}

// The handler captures this object and must not outlive it.
void StartUpRewardGrant::Dispose() { _signals.Unsubscribe(_hidden); }

}  // namespace Tolva::Glimmer
