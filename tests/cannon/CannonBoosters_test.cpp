// The cannon's booster rules on a level: the button states and their announcement at each level
// load, the earning conditions read from the remote record, a free use granted, the buttons shown
// as waiting at a level's end, and the after-shot costs by booster.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cannon/support/InventoryFixture.h"
#include "contracts/BoosterSignals.h"
#include "contracts/Constants.h"
#include "contracts/LevelSignals.h"
#include "ingame/BoosterInventories.h"
#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"

namespace Tolva::Glimmer {

// Gtest looks a PrintTo up in the namespace of its argument, so this one stands outside the
// unnamed namespace below. With it a failed state comparison prints the state's text.
void PrintTo(BoosterButtonState state, std::ostream* out) { *out << ToText(state); }

namespace {

using namespace Tolva::Platform;
using S = BoosterButtonState;
using B = BubbleType;

// Every booster signal, in the order fired, as text.
class CannonBoosters : public Testing::InventoryFixture {
protected:
    // The fixture's stock pointer and the subscriptions are set before any cannon is started, so
    // the announcements of the very first level load land in heard too.
    CannonBoosters() {
        boosters = &stocks;
        subs = {
            signals.Subscribe<BoosterSignal_ButtonStateChange>([this](const BoosterSignal_ButtonStateChange& s) {
                // All three kinds of signal go into one list, so comparing that list checks the
                // order across kinds and not only within each.
                heard.push_back("state " + ToText(s.boosterType) + " " + ToText(s.state));
            }),
            signals.Subscribe<BoosterSignal_QuantityChange>([this](const BoosterSignal_QuantityChange& s) {
                // An unlimited use still carries the stored count, as in "stock Lightning 3
                // unlimited", so the text keeps both.
                heard.push_back("stock " + ToText(s.boosterType) + " " + std::to_string(s.quantity) +
                                (s.isInfinity ? " unlimited" : ""));
            }),
            signals.Subscribe<BoosterSignal_BoosterOnLoaded>([this](const BoosterSignal_BoosterOnLoaded& s) {
                heard.push_back("loaded " + ToText(s.boosterType));
            }),
        };
    }

    // The level id goes into the preferences first because the load reads it from there. The first
    // call in a test starts the cannon; later calls load the next level into that same cannon, so
    // states must be set afresh and cannot lean on a new object.
    void StartOnLevel(int level) {
        prefs->SetInt(Constants::PREFS_LAST_LEVEL_ID, level);
        // Cleared before the load, not after it, so a caller finds the load's own announcements in
        // the list.
        heard.clear();
        if (cannon) {
            cannon->LoadLevel({}, 30);
            cannon->FullReload();
        } else {
            Start(Testing::RedBottomRow(), 4, 30, {}, prefs.get());
        }
    }
    // A booster loaded and fired as the shooting state fires it, then its reload.
    void ShootBooster(B type) {
        // An ASSERT that fails in here leaves only this helper; the calling test goes on to its
        // own expectations.
        cannon->UseBooster(type);
        BubbleFacade* shot = cannon->Shoot();
        ASSERT_NE(shot, nullptr);
        ASSERT_EQ(shot->pBubbleType(), type);
        // The id is kept because the despawn below asks for the bubble by id once the reload is
        // over.
        const int64_t id = shot->pId();
        cannon->Reload(id);
        ASSERT_TRUE(RunUntilReloaded());
        // The shot never lands on a board here, so it is handed back by hand; otherwise bubbles
        // would pile up in the spawner from case to case.
        spawner().TryDespawnBubble(id);
    }

    // The stock controller is built from *prefs, so prefs must stay declared above it. Members are
    // destroyed in reverse, which also keeps the preferences alive until the controller is gone.
    std::unique_ptr<SqlitePreferences> prefs = SqlitePreferences::OpenInMemory();
    BoosterInventoryController stocks{*prefs, signals};
    std::vector<std::string> heard;
    std::vector<Subscription> subs;
};

TEST_F(CannonBoosters, EachLevelLoadSetsAndAnnouncesTheButtonsInOrder) {
    // Bomb and Rainbow get a stock before any load, to show that owning boosters does not open a
    // button: with 5 rainbows in hand the button is still locked on level 11. Lightning and
    // Fireball have no stored count and are announced as 0.
    prefs->SetInt(BoosterInventoryController::QuantityKey(B::Bomb), 2);
    prefs->SetInt(BoosterInventoryController::QuantityKey(B::Rainbow), 5);
    struct Case {
        int level;
        S lightning, bomb, rainbow, fireball;
    };
    // The levels stand on both sides of each change: Bomb opens at 2, Fireball at 5, Lightning at
    // 8 and Rainbow at 12. Lightning and Rainbow are Rewarded on their opening level and Normal
    // from the next one on, while Bomb and Fireball go to WaitingForRewards and stay there, even
    // with 2 bombs in stock.
    const Case cases[] = {
        {1, S::Lock, S::Lock, S::Lock, S::Lock},
        {2, S::Lock, S::WaitingForRewards, S::Lock, S::Lock},
        {4, S::Lock, S::WaitingForRewards, S::Lock, S::Lock},
        {5, S::Lock, S::WaitingForRewards, S::Lock, S::WaitingForRewards},
        {7, S::Lock, S::WaitingForRewards, S::Lock, S::WaitingForRewards},
        {8, S::Rewarded, S::WaitingForRewards, S::Lock, S::WaitingForRewards},
        {9, S::Normal, S::WaitingForRewards, S::Lock, S::WaitingForRewards},
        {11, S::Normal, S::WaitingForRewards, S::Lock, S::WaitingForRewards},
        {12, S::Normal, S::WaitingForRewards, S::Rewarded, S::WaitingForRewards},
        {13, S::Normal, S::WaitingForRewards, S::Normal, S::WaitingForRewards},
        {400, S::Normal, S::WaitingForRewards, S::Normal, S::WaitingForRewards},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        StartOnLevel(c.level);
        EXPECT_EQ(cannon->pBoosterState(B::Lightning), c.lightning);
        EXPECT_EQ(cannon->pBoosterState(B::Bomb), c.bomb);
        EXPECT_EQ(cannon->pBoosterState(B::Rainbow), c.rainbow);
        EXPECT_EQ(cannon->pBoosterState(B::Fireball), c.fireball);
        // One load gives eight entries: the four states first, then the four stocks, in the same
        // booster order. The unlimited mark goes with the Rewarded level, so only the rows for 8
        // and 12 carry it.
        const std::vector<std::string> expected = {
            "state Lightning " + ToText(c.lightning),
            "state Bomb " + ToText(c.bomb),
            "state Rainbow " + ToText(c.rainbow),
            "state Fireball " + ToText(c.fireball),
            std::string("stock Lightning 0") + (c.level == 8 ? " unlimited" : ""),
            "stock Bomb 2",
            std::string("stock Rainbow 5") + (c.level == 12 ? " unlimited" : ""),
            "stock Fireball 0",
        };
        EXPECT_EQ(heard, expected);
    }
}

TEST_F(CannonBoosters, TheEarningConditionsComeFromTheRemoteRecordOrTheDefaults) {
    auto capture = std::make_shared<CaptureLogSink>();
    Log::AddSink(capture);
    struct Case {
        std::string text;
        int fireball, bomb;
        bool errorLine;
    };
    // A field left out keeps its default, so a text with only the bomb's 6 gives 8 and 6. Empty
    // text gives 8 and 9 silently, while broken JSON, a zero or a word in place of a number gives
    // the defaults and an error line.
    const Case cases[] = {
        {"", 8, 9, false},
        {R"({"id": 4, "consecutiveMatchingTimeToUnlockFireball": 5, "droppingBubbleAmountToUnlockBomb": 12})", 5, 12,
         false},
        {R"({"droppingBubbleAmountToUnlockBomb": 6})", 8, 6, false},
        {"{oops", 8, 9, true},
        {R"({"consecutiveMatchingTimeToUnlockFireball": 0})", 8, 9, true},
        {R"({"droppingBubbleAmountToUnlockBomb": "many"})", 8, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this the error of one row would still be in the capture when a later row expects
        // none.
        capture->Clear();
        // Stored before the load that reads it. From the second row on the cannon already exists,
        // so the loop also shows that a later load picks up a changed record.
        prefs->SetString(RewardingBoosterConditionsRemote::PREFS_KEY, c.text);
        StartOnLevel(10);
        EXPECT_EQ(cannon->pRewardingBoosterConditions().consecutiveMatchingTimeToUnlockFireball, c.fireball);
        EXPECT_EQ(cannon->pRewardingBoosterConditions().droppingBubbleAmountToUnlockBomb, c.bomb);
        EXPECT_EQ(capture->Contains("Rewarding booster conditions", LogLevel::Error), c.errorLine);
    }
    // The log outlives this test, so the sink is taken off again. The loop uses only EXPECT, so a
    // failed row still gets here.
    Log::RemoveSink(capture);
}

TEST_F(CannonBoosters, AFreeUseIsGrantedWhateverTheStateAndLoadedAtOnceWhenAsked) {
    StartOnLevel(1);
    // Level 1 locks all four buttons; its load announcements are dropped so the list below holds
    // the grants alone.
    heard.clear();
    cannon->RewardBooster(B::Rainbow, false);
    EXPECT_EQ(cannon->pBoosterState(B::Rainbow), S::Rewarded) << "a locked booster is granted too";
    EXPECT_EQ(cannon->pLoadedBooster(), nullptr);
    cannon->RewardBooster(B::Bomb, true);
    ASSERT_NE(cannon->pLoadedBooster(), nullptr);
    EXPECT_EQ(cannon->pLoadedBooster()->pBubbleType(), B::Bomb);
    // Without loading, a grant announces just its state. With loading, the state comes first and
    // the loaded signal after it.
    EXPECT_EQ(heard, (std::vector<std::string>{"state Rainbow Rewarded", "state Bomb Rewarded", "loaded Bomb"}));
    cannon->AddBooster(B::Fireball, 4);
    EXPECT_EQ(stocks.GetBoosterQuantity(B::Fireball), 4);
}

// The end-of-level panel opens over the booster row: a padlocked button must not turn open, nor an
// earned one go back to being earned, under it. The next level's load sets the row again.
TEST_F(CannonBoosters, ALevelsEndLeavesTheBoosterRowAsItIs) {
    // On level 1 both buttons start locked, on level 6 both start as waiting. The grant makes
    // Fireball Rewarded either way, so the two passes cover locked, waiting and earned buttons.
    for (int level : {1, 6}) {
        SCOPED_TRACE(level);
        StartOnLevel(level);
        cannon->RewardBooster(B::Fireball, false);
        heard.clear();
        signals.Fire(TutorialOnGameEnded{});
        // Calling front on an empty list would be undefined, but gtest evaluates the streamed
        // message only when the expectation fails, and then there is an entry.
        EXPECT_TRUE(heard.empty()) << heard.front();
        EXPECT_EQ(cannon->pBoosterState(B::Fireball), S::Rewarded);
        EXPECT_EQ(cannon->pBoosterState(B::Bomb), level < 2 ? S::Lock : S::WaitingForRewards);
    }
}

TEST_F(CannonBoosters, AFireballOrBombAlreadyEarnedIsNotEarnedAgain) {
    StartOnLevel(6);
    cannon->RewardBooster(B::Fireball, false);
    cannon->RewardBooster(B::Bomb, false);
    std::vector<BoosterSignal_RewardProgressChange> progress;
    Subscription sub = signals.Subscribe<BoosterSignal_RewardProgressChange>(
        [&](const BoosterSignal_RewardProgressChange& p) { progress.push_back(p); });
    // A drop of 30 is well past the default of 9 for a bomb, so an unearned bomb would show
    // progress here.
    signals.Fire(BoardSignal_Matching{5});
    signals.Fire(BoardSignal_Dropping{30});
    EXPECT_TRUE(progress.empty());
    // The count must stand still as well; a silent count would carry over to the next fireball.
    EXPECT_EQ(cannon->pConsecutiveMatchingTime(), 0);
    // The handler writes to the local progress list, so it is removed before that list goes out of
    // scope.
    signals.Unsubscribe(sub);
}

// What each booster shot costs and the state it leaves, in that order of signals.
TEST_F(CannonBoosters, ABoosterShotSpendsTheStockUnlessFreeAndSetsTheNextState) {
    for (B type : IN_GAME_BOOSTERS) prefs->SetInt(BoosterInventoryController::QuantityKey(type), 3);
    struct Case {
        int level;
        B type;
        bool rewarded;  // a free use granted first
        int stock;
        std::string quantity;
        S next;
    };
    // A granted use and an unlimited level both leave the stock at 3, but the states differ: an
    // unlimited booster stays Rewarded for the rest of its level, while a granted Lightning falls
    // back to Normal and a granted Bomb or Fireball to WaitingForRewards.
    const Case cases[] = {
        {8, B::Lightning, false, 3, "stock Lightning 3 unlimited", S::Rewarded},
        {9, B::Lightning, false, 2, "stock Lightning 2", S::Normal},
        {9, B::Lightning, true, 3, "stock Lightning 3", S::Normal},
        {12, B::Rainbow, false, 3, "stock Rainbow 3 unlimited", S::Rewarded},
        {13, B::Rainbow, false, 2, "stock Rainbow 2", S::Normal},
        {13, B::Bomb, false, 2, "stock Bomb 2", S::WaitingForRewards},
        {13, B::Bomb, true, 3, "stock Bomb 3", S::WaitingForRewards},
        {13, B::Fireball, false, 2, "stock Fireball 2", S::WaitingForRewards},
        {13, B::Fireball, true, 3, "stock Fireball 3", S::WaitingForRewards},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToText(c.type) + " on level " + std::to_string(c.level) + (c.rewarded ? ", free" : ""));
        // Earlier rows may have spent one, so every row starts from 3 again.
        prefs->SetInt(BoosterInventoryController::QuantityKey(c.type), 3);
        StartOnLevel(c.level);
        if (c.rewarded) cannon->RewardBooster(c.type, false);
        heard.clear();
        ShootBooster(c.type);
        EXPECT_EQ(stocks.GetBoosterQuantity(c.type), c.stock);
        EXPECT_EQ(cannon->pBoosterState(c.type), c.next);
        std::vector<std::string> expected = {"loaded " + ToText(c.type)};
        // A spent booster is announced twice, first by the stock and then by the cannon. Lightning
        // on level 9 gives: loaded, stock 2, stock 2, state Normal.
        if (c.stock < 3) expected.push_back("stock " + ToText(c.type) + " 2");  // the stock's own announcement
        expected.push_back(c.quantity);
        expected.push_back("state " + ToText(c.type) + " " + ToText(c.next));
        EXPECT_EQ(heard, expected);
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
