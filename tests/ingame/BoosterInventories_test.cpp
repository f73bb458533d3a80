// The booster stocks on the preferences store: what a new player has, stocks that never go below
// 0, the announcement of each change, the used counters and their events, the pre-level boosters'
// remote switch, and stocks that are still there when the store is opened again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "contracts/BoosterSignals.h"
#include "contracts/Constants.h"
#include "ingame/BoosterInventories.h"
#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// Each test gets a store in memory, a bus and a controller of its own. AnalyticsHelper is reached
// through static calls and so is shared by the whole process; it is reset before and after each
// test so that no queued event leaks into the next one.
class BoosterStocks : public ::testing::Test {
protected:
    BoosterStocks() {
        AnalyticsHelper::Reset();
        // The handler keeps every signal in the order fired, so a test can check how many changes
        // were announced as well as what they said.
        subscription = bus.Subscribe<BoosterSignal_QuantityChange>(
            [this](const BoosterSignal_QuantityChange& s) { announced.push_back(s); });
    }
    ~BoosterStocks() override { AnalyticsHelper::Reset(); }

    // The order of these members matters: stocks is built from the store and the bus, so both come
    // first. The subscription is last and therefore destroyed first, before the vector its handler
    // writes to.
    std::unique_ptr<SqlitePreferences> prefs = SqlitePreferences::OpenInMemory();
    SignalBus bus;
    BoosterInventoryController stocks{*prefs, bus};
    std::vector<BoosterSignal_QuantityChange> announced;
    Subscription subscription;
};

// The test writes nothing before it reads, so these are the values the controllers give on an
// empty store.
TEST_F(BoosterStocks, ANewPlayerHasOneOfEachPreLevelBoosterAndNoInGameBooster) {
    for (BubbleType type : IN_GAME_BOOSTERS) EXPECT_EQ(stocks.GetBoosterQuantity(type), 0) << ToText(type);
    EXPECT_EQ(stocks.GetTotalBoosterQuantity(), 0);
    SelectBoosterInventoryController select(*prefs);
    EXPECT_EQ(select.GetBoosterExtraBubblesQuantity(), 1);
    EXPECT_EQ(select.GetBoosterTripleSwapQuantity(), 1);
    EXPECT_TRUE(select.CanUseRewardedVideo());
}

TEST_F(BoosterStocks, AChangeIsStoredNeverBelowZeroAndAnnounced) {
    struct Case {
        int start, change, stock;
    };
    // A change past the bottom stops at 0: 2 - 5 would be -3 and is stored as 0. The last two
    // cases leave the stock as it was and still have to be announced.
    for (const Case& c : {Case{0, 3, 3}, Case{3, -1, 2}, Case{2, -5, 0}, Case{0, -1, 0}, Case{5, 0, 5}}) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.change));
        // Written straight to the store, past the controller, so it announces nothing. In the last
        // case the stored 5 replaces the 0 left by the case before, which shows that the
        // controller works from the store and not from a copy of its own.
        prefs->SetInt(BoosterInventoryController::QuantityKey(BubbleType::Rainbow), c.start);
        announced.clear();
        stocks.ChangeBoosterQuantity(BubbleType::Rainbow, c.change);
        EXPECT_EQ(stocks.GetBoosterQuantity(BubbleType::Rainbow), c.stock);
        // The key is spelled out because players' stocks are saved under it: a renamed key would
        // lose them. The fallback of -1 tells a missing entry from a stored 0.
        EXPECT_EQ(prefs->GetInt("prefs_booster_rainbow_quantity", -1), c.stock);
        ASSERT_EQ(announced.size(), 1u);
        EXPECT_EQ(announced[0].boosterType, BubbleType::Rainbow);
        EXPECT_EQ(announced[0].quantity, c.stock);
        EXPECT_FALSE(announced[0].isInfinity);
    }
    // The other stocks are left alone, and the total adds them up.
    stocks.ChangeBoosterQuantity(BubbleType::Bomb, 2);
    EXPECT_EQ(stocks.GetBoosterQuantity(BubbleType::Lightning), 0);
    // 5 rainbows left by the last case plus the 2 bombs.
    EXPECT_EQ(stocks.GetTotalBoosterQuantity(), 7);
}

TEST_F(BoosterStocks, ATypeThatIsNoInGameBoosterHasNoStockAndStoresNothing) {
    stocks.ChangeBoosterQuantity(BubbleType::Metal, 4);
    EXPECT_EQ(stocks.GetBoosterQuantity(BubbleType::Metal), 0);
    // The signal goes out even for a type without a stock, and carries 0 rather than the 4 asked
    // for.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].quantity, 0);
    stocks.LogUsedBooster(BubbleType::Metal);
    EXPECT_TRUE(AnalyticsHelper::pCustomEventQueue().empty());
    EXPECT_EQ(stocks.GetTotalBoosterQuantity(), 0);
}

TEST_F(BoosterStocks, EachUseIsCountedAndLoggedWithTheCountAndTheLevel) {
    prefs->SetInt(Constants::PREFS_LAST_LEVEL_ID, 14);
    stocks.LogUsedBooster(BubbleType::Fireball);
    stocks.LogUsedBooster(BubbleType::Fireball);
    stocks.LogUsedBooster(BubbleType::Lightning);
    EXPECT_EQ(prefs->GetInt("prefs_total_used_booster_fireball", 0), 2);
    EXPECT_EQ(prefs->GetInt("prefs_total_used_booster_lightning", 0), 1);
    // Each event carries the count after its own use, so the first says 1, and each type counts
    // separately. Both values are text, not numbers.
    const std::vector<CustomEventData> expected = {
        {"booster_fireball", AnalyticsParameters{{"total_used", std::string("1")}, {"level_name", std::string("14")}}},
        {"booster_fireball", AnalyticsParameters{{"total_used", std::string("2")}, {"level_name", std::string("14")}}},
        {"booster_lightning", AnalyticsParameters{{"total_used", std::string("1")}, {"level_name", std::string("14")}}},
    };
    EXPECT_EQ(AnalyticsHelper::pCustomEventQueue(), expected);
    EXPECT_EQ(stocks.GetBoosterQuantity(BubbleType::Fireball), 0) << "counting a use spends nothing";
}

TEST_F(BoosterStocks, PreLevelStocksNeverGoBelowZero) {
    SelectBoosterInventoryController select(*prefs);
    select.ChangeBoosterExtraBubblesQuantity(2);
    // From the starting 1, a change of -3 would give -2 and is held at 0, while the other stock
    // goes from 1 to 3.
    select.ChangeBoosterTripleSwapQuantity(-3);
    EXPECT_EQ(select.GetBoosterExtraBubblesQuantity(), 3);
    EXPECT_EQ(select.GetBoosterTripleSwapQuantity(), 0);
    EXPECT_EQ(prefs->GetInt(SelectBoosterInventoryController::PREFS_TRIPLE_SWAP_QUANTITY, -1), 0);
}

TEST_F(BoosterStocks, TheRewardedVideoSwitchComesFromTheRemoteRecord) {
    auto capture = std::make_shared<CaptureLogSink>();
    // Log keeps its sinks for the whole process, so this one has to be removed at the end of the
    // test.
    Log::AddSink(capture);
    struct Case {
        std::string text;
        bool video;
        bool errorLine;
    };
    // Only a readable false turns the video off. An empty text keeps it on silently; a value of
    // the wrong type or broken JSON keeps it on and logs an error.
    for (const Case& c : {Case{"", true, false}, Case{R"({"enabledRewardedVideo": false})", false, false},
                          Case{R"({"enabledRewardedVideo": "no"})", true, true}, Case{"[1,", true, true}}) {
        SCOPED_TRACE(c.text);
        capture->Clear();
        prefs->SetString(SelectBoosterInventoryController::PREFS_REMOTE_DATA, c.text);
        SelectBoosterInventoryController select(*prefs);
        EXPECT_EQ(select.CanUseRewardedVideo(), c.video);
        EXPECT_EQ(capture->Contains("Select booster remote data", LogLevel::Error), c.errorLine);
    }
    // Applied again once the remote configuration has been.
    SelectBoosterInventoryController select(*prefs);
    // The controller read the record when it was built, so a new text changes nothing until
    // ApplyRemoteData is called.
    prefs->SetString(SelectBoosterInventoryController::PREFS_REMOTE_DATA, R"({"enabledRewardedVideo": false})");
    EXPECT_TRUE(select.CanUseRewardedVideo());
    select.ApplyRemoteData();
    EXPECT_FALSE(select.CanUseRewardedVideo());
    Log::RemoveSink(capture);
}

TEST(BoosterStocksOnDisk, StocksAndCountersSurviveARestart) {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/glimmer-stocks-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string file = dir + "/prefs.db";
    SignalBus bus;
    {
        // The inner scope ends the first session: the controller goes, then the store it refers
        // to, before the file is opened again.
        auto prefs = SqlitePreferences::Open(file);
        ASSERT_TRUE(prefs) << prefs.ErrorMessage();
        BoosterInventoryController stocks(*prefs.Value(), bus);
        stocks.ChangeBoosterQuantity(BubbleType::Bomb, 3);
        stocks.ChangeBoosterQuantity(BubbleType::Bomb, -1);
        stocks.LogUsedBooster(BubbleType::Bomb);
        SelectBoosterInventoryController(*prefs.Value()).ChangeBoosterTripleSwapQuantity(-1);
        // No Save(): every write is committed as it is made.
    }
    auto reopened = SqlitePreferences::Open(file);
    ASSERT_TRUE(reopened) << reopened.ErrorMessage();
    BoosterInventoryController stocks(*reopened.Value(), bus);
    // 3 - 1 bombs. Counting the use took none away.
    EXPECT_EQ(stocks.GetBoosterQuantity(BubbleType::Bomb), 2);
    EXPECT_EQ(reopened.Value()->GetInt(BoosterInventoryController::TotalUsedKey(BubbleType::Bomb), 0), 1);
    EXPECT_EQ(SelectBoosterInventoryController(*reopened.Value()).GetBoosterTripleSwapQuantity(), 0);
    EXPECT_EQ(SelectBoosterInventoryController(*reopened.Value()).GetBoosterExtraBubblesQuantity(), 1);
    // The store is closed before its folder is removed. The controller above still refers to it,
    // so it must not be used from here on.
    reopened.Value().reset();
    // This test has no fixture to clear the event that LogUsedBooster queued.
    AnalyticsHelper::Reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Tolva::Glimmer
