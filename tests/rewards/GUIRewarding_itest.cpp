// The reward presentation in the headless App on the virtual clock: the reward is stored the
// moment it is handed over, then 20 coins and one icon per booster type fly, the counters count
// up to the stored values, "+N" floats, the pools grow when a presentation needs more than they
// hold, and a scene that ends mid-presentation loses nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "contracts/IBoosterInventoryController.h"
#include "contracts/RewardSignals.h"
#include "platform/app/App.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/scene/Camera.h"
#include "platform/support/HeadlessSettings.h"
#include "rewards/CoinController.h"
#include "rewards/GUIRewarding.h"
#include "rewards/RewardingInstaller.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// Fires reward signals into a headless App and watches the presentation through its texts, canvas
// and pools. SetUp binds the stocks and coins in the project container, registers two scenes built
// the same way, loads the first and starts the App. The tests read the store straight after Fire,
// before any frame runs, which separates what is stored from what is animated. After that,
// RunUntilHidden steps the loop and keeps one Look per frame, so a test can search the whole run
// for peaks and order.
constexpr int REWARD_SCENE = 5;
// Built by the same setup as REWARD_SCENE, so after the scene change the helpers can still resolve
// a presentation and its pools.
constexpr int OTHER_SCENE = 6;

// Booster stocks kept in the same preferences store, as the game keeps them, so the test sees
// whether the reward's batch covers them.
class StoredStocks final : public IBoosterInventoryController {
public:
    explicit StoredStocks(IPreferences& prefs) : _prefs(prefs) {}
    // Static, so a test can seed or read a stock in the preferences under the same key without
    // having the controller.
    static std::string Key(BubbleType type) { return "test_stock_" + ToText(type); }
    // A type outside REWARD_BOOSTERS reads as 0 whatever the store holds under its key.
    int GetBoosterQuantity(BubbleType type) const override {
        return std::find(REWARD_BOOSTERS.begin(), REWARD_BOOSTERS.end(), type) == REWARD_BOOSTERS.end()
                   ? 0
                   : _prefs.GetInt(Key(type));
    }
    int GetTotalBoosterQuantity() const override {
        int total = 0;
        for (BubbleType type : REWARD_BOOSTERS) total += GetBoosterQuantity(type);
        return total;
    }
    // The stock stops at 0: a stock of 1 changed by -3 stores 0, not -2.
    void ChangeBoosterQuantity(BubbleType type, int delta) override {
        _prefs.SetInt(Key(type), std::max(GetBoosterQuantity(type) + delta, 0));
    }
    void LogUsedBooster(BubbleType) override {}

private:
    IPreferences& _prefs;
};

// What one frame of the presentation showed.
struct Frame {
    size_t flights = 0;
    size_t bursts = 0;
    std::string coins;
    std::string bomb;
    std::string plus;
    float plusAlpha = 0;
    float plusY = 0;
    bool shown = false;
};

class RewardScene : public ::testing::Test {
protected:
    void SetUp() override {
        AppSettings s = Platform::Testing::HeadlessSettings(data.pPath(), 11);
        app = std::make_unique<App>(s, "");
        app->pProject().Bind<StoredStocks>().FromFactory([](Container& c) {
            return std::make_unique<StoredStocks>(c.Resolve<IPreferences>());
        }).As<IBoosterInventoryController>();
        InstallCoins(app->pProject());
        for (int index : {REWARD_SCENE, OTHER_SCENE})
            app->pScenes().Register(index, "rewards", [](SceneContext& ctx) {
                Camera& camera = ctx.scene.CreateObject("Main Camera").AddComponent<Camera>();
                camera.SetMain(true);
                InstallRewardPresentation(ctx.container, &camera);
            });
        app->pScenes().LoadSceneNow(REWARD_SCENE);
        app->Start();
        // Subscribed after Start, so announced and hidings count what a test causes and not what
        // loading the first scene may have fired.
        app->pSignals().Subscribe<CoinChanged>([this](const CoinChanged& c) { announced.push_back(c.totalCoins); });
        app->pSignals().Subscribe<GUIRewarding_Hiding>([this](const GUIRewarding_Hiding&) { ++hidings; });
    }
    // The App goes here, while the fixture's members still exist. Left to the destructor,
    // announced and hidings, declared after app, would end before it although the handlers write
    // to them.
    void TearDown() override { app.reset(); }

    // Looked up on each call, not kept: after a scene change the same helpers lead to the new
    // scene's presentation and pools.
    Container& scope() { return *app->pScenes().pActiveContainer(); }
    GUIRewarding& rewarding() { return scope().Resolve<GUIRewarding>(); }
    MemoryPool<GUIRewarding_ItemFlyEffect>& flights() { return scope().Resolve<MemoryPool<GUIRewarding_ItemFlyEffect>>(); }
    MemoryPool<GUIRewarding_ItemReceivedEffect>& bursts() {
        return scope().Resolve<MemoryPool<GUIRewarding_ItemReceivedEffect>>();
    }
    IPreferences& prefs() { return app->pPreferences(); }

    Frame Look() {
        const GUIRewardingParts& parts = rewarding().pParts();
        Frame f;
        f.flights = flights().pActiveCount();
        f.bursts = bursts().pActiveCount();
        f.coins = parts.coinAmountText->GetText();
        // The amount texts go by booster index: 0 is read for Bomb here and 2 for Rainbow in the
        // test with two presentations.
        f.bomb = parts.boosterAmountTexts[0]->GetText();
        f.plus = parts.plusCoinText->GetText();
        f.plusAlpha = parts.plusCoinText->GetColor().a;
        f.plusY = parts.plusCoinRect->GetAnchoredPosition().y;
        f.shown = parts.canvas->gameObject().pActiveSelf();
        return f;
    }
    // Frames until the presentation has hidden (at most 10 s), each one looked at.
    std::vector<Frame> RunUntilHidden(int hidingsExpected = 1) {
        // The last frame kept is the one in which the expected hiding arrived, so frames.back() is
        // the end state. If it never arrives, the loop gives up after 600 frames and the caller's
        // check of hidings fails. Hidings add up over a test, so two presentations need 2 here.
        std::vector<Frame> frames;
        for (int i = 0; i < 600 && hidings < hidingsExpected; ++i) {
            app->pLoop().RunFrames(1);
            frames.push_back(Look());
        }
        return frames;
    }

    Tolva::Platform::Testing::TempFolder data;
    std::unique_ptr<App> app;
    std::vector<int> announced;
    int hidings = 0;
};

TEST_F(RewardScene, FifteenCoinsAreStoredAtOnceThenTwentyFlyTheCounterCountsUpAndFifteenFloats) {
    // Written when the App is already running, so the 19 below also shows that the reward is added
    // to what the store holds now: 4 + 15.
    prefs().SetInt(CoinController::PREFS_COINS, 4);
    app->pSignals().Fire(GUIRewarding_Showing{.coinAmount = 15});
    // Stored before anything moved: a kill now would keep the reward.
    EXPECT_EQ(prefs().GetInt(CoinController::PREFS_COINS), 19);
    EXPECT_EQ(announced, std::vector<int>{19});
    EXPECT_EQ(Look().coins, "4") << "the counter starts from the balance as it was";
    EXPECT_TRUE(Look().shown);

    const std::vector<Frame> frames = RunUntilHidden();
    ASSERT_EQ(hidings, 1);
    size_t most = 0;
    // The coins do not all have to start in one frame; what counts is the largest number in the
    // air together.
    for (const Frame& f : frames) most = std::max(most, f.flights);
    EXPECT_EQ(most, 20u) << "20 coins, whatever the amount";
    EXPECT_GT(flights().pTotalCount(), RewardPoolSizes::FLY_EFFECT) << "the pool grew past its initial size";

    // The balance counts up from 4 to 19 as the coins land, never back.
    std::vector<int> shown;
    for (const Frame& f : frames)
        if (shown.empty() || std::stoi(f.coins) != shown.back()) shown.push_back(std::stoi(f.coins));
    // Repeated values were dropped above, so texts of 4, 4, 5, 7, 7 would leave 4, 5, 7. The first
    // frame must still show the old balance, because no coin has landed by then.
    EXPECT_EQ(shown.front(), 4);
    EXPECT_EQ(shown.back(), 19);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    // From 4 to 19 there are 16 possible values; asking for 10 leaves room for coins that land in
    // the same frame.
    EXPECT_GE(shown.size(), 10u) << "counted up, not jumped";

    // "15" floats down under the balance and fades in, then out.
    float brightest = 0;
    for (const Frame& f : frames)
        if (f.plus == "15") brightest = std::max(brightest, f.plusAlpha);
    EXPECT_GT(brightest, 0.95f);
    EXPECT_EQ(frames.back().plus, "15");
    EXPECT_FLOAT_EQ(frames.back().plusY, GUIRewarding::PLUS_TEXT_END_Y);
    EXPECT_LT(frames.back().plusAlpha, 0.01f);
    EXPECT_FALSE(frames.back().shown) << "the canvas is off once hidden";
    EXPECT_EQ(frames.back().flights, 0u) << "every flight went back to its pool";
    EXPECT_EQ(announced, std::vector<int>{19}) << "one change, announced once";
}

TEST_F(RewardScene, NoCoinsAndTwoBombEntriesFlyOneBombAddTwoAndStillAnnounceTheBalance) {
    prefs().SetInt(CoinController::PREFS_COINS, 7);
    prefs().SetInt(StoredStocks::Key(BubbleType::Bomb), 3);
    // Two entries of the same type: the stock goes 3 + 1 + 1 = 5, while the presentation joins
    // them into a single flying icon.
    app->pSignals().Fire(GUIRewarding_Showing{
        .coinAmount = 0, .boosterRewards = {{BubbleType::Bomb, 1}, {BubbleType::Bomb, 1}}});
    EXPECT_EQ(prefs().GetInt(StoredStocks::Key(BubbleType::Bomb)), 5) << "stored at once";
    EXPECT_EQ(announced, std::vector<int>{7}) << "CoinChanged with the unchanged balance";
    EXPECT_EQ(Look().bomb, "3");

    const std::vector<Frame> frames = RunUntilHidden();
    ASSERT_EQ(hidings, 1);
    size_t most = 0;
    float plusAlpha = 0;
    for (const Frame& f : frames) {
        most = std::max(most, f.flights);
        plusAlpha = std::max(plusAlpha, f.plusAlpha);
    }
    EXPECT_EQ(most, 1u) << "one icon per booster type";
    EXPECT_EQ(frames.back().bomb, "5");
    EXPECT_EQ(frames.back().coins, "7");
    // The peak over the whole run is compared with exactly 0, so even one faintly visible frame
    // would fail.
    EXPECT_EQ(plusAlpha, 0.0f) << "no coins, no plus text";
}

TEST_F(RewardScene, TwoPresentationsAtOnceGrowBothPoolsAndEndOnTheStoredValues) {
    app->pSignals().Fire(GUIRewarding_Showing{.coinAmount = 15});
    // Fired before any frame has run, so both presentations overlap completely and draw on the
    // same pools.
    app->pSignals().Fire(GUIRewarding_Showing{.coinAmount = 30, .boosterRewards = {{BubbleType::Rainbow, 2}}});
    EXPECT_EQ(prefs().GetInt(CoinController::PREFS_COINS), 45);
    const std::vector<Frame> frames = RunUntilHidden(2);
    ASSERT_EQ(hidings, 2);
    size_t flightsAtOnce = 0, burstsAtOnce = 0;
    for (const Frame& f : frames) {
        flightsAtOnce = std::max(flightsAtOnce, f.flights);
        burstsAtOnce = std::max(burstsAtOnce, f.bursts);
    }
    // 20 coins for each presentation, though one is worth 15 and the other 30, and one Rainbow
    // icon: 20 + 20 + 1.
    EXPECT_EQ(flightsAtOnce, 41u);
    EXPECT_GT(burstsAtOnce, RewardPoolSizes::RECEIVED_EFFECT) << "the burst pool grew on demand";
    EXPECT_EQ(frames.back().coins, "45");
    EXPECT_EQ(rewarding().pParts().boosterAmountTexts[2]->GetText(), "2");
    EXPECT_FALSE(frames.back().shown);
    // Bursts may outlast the hiding, so they get another 90 frames, 1.5 s at 60 frames a second,
    // to return to their pool.
    app->pLoop().RunFrames(90);
    EXPECT_EQ(bursts().pActiveCount(), 0u) << "every burst went back by itself";
}

TEST_F(RewardScene, ASceneThatEndsMidPresentationKeepsTheWholeReward) {
    app->pSignals().Fire(GUIRewarding_Showing{.coinAmount = 15, .boosterRewards = {{BubbleType::Bomb, 2}}});
    app->pLoop().RunFrames(150);  // coins in the air, some landed
    // These two checks hold the timing in place: with nothing in the air, or with the presentation
    // already hidden, the scene change below would prove nothing.
    ASSERT_GT(flights().pActiveCount(), 0u);
    ASSERT_EQ(hidings, 0);
    app->pScenes().LoadScene(OTHER_SCENE);
    // The change of scene takes place while these frames run; they also give a leftover of the old
    // presentation time to betray itself through hidings.
    app->pLoop().RunFrames(400);
    EXPECT_EQ(app->pScenes().pActiveBuildIndex(), OTHER_SCENE);
    EXPECT_EQ(prefs().GetInt(CoinController::PREFS_COINS), 15);
    EXPECT_EQ(prefs().GetInt(StoredStocks::Key(BubbleType::Bomb)), 2);
    EXPECT_EQ(hidings, 0) << "the presentation went with its scene";
    EXPECT_FALSE(Look().shown) << "the new scene's presentation waits for a reward of its own";
    // Asked of the new scene's pool, since flights() resolves from the active container.
    EXPECT_EQ(flights().pActiveCount(), 0u);
}

}  // namespace
}  // namespace Tolva::Glimmer
