// The rewards banner in the real game scene, headless on the virtual clock: its layout, the
// fly-in and fly-out timing, and the grant to the cannon after it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cannon/CannonInventoryHandler.h"
#include "composition/GameSceneInstaller.h"
#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/IBoosterInventoryController.h"
#include "platform/app/App.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/support/HeadlessSettings.h"
#include "play/GameStateManager.h"
#include "popups/GUIBeginningGameRewards.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// The expected values follow (index - (count - 1) / 2) * (width + 40) - 19.5. For item 0 of 3 at
// width 220 that is -1 * 260 - 19.5 = -279.5, and for item 1 of 2 at width 200 it is 0.5 * 240 -
// 19.5 = 100.5. The row is therefore centred on -19.5, not on 0.
TEST(BannerLayout, ItemsStand40ApartAroundTheCentreAndOneStopsAtMinus19Point5) {
    struct Case {
        int index, count;
        float width, x;
    };
    const Case cases[] = {
        {0, 1, 220, -19.5f}, {0, 1, 100, -19.5f},  // w/2 - (w + 39)/2, whatever the width
        {0, 3, 220, -279.5f}, {1, 3, 220, -19.5f}, {2, 3, 220, 240.5f},
        {0, 2, 200, -139.5f}, {1, 2, 200, 100.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GUIBeginningGameRewards::TargetX(c.index, c.count, c.width), c.x)
            << c.index << " of " << c.count << ", " << c.width << " wide";
}

class Banner : public ::testing::Test {
protected:
    // GlobalData is static and outlives each app, so it is reset before the app is built and again
    // after it is gone; otherwise one test's values would reach the next.
    void SetUp() override {
        GlobalData::ResetForTests();
        app = std::make_unique<App>(Platform::Testing::HeadlessSettings(data.pPath(), 3, GLIMMER_TEST_ASSET_ROOT), "");
        app->pScenes().Register(SceneIndices::GAME, "game", [this](SceneContext& ctx) { InstallGameScene(ctx, app->pBackend()); });
        // Both level keys are written before the scene loads, so the game starts on level 20 from
        // its first frame.
        app->pPreferences().SetInt(Constants::PREFS_LAST_LEVEL_ID, 20);
        app->pPreferences().SetInt(Constants::PREFS_CURRENT_LEVEL_ID, 20);
        app->pScenes().LoadSceneNow(SceneIndices::GAME);
        app->Start();
        // Steps until the level takes input, for at most 3000 frames, or 50 s of virtual time. The
        // loop also ends when that limit runs out, so the state is asserted afterwards.
        for (int i = 0; i < 3000 && states().CurrentState() != GameStates::WaitingForInput; ++i) app->pLoop().RunFrames(1);
        ASSERT_EQ(states().CurrentState(), GameStates::WaitingForInput);
        // The explicit std::function<void()> chooses the form of Subscribe whose callback takes no
        // payload. Subscribing after the wait keeps anything fired during loading out of the
        // count.
        hidden = app->pSignals().Subscribe<InGameRewards_Hiding>(std::function<void()>([this] { ++hidings; }));
    }
    // The signal bus belongs to the app and the callback captures this fixture, so the
    // subscription is dropped while the app still exists.
    void TearDown() override {
        app->pSignals().Unsubscribe(hidden);
        app.reset();
        GlobalData::ResetForTests();
    }
    void Seconds(double s) { app->pLoop().RunFrames(static_cast<int64_t>(s * 60 + 0.5)); }
    // Looked up at each call, so the helpers below follow whichever scene is active. The
    // references they return are good only while that scene stays loaded.
    Container& scope() { return *app->pScenes().pActiveContainer(); }
    GameStateManager& states() { return scope().Resolve<GameStateManager>(); }
    GUIBeginningGameRewards& banner() { return scope().Resolve<GUIBeginningGameRewards>(); }
    CannonInventoryHandler& cannon() { return scope().Resolve<CannonInventoryHandler>(); }
    IBoosterInventoryController& stocks() { return scope().Resolve<IBoosterInventoryController>(); }
    // Usable only while the banner shows: the item list is emptied when it hides, and the index is
    // not checked.
    float X(size_t i) { return banner().pItems()[i]->pRectTransform().GetAnchoredPosition().x; }

    Tolva::Platform::Testing::TempFolder data;
    std::unique_ptr<App> app;
    Subscription hidden;
    int hidings = 0;
};

// The checks fall at 0.2, 0.55, 1.45, 1.8 and 2.1 s after the signal. The flight in takes 0.5 s
// and the stand 1 s, so the flight out begins at 1.5 s and is over at 2.0 s.
TEST_F(Banner, FiveBubblesFlyInToMinus19Point5StandASecondFlyOutAndAreThenHandedToTheCannon) {
    // The cannon's starting quantity belongs to the level, so the grant is checked as a difference
    // from it.
    const int before = cannon().pBubbleQuantity();
    app->pSignals().Fire(InGameRewards_Showing{.bubbleAmount = 5});
    ASSERT_TRUE(banner().pIsShown());
    ASSERT_EQ(banner().pItems().size(), 1u);
    // Kept by reference past the end of the banner, and read again when pItems() is already empty.
    // That works because the item goes back to a pool instead of being destroyed.
    const GUIBeginningGameRewards_Item& item = *banner().pItems()[0];
    EXPECT_EQ(item.pAmountText().GetText(), "+5");
    EXPECT_EQ(item.pIconImage().GetSprite(), "prebooster_extra_bubbles");
    EXPECT_FLOAT_EQ(X(0), -1024);
    EXPECT_EQ(banner().pBackground().GetAlpha(), 0);
    Seconds(0.2);
    EXPECT_NEAR(banner().pBackground().GetAlpha(), 0.5f, 0.05f) << "the band fades in over 0.4 s";
    EXPECT_GT(X(0), -1024);
    Seconds(0.35);
    EXPECT_FLOAT_EQ(X(0), -19.5f);
    EXPECT_FLOAT_EQ(banner().pBackground().GetAlpha(), 1);
    // Now at 1.45 s, just short of the end of the stand, which makes this the latest useful moment
    // to check that nothing has been granted.
    Seconds(0.9);
    EXPECT_FLOAT_EQ(X(0), -19.5f) << "it stands for a second";
    EXPECT_EQ(cannon().pBubbleQuantity(), before) << "nothing handed over while it shows";
    Seconds(0.35);
    EXPECT_GT(X(0), -19.5f) << "flying out";
    EXPECT_LT(banner().pBackground().GetAlpha(), 1);
    EXPECT_EQ(hidings, 0);
    Seconds(0.3);
    EXPECT_EQ(hidings, 1);
    EXPECT_EQ(cannon().pBubbleQuantity(), before + 5);
    EXPECT_FALSE(banner().pIsShown());
    EXPECT_TRUE(banner().pItems().empty());
    EXPECT_FALSE(item.pIsSpawned()) << "back in its pool";
}

// Both rounds run in one app, the bought one first, so the second starts from stocks the first has
// already raised. A round checks at 0.1, 0.4, 1.4, 2.5 and 3.8 s after its signal.
TEST_F(Banner, EveryKindShowsInItsOrderFliesLastFirstAndIsGrantedAsTheVideoSays) {
    for (bool video : {false, true}) {
        SCOPED_TRACE(video ? "from a video" : "bought");
        hidings = 0;
        // Read afresh in each round: after the bought round the bomb stock is already 2 higher.
        const int bubbles = cannon().pBubbleQuantity();
        const int bombs = stocks().GetBoosterQuantity(BubbleType::Bomb);
        const int fireballs = stocks().GetBoosterQuantity(BubbleType::Fireball);
        // Lightning and rainbow are 0 and get no item, so six amounts give four items.
        app->pSignals().Fire(InGameRewards_Showing{.bubbleAmount = 3,
                                                   .swap3BoosterAmount = 1,
                                                   .hasRewardedByVideo = video,
                                                   .bombBoosterAmount = 2,
                                                   .lightningBoosterAmount = 0,
                                                   .rainbowBoosterAmount = 0,
                                                   .fireballBoosterAmount = 1});
        ASSERT_EQ(banner().pItems().size(), 4u);
        const std::vector<std::string> icons = {"prebooster_extra_bubbles", "prebooster_triple_swap", "booster_bomb",
                                                "booster_fireball"};
        const std::vector<std::string> texts = {"+3", "+1", "+2", "+1"};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(banner().pItems()[i]->pIconImage().GetSprite(), icons[i]);
            EXPECT_EQ(banner().pItems()[i]->pAmountText().GetText(), texts[i]);
        }
        Seconds(0.1);
        EXPECT_GT(X(3), -1024) << "the last item leaves first";
        EXPECT_FLOAT_EQ(X(0), -1024);
        // At 0.4 s the items started at 0 and 0.25 s are moving, while item 1 waits for 0.5 s.
        Seconds(0.3);
        EXPECT_GT(X(2), -1024) << "the next 0.25 s later";
        EXPECT_FLOAT_EQ(X(1), -1024);
        Seconds(1.0);  // the first started at 0.75 and is in place at 1.25
        // Taken from the live item because the width is not a constant here; item 0's width stands
        // for all four.
        const float w = banner().pItems()[0]->pRectTransform().pRectWidth();
        for (size_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(X(i), GUIBeginningGameRewards::TargetX(static_cast<int>(i), 4, w)) << i;
        // Out from 2.25 on, last first; the first is gone by 3.5.
        Seconds(1.1);
        // At 2.5 s the last item has been leaving for 0.25 s, and item 0 stays in place until 3.0
        // s.
        EXPECT_GT(X(3), GUIBeginningGameRewards::TargetX(3, 4, w));
        EXPECT_FLOAT_EQ(X(0), GUIBeginningGameRewards::TargetX(0, 4, w));
        EXPECT_EQ(hidings, 0);
        Seconds(1.3);
        ASSERT_EQ(hidings, 1);
        EXPECT_EQ(cannon().pBubbleQuantity(), bubbles + 3);
        EXPECT_TRUE(cannon().pUsingBoosterTripleSwap());
        // A video reward marks the booster as Rewarded and leaves the stock alone; a purchase goes
        // into the stock. Bubbles and the triple swap are granted the same way in both rounds.
        if (video) {
            EXPECT_EQ(cannon().pBoosterState(BubbleType::Bomb), BoosterButtonState::Rewarded);
            EXPECT_EQ(cannon().pBoosterState(BubbleType::Fireball), BoosterButtonState::Rewarded);
            EXPECT_EQ(stocks().GetBoosterQuantity(BubbleType::Bomb), bombs) << "a free use, not stock";
        } else {
            EXPECT_EQ(stocks().GetBoosterQuantity(BubbleType::Bomb), bombs + 2);
            // The full amount is still in stock although a fireball is loaded, so loading one does
            // not take it out.
            EXPECT_EQ(stocks().GetBoosterQuantity(BubbleType::Fireball), fireballs + 1);
            EXPECT_EQ(cannon().pUsedBoosterType(), BubbleType::Fireball) << "each loaded in turn, the fireball last";
        }
        // The bought round leaves the fireball loaded; it is put back here so that the next round
        // begins without it.
        cannon().CancelBooster();
        Seconds(0.5);
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
