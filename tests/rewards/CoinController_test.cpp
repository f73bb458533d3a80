// The coin balance: what each payment and bonus leaves stored, and the CoinChanged each announces.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "contracts/RewardSignals.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/signals/SignalBus.h"
#include "rewards/CoinController.h"
#include "rewards/RewardGrant.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// Runs payments and bonuses from a table, then parses reward texts, one accepted and the others
// refused. Each row of the first test gets its own in-memory store and bus. The start is written
// before the controller is built, and after a single call the store, the controller and the signal
// must agree on one number. The second test reads an accepted text entry by entry; for a refused
// one it looks at the error message.
TEST(CoinController, EachChangeIsStoredAndAnnouncedAndAPaymentNeverLeavesLessThanZero) {
    struct Case {
        const char* name;
        int start;
        bool pay;
        int amount;
        int expected;
    } cases[] = {
        {"a bonus", 10, false, 15, 25},
        {"a bonus of 0 still announces", 10, false, 0, 10},
        {"a payment within the balance", 30, true, 12, 18},
        {"a payment of the whole balance", 30, true, 30, 0},
        {"a payment above the balance leaves 0", 30, true, 31, 0},
        {"a payment from an empty balance", 0, true, 100, 0},
        {"a bonus past the int range holds at its top", INT_MAX - 5, false, 10, INT_MAX},
        {"a payment of INT_MAX from a small balance", 3, true, INT_MAX, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto prefs = SqlitePreferences::OpenInMemory();
        SignalBus bus;
        std::vector<int> announced;
        bus.Subscribe<CoinChanged>([&](const CoinChanged& changed) { announced.push_back(changed.totalCoins); });
        // A start of 0 writes nothing, so the empty balance is tested with the key absent, which
        // must read as 0.
        if (c.start != 0) prefs->SetInt(CoinController::PREFS_COINS, c.start);
        CoinController coins(*prefs, bus);
        EXPECT_EQ(coins.GetTotalCoins(), c.start);
        if (c.pay) coins.PayCoins(c.amount);
        else coins.AddCoin(c.amount);
        // The default of -1 tells a key that was never written from a stored 0, so paying 100 from
        // an empty balance must really store 0.
        EXPECT_EQ(prefs->GetInt(CoinController::PREFS_COINS, -1), c.expected);
        EXPECT_EQ(coins.GetTotalCoins(), c.expected);
        // Comparing with a one-element list also checks the count: a second signal would fail
        // here, and so would silence after a bonus of 0.
        EXPECT_EQ(announced, std::vector<int>{c.expected});
    }
}

TEST(GrantedReward, ReadsCoinsAndBoostersAndRefusesWhatItCannotRead) {
    // Bomb appears twice on purpose: entries keep the order of the text and are not merged into
    // one Bomb of 2.
    auto reward = ParseGrantedReward("coins=15,Bomb=1,Rainbow=2,Bomb=1");
    ASSERT_TRUE(reward.pOk()) << reward.ErrorMessage();
    EXPECT_EQ(reward.Value().coinAmount, 15);
    ASSERT_EQ(reward.Value().boosterRewards.size(), 3u);
    EXPECT_EQ(reward.Value().boosterRewards[0].booster, BubbleType::Bomb);
    EXPECT_EQ(reward.Value().boosterRewards[1].booster, BubbleType::Rainbow);
    EXPECT_EQ(reward.Value().boosterRewards[1].amount, 2);
    EXPECT_EQ(reward.Value().boosterRewards[2].booster, BubbleType::Bomb);

    struct Refused {
        const char* text;
        const char* message;
    } refused[] = {
        {"", "expected coins=N"},
        {"coins", "\"coins\": expected key=amount"},
        {"coins=", "\"coins=\": expected key=amount"},
        {"coins=-3", "\"coins=-3\": expected key=amount"},
        {"coins=1x", "\"coins=1x\": expected key=amount"},
        {"coins=2000000", "\"coins=2000000\": expected key=amount"},
        {"coins=1,", "\"\": expected key=amount"},
        {"Blue=1", "\"Blue\": unknown key"},
        {"bomb=1", "\"bomb\": unknown key"},
    };
    // 2000000 fits an int and is still refused, so the amount has a tighter bound; bomb is refused
    // because keys are case-sensitive.
    for (const Refused& r : refused) {
        auto parsed = ParseGrantedReward(r.text);
        ASSERT_FALSE(parsed.pOk()) << r.text;
        EXPECT_NE(parsed.ErrorMessage().find(r.message), std::string::npos) << r.text << ": " << parsed.ErrorMessage();
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
