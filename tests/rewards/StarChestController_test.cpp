// The star chest's rules on the preferences store: the lock until level 4, the count and its
// cap, the remote settings and their fallbacks, the rewards, their doubling, and the collect
// that credits and empties the chest in one batch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contracts/Constants.h"
#include "contracts/RewardSignals.h"
#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"
#include "rewards/StarChestController.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using State = StarChestController::State;

// The in-memory store, noting which writes fell inside a batch.
class BatchNotingPreferences final : public IPreferences {
public:
    // Keys are kept in call order, duplicates included, so a test can compare a whole list and
    // thereby check the order of the writes as well as their grouping.
    std::vector<std::string> writesInBatch, writesOutside;
    int GetInt(std::string_view key, int d = 0) const override { return _store->GetInt(key, d); }
    float GetFloat(std::string_view key, float d = 0) const override { return _store->GetFloat(key, d); }
    std::string GetString(std::string_view key, std::string_view d = "") const override { return _store->GetString(key, d); }
    void SetInt(std::string_view key, int v) override {
        Note(key);
        _store->SetInt(key, v);
    }
    void SetFloat(std::string_view key, float v) override {
        Note(key);
        _store->SetFloat(key, v);
    }
    void SetString(std::string_view key, std::string_view v) override {
        Note(key);
        _store->SetString(key, v);
    }
    bool HasKey(std::string_view key) const override { return _store->HasKey(key); }
    // Deletions go straight to the store without a note; the two lists hold keys passed to the
    // three setters.
    void DeleteKey(std::string_view key) override { _store->DeleteKey(key); }
    void DeleteAll() override { _store->DeleteAll(); }
    void Save() override {}
    // The writes run at once, one by one, and the store's own batch is not used: this class
    // records grouping, not atomicity. The depth is a counter rather than a flag, so after an
    // inner batch returns, the rest of the outer one still counts as inside.
    void Batch(const std::function<void()>& writes) override {
        ++_depth;
        writes();
        --_depth;
    }

private:
    // The key is copied into a std::string because the view may point at a buffer that is gone by
    // the time the test reads the list.
    void Note(std::string_view key) { (_depth > 0 ? writesInBatch : writesOutside).emplace_back(key); }
    int _depth = 0;
    std::unique_ptr<SqlitePreferences> _store = SqlitePreferences::OpenInMemory();
};

class StarChest : public ::testing::Test {
protected:
    StarChest() {
        Log::AddSink(log);
        rewarded = signals.Subscribe<GUIRewarding_Showing>([this](const GUIRewarding_Showing& r) {
            rewards.push_back(r);
            // The presentation credits as it is told, inside whatever batch is open.
            prefs.SetInt("prefs_coins", prefs.GetInt("prefs_coins", 0) + r.coinAmount);
        });
        changed = signals.Subscribe<StarChest_OnStateChanged>(std::function<void()>([this] { ++stateChanges; }));
    }
    // The sink is registered with the static Log, so leaving it there would carry it into the next
    // test. Tests that dispose the chest themselves get a second Dispose here, which the
    // controller has to tolerate.
    ~StarChest() override {
        if (chest) chest->Dispose();
        Log::RemoveSink(log);
    }
    // The preferences are written before the controller is built and initialised, so it starts
    // from them. An empty `remote` leaves the stored payload as it is. Calling this again destroys
    // the previous controller, so a reference from an earlier call must not be used afterwards;
    // tests that restart in a loop dispose the old one first.
    StarChestController& Start(int highestLevel, int stars, std::string remote = "") {
        prefs.SetInt(Constants::PREFS_CURRENT_LEVEL_ID, highestLevel);
        prefs.SetInt(StarChestController::PREFS_COLLECTED_STARS, stars);
        if (!remote.empty()) prefs.SetString(StarChestController::PREFS_REMOTE_DATA, remote);
        chest = std::make_unique<StarChestController>(signals, prefs, random);
        chest->Initialize();
        return *chest;
    }
    // Stars arrive through the signal bus instead of a direct call, so these tests also cover the
    // controller's subscription.
    void Stars(int amount) { signals.Fire(StarChest_OnCollectedStars{.amount = amount}); }

    BatchNotingPreferences prefs;
    SignalBus signals;
    // The fixed seed makes the booster draws the same on every run.
    Random random{7};
    std::shared_ptr<CaptureLogSink> log = std::make_shared<CaptureLogSink>();
    std::unique_ptr<StarChestController> chest;
    std::vector<GUIRewarding_Showing> rewards;
    // Members are destroyed in reverse order, so the subscriptions go first, then the chest, and
    // the bus, the store and the random source after them.
    Subscription rewarded, changed;
    int stateChanges = 0;
};

// The level is decided before the stars: level 3 with 20 stars is still locked. From level 4 the
// stars choose, with 19 and 20 on either side of the change to full.
TEST_F(StarChest, TheStateFollowsTheHighestLevelAndTheStars) {
    const struct {
        int highest, stars;
        State state;
    } cases[] = {{1, 0, State::Locked}, {3, 20, State::Locked}, {4, 0, State::Collecting},
                 {4, 7, State::Collecting}, {4, 19, State::Collecting}, {4, 20, State::Full}, {200, 20, State::Full}};
    for (const auto& c : cases) {
        StarChestController& sc = Start(c.highest, c.stars);
        EXPECT_EQ(sc.pCurrentState(), c.state) << c.highest << " " << c.stars;
        EXPECT_EQ(sc.IsActive(), c.state != State::Locked);
        EXPECT_EQ(sc.GetMaxCollectableStars(), 20);
        sc.Dispose();
    }
}

TEST_F(StarChest, AWinThatUnlocksLevel4UnlocksTheChest) {
    StarChestController& sc = Start(3, 0);
    ASSERT_EQ(sc.pCurrentState(), State::Locked);
    prefs.SetInt(Constants::PREFS_CURRENT_LEVEL_ID, 4);
    // Taken after the start and the preference write, so the difference counts just what
    // HandleGameWin tells. Writing the level alone is not enough; the win makes the chest look at
    // it again.
    const int before = stateChanges;
    sc.HandleGameWin();
    EXPECT_EQ(sc.pCurrentState(), State::Collecting);
    EXPECT_EQ(stateChanges, before + 1);
}

// The three-star win is sent as three signals of one star. The first takes 19 to 20 and fills the
// chest; the other two leave both the count and the stored value at 20.
TEST_F(StarChest, NineteenStarsAndAThreeStarWinFillTheChestAndLoseTheRest) {
    StarChestController& sc = Start(10, 19);
    Stars(1);
    EXPECT_EQ(sc.GetCollectedStars(), 20);
    EXPECT_EQ(sc.pCurrentState(), State::Full);
    Stars(1);
    Stars(1);
    EXPECT_EQ(prefs.GetInt(StarChestController::PREFS_COLLECTED_STARS), 20) << "stars beyond the requirement are lost";
    Stars(-1000);
    EXPECT_EQ(sc.GetCollectedStars(), 0) << "never below 0";
    // The count is 0 here, so the sum is the largest 32-bit int itself, and the cap brings it down
    // to 20.
    Stars(2147483647);
    EXPECT_EQ(sc.GetCollectedStars(), 20) << "a huge amount does not wrap";
}

// Follows one chest through its calls: generate, open, double, collect. Entry 0 carries the coins
// and entry 1 the booster, and each leaves the other kind at zero, so doubling turns 10 coins and
// 1 booster into 20 and 2.
TEST_F(StarChest, OpeningGivesTenCoinsAndOneBoosterDoublingMakesThemTwentyAndTwo) {
    StarChestController& sc = Start(10, 20);
    sc.GenerateRewards();
    ASSERT_EQ(sc.pRewards().size(), 2u);
    EXPECT_EQ(sc.pRewards()[0].coins, 10);
    EXPECT_EQ(sc.pRewards()[0].boosterAmount, 0);
    EXPECT_EQ(sc.pRewards()[1].coins, 0);
    EXPECT_EQ(sc.pRewards()[1].boosterAmount, 1);
    // Remembered now because collecting empties the reward list, and the handed-out booster must
    // be the one drawn here, unchanged by opening or doubling.
    const BubbleType booster = sc.pRewards()[1].booster;
    sc.OpenChest();
    EXPECT_TRUE(sc.DidOpenFirstStarChest());
    EXPECT_EQ(sc.pCurrentState(), State::Full) << "full until collected";
    sc.DoubleRewards();
    EXPECT_EQ(sc.pRewards()[0].coins, 20);
    EXPECT_EQ(sc.pRewards()[1].boosterAmount, 2);

    // Both entries leave in a single signal: the coins as an amount, the boosters as a list of
    // one. A second signal would show up as a larger `rewards`.
    sc.Collect();
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].coinAmount, 20);
    ASSERT_EQ(rewards[0].boosterRewards.size(), 1u);
    EXPECT_EQ(rewards[0].boosterRewards[0].booster, booster);
    EXPECT_EQ(rewards[0].boosterRewards[0].amount, 2);
    EXPECT_EQ(sc.GetCollectedStars(), 0);
    EXPECT_EQ(sc.pCurrentState(), State::Collecting);
    EXPECT_TRUE(sc.pRewards().empty());
    sc.Collect();
    EXPECT_EQ(rewards.size(), 1u) << "nothing pending, nothing handed out";
}

TEST_F(StarChest, TheRewardAndTheEmptiedChestAreOneBatch) {
    StarChestController& sc = Start(10, 20);
    sc.GenerateRewards();
    // The writes made while starting the chest and generating rewards are dropped, so the lists
    // describe the collect alone.
    prefs.writesInBatch.clear();
    prefs.writesOutside.clear();
    // The coin key is written by the fixture's own handler while the reward signal is being
    // delivered. Finding it in the batch therefore proves that the signal is fired between the
    // batch's start and end, ahead of the star reset.
    sc.Collect();
    // A kill between the two would either lose the reward or leave a full chest to open again.
    EXPECT_EQ(prefs.writesInBatch, (std::vector<std::string>{"prefs_coins", "prefs_star_chest_collected_stars"}));
    EXPECT_TRUE(prefs.writesOutside.empty());
}

TEST_F(StarChest, EveryBoosterDrawnComesFromTheSettingsAndNamesMapAsDesigned) {
    EXPECT_EQ(StarChestController::BoosterNamed("bomb"), BubbleType::Bomb);
    EXPECT_EQ(StarChestController::BoosterNamed("fire"), BubbleType::Fireball);
    EXPECT_EQ(StarChestController::BoosterNamed("lightning"), BubbleType::Lightning);
    EXPECT_EQ(StarChestController::BoosterNamed("rainbow"), BubbleType::Rainbow);
    // Matching is exact: neither the full word "fireball" nor a capital letter is a known name,
    // and whatever is unknown becomes a bomb.
    for (const char* foreign : {"fireball", "Bomb", "", "hammer"})
        EXPECT_EQ(StarChestController::BoosterNamed(foreign), BubbleType::Bomb) << foreign;

    // Valid settings replace the defaults. The unknown booster name does not make them unusable:
    // its amount of 3 is kept, the coins are 40, and no error line is logged.
    StarChestController& sc = Start(10, 20, R"({"enabledRewardedVideo":false,"requiredStarAmount":5,
        "boosterRewards":[{"booster":"hammer","amount":3}],"coinRewardAmount":40})");
    EXPECT_FALSE(sc.CanUseRewardedVideo());
    EXPECT_EQ(sc.GetMaxCollectableStars(), 5);
    EXPECT_EQ(sc.pCurrentState(), State::Full) << "20 stored stars count as the 5 required";
    sc.GenerateRewards();
    EXPECT_EQ(sc.pRewards()[0].coins, 40);
    EXPECT_EQ(sc.pRewards()[1].booster, BubbleType::Bomb) << "a foreign name grants bombs";
    EXPECT_EQ(sc.pRewards()[1].boosterAmount, 3);
    EXPECT_FALSE(log->Contains("Star chest remote data"));
}

// One bad field discards the whole payload, not just that field. The coin amount of -500, for
// example, comes with a usable requirement of 10 and one booster, yet the chest ends up with 20
// stars, four boosters and 10 coins.
TEST_F(StarChest, UnusableSettingsFallBackToTheDefaultsWithAnErrorLine) {
    const char* payloads[] = {
        "not json",
        R"({"requiredStarAmount":0,"boosterRewards":[{"booster":"bomb","amount":1}]})",
        R"({"requiredStarAmount":-3,"boosterRewards":[{"booster":"bomb","amount":1}]})",
        R"({"requiredStarAmount":10,"boosterRewards":[]})",
        R"({"requiredStarAmount":"ten"})",
        R"({"requiredStarAmount":10,"boosterRewards":[{"amount":1}]})",
        R"([1,2,3])",
        R"({"requiredStarAmount":10,"boosterRewards":[{"booster":"bomb","amount":1}],"coinRewardAmount":-500})",
        R"({"requiredStarAmount":10,"boosterRewards":[{"booster":"bomb","amount":-2}]})",
    };
    for (const char* payload : payloads) {
        // Cleared for each payload, so the count of 1 means one line for this start and not a sum
        // over earlier ones.
        log->Clear();
        StarChestController& sc = Start(10, 7, payload);
        EXPECT_EQ(sc.GetMaxCollectableStars(), 20) << payload;
        EXPECT_TRUE(sc.CanUseRewardedVideo()) << payload;
        EXPECT_EQ(sc.pRemoteData().boosterRewards.size(), 4u) << payload;
        EXPECT_EQ(sc.pRemoteData().coinRewardAmount, 10) << payload;
        EXPECT_EQ(log->Count("Star chest remote data"), 1u) << payload;
        sc.Dispose();
    }
}

// With 400 draws over four boosters about 100 of each are expected, and more than 60 are demanded.
// It also shows that generating replaces the earlier rewards: were they appended, entry 1 would
// stay the first draw and three counters would remain 0.
TEST_F(StarChest, TheDrawnBoosterIsEachOfTheDefaultFourInTurn) {
    StarChestController& sc = Start(10, 20);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 400; ++i) {
        sc.GenerateRewards();
        // Slot 4 collects anything outside the four defaults and must stay empty.
        ++seen[static_cast<size_t>(sc.pRewards()[1].booster == BubbleType::Bomb        ? 0
                                   : sc.pRewards()[1].booster == BubbleType::Fireball  ? 1
                                   : sc.pRewards()[1].booster == BubbleType::Lightning ? 2
                                   : sc.pRewards()[1].booster == BubbleType::Rainbow   ? 3
                                                                                       : 4)];
    }
    for (int k = 0; k < 4; ++k) EXPECT_GT(seen[static_cast<size_t>(k)], 60) << k;
    EXPECT_EQ(seen[4], 0);
}

}  // namespace
}  // namespace Tolva::Glimmer
