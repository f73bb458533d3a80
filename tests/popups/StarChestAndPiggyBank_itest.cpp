// The star chest's and the piggy bank's scene objects in the headless App on the virtual clock,
// driven through their signals as the win popup will drive them: the icons' texts, the
// description, the opening popup and its doubling, the star trail into the icon, the coin drop
// with coins that find the bank full, and the piggy bank popup's buttons, hand and countdown.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "composition/DeclaredServicesInstaller.h"
#include "contracts/Constants.h"
#include "contracts/RewardSignals.h"
#include "contracts/SettingsSignals.h"
#include "platform/app/App.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/scene/Camera.h"
#include "platform/scene/UiBuilding.h"
#include "platform/support/HeadlessSettings.h"
#include "popups/PiggyBankPopups.h"
#include "popups/StarChestAndPiggyBankPopups.h"
#include "popups/StarChestPopups.h"
#include "popups/support/SettingsFakes.h"
#include "rewards/GUIStarChestStarTrail.h"
#include "rewards/RewardingInstaller.h"
#include "rewards/StarChestAndPiggyBankInstaller.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::ScriptedAds;

// Each test starts a whole App from preferences it has chosen, loads one scene holding the icons,
// popups and trails, then clicks buttons or fires signals and runs frames. Outcomes are read from
// the shown texts, the stored preferences and counters subscribed to signals. A preference checked
// straight after a click, with no frames run in between, proves that the value is stored at once;
// texts checked after some frames show where the animation has got to. Open has to come first,
// since the other helpers reach everything through the App it builds.
constexpr int FEATURE_SCENE = 5;

// GoogleTest makes a new fixture for each test, so neither the folder nor the App carries over
// from one test to the next. There is no SetUp: a test calls Open itself, because the starting
// preferences differ.
class Features : public ::testing::Test {
protected:
    // Builds the App in a fixed order: preferences are written before any service is bound or the
    // scene is loaded, so whatever reads them during construction already sees the test's values.
    // The fake wall clock pins the date to noon on 1 January 2026, which keeps expiry checks
    // independent of the machine's date.
    void Open(const std::function<void(IPreferences&)>& stored) {
        AppParts parts;
        parts.wallClock = std::make_unique<FakeWallClock>(DateTime{2026, 1, 1, 12, 0, 0});
        app = std::make_unique<App>(Platform::Testing::HeadlessSettings(data.pPath(), 11), "", std::move(parts));
        stored(app->pPreferences());
        Container& project = app->pProject();
        project.Bind<ScriptedAds>().FromFactory([](Container&) { return std::make_unique<ScriptedAds>(); }).As<IAdManager>();
        InstallCoins(project);
        InstallStarChestAndPiggyBank(project);
        InstallDeclaredServices(project);
        // Registering only hands over this function, and the scene has to be loaded before scope()
        // has a container to give. Inside, the camera comes first because the canvas and the
        // reward presentation take its address, and the column comes before the icons that are
        // installed into it.
        app->pScenes().Register(FEATURE_SCENE, "features", [](SceneContext& ctx) {
            Camera& camera = ctx.scene.CreateObject("Main Camera").AddComponent<Camera>();
            camera.SetMain(true);
            Canvas& ui = ctx.scene.CreateObject("UI").AddComponent<Canvas>();
            ui.SetWorldCamera(&camera);
            RectTransform& column = CreateUiObject(ctx.scene, ui.transform(), "Feature Icons", {0, 1}, {0, 1}, {0, 1},
                                                   {200, 600}, {20, -200});
            InstallRewardPresentation(ctx.container, &camera);
            InstallStarChestAndPiggyBankPopups(ctx.container, true);
            InstallFeatureIcons(ctx.container, column, 190);
            InstallStarChestStarTrails(ctx.container, ui.transform());
        });
        app->pScenes().LoadSceneNow(FEATURE_SCENE);
        app->Start();
        // Every test begins online. This is the last step of Open, so a test that wants to be
        // offline must switch reachability off after calling Open.
        reachability().Set(true);
    }
    void TearDown() override { app.reset(); }

    Container& scope() { return *app->pScenes().pActiveContainer(); }
    // The cast to a reference throws std::bad_cast if the bound service is of another type, so a
    // changed binding ends the test instead of giving a null pointer.
    FixedReachability& reachability() { return dynamic_cast<FixedReachability&>(app->pProject().Resolve<IReachability>()); }
    template <class T>
    T& Get() { return scope().Resolve<T>(); }
    // Counts 60 frames to the second and cuts off any fraction: 0.5 runs 30 frames, 0.05 runs 3,
    // and anything under a sixtieth runs none.
    void Seconds(double s) { app->pLoop().RunFrames(static_cast<int64_t>(s * 60)); }
    void Fire(auto record) { app->pSignals().Fire(record); }
    // A missing key reads as 0, so an expectation of 0 holds both for a stored zero and for a key
    // that was never written.
    int Pref(std::string_view key) { return app->pPreferences().GetInt(key, 0); }

    // Declared before the App so that it is destroyed after it: members go in reverse order, and
    // the App works on this folder.
    Tolva::Platform::Testing::TempFolder data;
    std::unique_ptr<App> app;
};

TEST_F(Features, TheChestIconFollowsTheChestFromLockedToOpen) {
    // A null description marks the case where the chest is ready: the click must then show the
    // opening popup, and in the other two cases the description popup.
    const struct {
        int highest, stars;
        const char* text;
        const char* description;
    } cases[] = {{3, 0, "Star Chest", "Unlock at level 3"},
                 {4, 7, "7/20", "Collect 20 stars to open STAR CHEST"},
                 {9, 20, "Open", nullptr}};
    for (const auto& c : cases) {
        Open([&](IPreferences& p) {
            p.SetInt(Constants::PREFS_CURRENT_LEVEL_ID, c.highest);
            p.SetInt(StarChestController::PREFS_COLLECTED_STARS, c.stars);
        });
        GUIStarChestIcon& icon = Get<GUIStarChestIcon>();
        EXPECT_EQ(icon.pMessageText().GetText(), c.text);
        int opened = 0, described = 0;
        app->pSignals().Subscribe<GUIStarChestOpenPopup_Showing>(std::function<void()>([&] { ++opened; }));
        app->pSignals().Subscribe<GUIStarChestDescriptionPopup_Showing>(std::function<void()>([&] { ++described; }));
        icon.pButton().Click();
        Seconds(0.5);
        EXPECT_EQ(opened, c.description ? 0 : 1) << c.text;
        EXPECT_EQ(described, c.description ? 1 : 0) << c.text;
        if (c.description) {
            GUIStarChestDescriptionPopup& d = Get<GUIStarChestDescriptionPopup>();
            EXPECT_TRUE(d.pIsShown());
            EXPECT_EQ(d.pMessageText().GetText(), c.description);
            int hidden = 0;
            app->pSignals().Subscribe<GUIStarChestDescriptionPopup_Hiding>(std::function<void()>([&] { ++hidden; }));
            d.Close();
            Seconds(0.5);
            EXPECT_FALSE(d.pIsShown());
            EXPECT_EQ(hidden, 1);
        }
        // Without this, the next Open would construct its App on the same folder while the old one
        // still lived, as the assignment frees the old App only after the new one is built.
        app.reset();
    }
}

// With 19 of 20 stars there is room for one. The first trail to arrive brings the chest to 20, and
// the two after it must not push the count to 22.
TEST_F(Features, ThreeStarTrailsIntoAChestOf19FillItAndTheIconReadsOpen) {
    Open([](IPreferences& p) {
        p.SetInt(Constants::PREFS_CURRENT_LEVEL_ID, 12);
        p.SetInt(StarChestController::PREFS_COLLECTED_STARS, 19);
    });
    GUIStarChestIcon& icon = Get<GUIStarChestIcon>();
    EXPECT_EQ(icon.pMessageText().GetText(), "19/20");
    // The trails are laid under the icon's grandparent. Both parent pointers are dereferenced, so
    // the icon must stay at least two levels deep.
    Transform& layer = *icon.pRectTransform().transform().pParent()->pParent();
    auto& trails = Get<GUIStarChestStarTrail::Factory>();
    // Forget lets each trail run without being awaited, so all three are in flight together and
    // the pool counts three active before a frame has run.
    for (int i = 0; i < 3; ++i)
        trails.Create().AsyncShow(layer, {static_cast<float>(i), -3, 0}, icon.pStarIconRectTransform().transform()).Forget();
    EXPECT_EQ(trails.pPool().pActiveCount(), 3u);
    // The two waits bracket the arrival: nothing is counted at 0.9 s, and everything has landed by
    // 1.2 s.
    Seconds(0.9);
    EXPECT_EQ(icon.pMessageText().GetText(), "19/20") << "no star before its trail arrives";
    Seconds(0.3);
    EXPECT_EQ(icon.pMessageText().GetText(), "Open");
    EXPECT_EQ(Pref(StarChestController::PREFS_COLLECTED_STARS), 20) << "the other two are lost";
    EXPECT_EQ(trails.pPool().pActiveCount(), 0u) << "every trail back in its pool";
}

TEST_F(Features, TheOpeningPopupShowsTenAndOneDoublesToTwentyAndTwoAndCollects) {
    Open([](IPreferences& p) {
        p.SetInt(Constants::PREFS_CURRENT_LEVEL_ID, 12);
        p.SetInt(StarChestController::PREFS_COLLECTED_STARS, 20);
    });
    auto& ads = dynamic_cast<ScriptedAds&>(scope().Resolve<IAdManager>());
    GUIStarChestOpenPopup& popup = Get<GUIStarChestOpenPopup>();
    Get<GUIStarChestIcon>().pButton().Click();
    Seconds(0.5);
    ASSERT_TRUE(popup.pIsShown());
    EXPECT_EQ(popup.pSlotText(0), "10");
    EXPECT_EQ(popup.pSlotText(1), "1");
    EXPECT_TRUE(popup.pOpenButton().gameObject().pActiveSelf());
    EXPECT_FALSE(popup.pCollectButton().gameObject().pActiveSelf());
    popup.pOpenButton().Click();
    EXPECT_EQ(Pref(StarChestController::PREFS_DID_OPEN_FIRST_STAR_CHEST), 1);
    // The checks at 0.4 s and 0.9 s lie on either side of the 0.6 s delay.
    Seconds(0.4);
    EXPECT_FALSE(popup.pCollectButton().gameObject().pActiveSelf()) << "the buttons come 0.6 s after the open";
    Seconds(0.5);
    EXPECT_TRUE(popup.pCollectButton().gameObject().pActiveSelf());
    EXPECT_TRUE(popup.pDoubleButton().gameObject().pActiveSelf());

    popup.pDoubleButton().Click();  // the video is not watched to its end
    Seconds(0.2);
    EXPECT_EQ(popup.pSlotText(0), "10");
    EXPECT_TRUE(popup.pDoubleButton().gameObject().pActiveSelf());
    // ScriptedAds ends a video with this flag, which starts out false. The first click therefore
    // left the rewards and the button as they were, so the player may try again.
    ads.videoWatched = true;
    popup.pDoubleButton().Click();
    Seconds(0.2);
    EXPECT_EQ(popup.pSlotText(0), "20");
    EXPECT_EQ(popup.pSlotText(1), "2");
    EXPECT_FALSE(popup.pDoubleButton().gameObject().pActiveSelf()) << "doubled once";
    // Two videos were started but only the one watched to its end is counted.
    EXPECT_EQ(Pref("prefs_total_shown_rewarded_star_chest"), 1);

    popup.pCollectButton().Click();
    // The 20 coins are the doubled first slot. They are stored, and the chest is emptied, before
    // another frame runs, so neither waits for the popup to close.
    EXPECT_EQ(Pref("prefs_coins"), 20) << "stored as the presentation begins";
    EXPECT_EQ(Pref(StarChestController::PREFS_COLLECTED_STARS), 0);
    EXPECT_EQ(Get<GUIStarChestIcon>().pMessageText().GetText(), "0/20");
    Seconds(0.5);
    EXPECT_FALSE(popup.pIsShown());
}

TEST_F(Features, AChestThatIsNotFullDoesNotOpen) {
    Open([](IPreferences& p) {
        p.SetInt(Constants::PREFS_CURRENT_LEVEL_ID, 12);
        p.SetInt(StarChestController::PREFS_COLLECTED_STARS, 19);
    });
    GUIStarChestOpenPopup& popup = Get<GUIStarChestOpenPopup>();
    // Firing the signal goes past the icon, so the popup itself has to refuse a chest of 19.
    Fire(GUIStarChestOpenPopup_Showing{});
    Seconds(0.5);
    EXPECT_FALSE(popup.pIsShown());
    // Clicks on the buttons of a popup that was never shown must neither pay coins nor take the
    // stars.
    popup.pOpenButton().Click();
    popup.pCollectButton().Click();
    Seconds(1);
    EXPECT_EQ(Pref("prefs_coins"), 0);
    EXPECT_EQ(Pref(StarChestController::PREFS_COLLECTED_STARS), 19);
}

TEST_F(Features, DoublingOfflineShowsTheNoInternetNoticeAndChangesNothing) {
    Open([](IPreferences& p) {
        p.SetInt(Constants::PREFS_CURRENT_LEVEL_ID, 12);
        p.SetInt(StarChestController::PREFS_COLLECTED_STARS, 20);
    });
    reachability().Set(false);
    int notices = 0;
    app->pSignals().Subscribe<GUINoInternetPopup_Showing>(std::function<void()>([&] { ++notices; }));
    GUIStarChestOpenPopup& popup = Get<GUIStarChestOpenPopup>();
    Fire(GUIStarChestOpenPopup_Showing{});
    Seconds(0.5);
    popup.pOpenButton().Click();
    Seconds(1);
    popup.pDoubleButton().Click();
    // The notice is counted with no frame run after the click, and the zero videos below show that
    // the connection is checked before an ad is asked for.
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(dynamic_cast<ScriptedAds&>(scope().Resolve<IAdManager>()).videosShown, 0);
    EXPECT_EQ(popup.pSlotText(0), "10");
}

TEST_F(Features, TheFirstDropOfTwoStarsFillsABankOfThirtyThatBreaksFreeWithTheHand) {
    Open([](IPreferences&) {});
    GUIPiggyBankCollectCoin& drop = Get<GUIPiggyBankCollectCoin>();
    int hidden = 0;
    app->pSignals().Subscribe<GUIPiggyBankCollectCoin_Hiding>(std::function<void()>([&] { ++hidden; }));
    EXPECT_FALSE(Get<GUIPiggyBankIcon>().pIsShown()) << "hidden until the first break";
    Fire(GUIPiggyBankCollectCoin_Showing{.collectedStars = 2});
    // The whole 30 is in the preferences already, while the text below still starts at 0/30 and
    // counts up to it.
    EXPECT_EQ(Pref(PiggyBankController::PREFS_COLLECTED_COIN), 30) << "stored as the drop begins";
    Seconds(0.1);
    EXPECT_TRUE(drop.pIsShown());
    EXPECT_EQ(drop.pProgressText().GetText(), "0/30");
    EXPECT_EQ(drop.pRewardText().GetText(), "30");
    Seconds(3);
    EXPECT_EQ(drop.pProgressText().GetText(), "30/30");
    EXPECT_EQ(drop.pMessage().GetText(), "Break it to collect your coins!");
    EXPECT_EQ(drop.pSucceeded(), 2);
    Seconds(2);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(drop.pIsShown());
    EXPECT_TRUE(scope().Resolve<PiggyBankController>().pJustGotFullCoins);

    GUIPiggyBankPopup& popup = Get<GUIPiggyBankPopup>();
    Fire(GUIPiggyBankPopup_Showing{});
    Seconds(0.6);
    ASSERT_TRUE(popup.pIsShown());
    // The first bank is broken without videos: the break button and the hand take the place of the
    // watch button.
    EXPECT_TRUE(popup.pBreakButton().gameObject().pActiveSelf());
    EXPECT_EQ(popup.pBreakLabel().GetText(), "Break Free");
    EXPECT_FALSE(popup.pWatchButton().gameObject().pActiveSelf());
    EXPECT_TRUE(popup.pHandShown());
    popup.pBreakButton().Click();
    EXPECT_EQ(Pref("prefs_coins"), 30);
    EXPECT_FALSE(popup.pHandShown());
    EXPECT_TRUE(popup.pContinueButton().gameObject().pActiveSelf());
    // The break empties the bank and also raises its size from 30 to 800, the size used once the
    // tutorial is done.
    EXPECT_EQ(popup.pProgressText().GetText(), "0/800");
    popup.Hide();
    Seconds(0.5);
    EXPECT_TRUE(Get<GUIPiggyBankIcon>().pIsShown()) << "shown from the first break on";
    EXPECT_EQ(Get<GUIPiggyBankIcon>().pMessageText().GetText(), "0/800");
}

// A bank of 790 has room for 10. The first coin fills it to 800, so the second and third find it
// full and count as failed.
TEST_F(Features, ThreeCoinsInto790FillTheBankWithOneAndTheOtherTwoFail) {
    Open([](IPreferences& p) {
        p.SetInt(PiggyBankController::PREFS_SHOWN_TUTORIAL, 1);
        p.SetInt(PiggyBankController::PREFS_COLLECTED_COIN, 790);
    });
    GUIPiggyBankCollectCoin& drop = Get<GUIPiggyBankCollectCoin>();
    Fire(GUIPiggyBankCollectCoin_Showing{.collectedStars = 3});
    EXPECT_EQ(Pref(PiggyBankController::PREFS_COLLECTED_COIN), 800);
    // Successes and failures are settled as the drop begins, before any coin has been animated.
    EXPECT_EQ(drop.pSucceeded(), 1);
    EXPECT_EQ(drop.pFailed(), 2);
    Seconds(3);
    EXPECT_EQ(drop.pProgressText().GetText(), "800/800");
    // Once the bank is full, the icon shows the time left in place of the count.
    EXPECT_EQ(Get<GUIPiggyBankIcon>().pMessageText().GetText(), "5d 0:0:0");
}

TEST_F(Features, AFullBankAsksForVideosAndTheTwentiethBreaksItForEightHundred) {
    Open([](IPreferences& p) {
        p.SetInt(PiggyBankController::PREFS_SHOWN_TUTORIAL, 1);
        p.SetInt(PiggyBankController::PREFS_COLLECTED_COIN, 800);
    });
    auto& ads = dynamic_cast<ScriptedAds&>(scope().Resolve<IAdManager>());
    ads.videoWatched = true;
    GUIPiggyBankPopup& popup = Get<GUIPiggyBankPopup>();
    Get<GUIPiggyBankIcon>().pButton().Click();
    Seconds(0.6);
    ASSERT_TRUE(popup.pIsShown());
    EXPECT_EQ(popup.pVideosToUnlock().GetText(), "20 videos to unlock");
    EXPECT_TRUE(popup.pWatchButton().gameObject().pActiveSelf());
    EXPECT_FALSE(popup.pBreakButton().gameObject().pActiveSelf());
    EXPECT_FALSE(popup.pHandShown());
    EXPECT_EQ(popup.pCountdown().GetText(), "Piggy Bank break on 5d 0:0:0");
    // Nineteen watched videos leave one to go and pay nothing yet. The three frames after each
    // click let its video finish before the next click.
    for (int i = 0; i < 19; ++i) {
        popup.pWatchButton().Click();
        Seconds(0.05);
    }
    EXPECT_EQ(popup.pVideosToUnlock().GetText(), "1 videos to unlock");
    EXPECT_EQ(Pref("prefs_coins"), 0);
    popup.pWatchButton().Click();
    Seconds(0.05);
    EXPECT_EQ(Pref("prefs_coins"), 800) << "the last video breaks the bank at once";
    EXPECT_EQ(Pref("prefs_total_shown_rewarded_piggy_bank"), 20);
    EXPECT_EQ(popup.pProgressText().GetText(), "0/800");
    EXPECT_EQ(popup.pMessage().GetText(), "Beat levels to earn coins! Fill the Piggy Bank to break it");
}

TEST_F(Features, TheCountdownReachesTheIconAndThePopupAndTheEndEmptiesBoth) {
    Open([](IPreferences& p) {
        p.SetInt(PiggyBankController::PREFS_SHOWN_TUTORIAL, 1);
        p.SetInt(PiggyBankController::PREFS_COLLECTED_COIN, 800);
        // This expiry is long past on the fake clock of 2026, so the full bank is already out of
        // time when the App starts.
        p.SetString(PiggyBankController::PREFS_EXPIRED_TIME, "01/01/2000 00:00:10");
    });
    GUIPiggyBankPopup& popup = Get<GUIPiggyBankPopup>();
    Fire(GUIPiggyBankPopup_Showing{});
    Seconds(0.5);
    // The stored expiry lies before the wall clock's now: the first tick empties the bank.
    Seconds(1.0);
    EXPECT_EQ(Pref(PiggyBankController::PREFS_COLLECTED_COIN), 0);
    EXPECT_EQ(Get<GUIPiggyBankIcon>().pMessageText().GetText(), "0/800");
    EXPECT_EQ(popup.pProgressText().GetText(), "0/800");
    // An emptied bank offers neither a break nor a video, only the button to go on.
    EXPECT_TRUE(popup.pContinueButton().gameObject().pActiveSelf());
    EXPECT_EQ(Pref("prefs_coins"), 0) << "expired coins are lost, not handed out";
}

}  // namespace
}  // namespace Tolva::Glimmer
