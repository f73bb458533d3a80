// The project-wide composition and the loading scene in the real App, headless on the virtual
// clock over the simulated ad networks: which scene a start opens, what the loading waits for
// and when it gives up, the first banner's delay, the app-open interstitial and its time limit,
// and focus changes that reach the ads only once loading is over.
#include <gtest/gtest.h>

#include "composition/GameSceneInstaller.h"
#include "composition/GlobalInstaller.h"
#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/support/HeadlessSettings.h"
#include "services/ads/AdManager.h"
#include "services/ads/AdPrefsKeys.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/remote/HttpRemoteConfigService.h"
#include "services/remote/RemoteController.h"
#include "services/shell/ApplicationFocusHandler.h"
#include "services/shell/FrameRateController.h"
#include "services/shell/GUITransition.h"
#include "services/shell/LoadingController.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

struct Start {
    int openedGames = 0;
    int currentLevel = 1;
    const char* ads = "";
    const char* network = "online";
    std::string remoteConfig;  // "" = the bundled defaults
};

class GlobalInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnalyticsHelper::Reset();
        GlobalData::ResetForTests();
    }
    void TearDown() override {
        app.reset();
        AnalyticsHelper::Reset();
        GlobalData::ResetForTests();
    }
    // The app as the game composes it, with an empty stand-in for the game scene.
    void Launch(const Start& start, std::function<void(IPreferences&)> prefsBefore = {}) {
        AppSettings s = Platform::Testing::HeadlessSettings(data.pPath(), 9, GLIMMER_TEST_ASSET_ROOT);
        s.network = start.network;
        s.remoteConfig = start.remoteConfig;
        app = std::make_unique<App>(s, "");
        IPreferences& prefs = app->pPreferences();
        prefs.SetInt(Constants::PREFS_OPENED_GAME_COUNT, start.openedGames);
        prefs.SetInt(Constants::PREFS_CURRENT_LEVEL_ID, start.currentLevel);
        if (prefsBefore) prefsBefore(prefs);
        auto networks = SimulatedAdNetworksSettings::Parse(start.ads);
        ASSERT_TRUE(networks);
        InstallGlobalSettings(app->pProject());
        InstallGlobal(app->pProject(), app->pScenes().pProjectScene(), {app->pSettings(), app->pDataDirectory(), *networks, 9});
        IPreferences* p = &prefs;
        app->pScenes().Register(SceneIndices::LOADING, "loading", [this, p](SceneContext& ctx) {
            InstallLoadingScene(ctx, app->pBackend(), [p] { return ChooseStartScene(*p, 0); });
        });
        app->pScenes().Register(SceneIndices::MAP, "map", [this](SceneContext& ctx) { InstallMapScene(ctx, app->pBackend()); });
        app->pScenes().Register(SceneIndices::GAME, "game", [](SceneContext&) {});
        app->pScenes().LoadSceneNow(SceneIndices::LOADING);
        app->Start();
    }
    double Now() { return app->pTime().pRealtimeSinceStartup(); }
    // One frame, after what the threads of the fetch and the Audience Network were doing has
    // finished: on the virtual clock frames come far faster than a file is read.
    void Frame() {
        app->pProject().Resolve<HttpRemoteConfigService>().WaitIdle(2);
        app->pProject().Resolve<SimulatedAdNetworks>().WaitForWorkers(2);
        app->pLoop().RunFrame();
    }
    bool Loading() { return app->pScenes().pActiveBuildIndex() == SceneIndices::LOADING; }
    LoadingController& Controller() { return app->pScenes().pActiveContainer()->Resolve<LoadingController>(); }
    AdManager& Ads() { return app->pProject().Resolve<AdManager>(); }
    // Runs until the loading scene's wait is over; the real seconds then.
    double RunUntilReady(double limit = 20) {
        while (Loading() && Controller().pWaitEndedAt() < 0 && Now() < limit) Frame();
        return Now();
    }
    // Runs until the loading scene has gone; the real seconds then.
    double RunUntilLoaded(double limit = 30) {
        while (Loading() && Now() < limit) Frame();
        return Now();
    }
    bool BannerShown() {
        auto& n = app->pProject().Resolve<SimulatedAdNetworks>();
        return n.pNetwork(AdProvider::Admob).pBannerShown() || n.pNetwork(AdProvider::FacebookAudienceNetwork).pBannerShown() ||
               n.pNetwork(AdProvider::UnityAds).pBannerShown();
    }
    double FirstBannerAt(double limit) {
        while (!BannerShown() && Now() < limit) Frame();
        return Now();
    }

    Platform::Testing::TempFolder data;
    std::unique_ptr<App> app;
};

TEST_F(GlobalInstallerTest, AFirstPlayerGoesStraightIntoTheGameSceneCoveredByTheTransition) {
    Launch({.openedGames = 0, .currentLevel = 1, .network = "offline"});
    EXPECT_TRUE(Loading());
    const double left = RunUntilLoaded();
    EXPECT_EQ(app->pScenes().pActiveBuildIndex(), SceneIndices::GAME);
    EXPECT_LT(left, 1.0) << "offline the fetch alone is waited for, then the bar's last half second";
    EXPECT_EQ(app->pPreferences().GetInt(Constants::PREFS_OPENED_GAME_COUNT), 1);
    EXPECT_EQ(app->pPreferences().GetInt(Constants::PREFS_LAST_LEVEL_ID), 1) << "level 1 is the selected level";
    EXPECT_TRUE(app->pProject().Resolve<GUITransition>().pIsShown()) << "until the level is ready";
    EXPECT_EQ(Ads().pShownInterstitialCount(), 0);
}

TEST_F(GlobalInstallerTest, AReturningPlayerGoesToTheLevelChooserAndTheStartIsCounted) {
    Launch({.openedGames = 3, .currentLevel = 5, .network = "offline"});
    RunUntilLoaded();
    EXPECT_EQ(app->pScenes().pActiveBuildIndex(), SceneIndices::MAP);
    EXPECT_EQ(app->pPreferences().GetInt(Constants::PREFS_OPENED_GAME_COUNT), 4);
    EXPECT_FALSE(app->pProject().Resolve<GUITransition>().pIsShown());
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(app->pFrameClock().pTargetFrameRate(), 60) << "the map runs at the normal rate again";
}

TEST_F(GlobalInstallerTest, TheLoadingWaitEndsWhenWhatCanComeIsInOrAtTheLimit) {
    struct Case {
        const char* name;
        Start start;
        double before;       // the wait is over before this many real seconds
        double notBefore;    // and not before this many
        bool interstitial;   // one is loaded when it ends
    };
    const Case cases[] = {
        {"the fetch and an interstitial", {.ads = ""}, 3.0, 0.5, true},
        {"ads off: the fetch alone", {.ads = "off"}, 0.3, 0, false},
        {"no internet: the fetch alone", {.ads = "", .network = "offline"}, 0.3, 0, false},
        {"no fetch, no ads: the limit", {.ads = "off", .remoteConfig = "file:///nonexistent/remote.json"}, 8.1, 8.0, false},
        {"no fetch: the limit, though an interstitial is in",
         {.ads = "", .remoteConfig = "file:///nonexistent/remote.json"}, 8.1, 8.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch(c.start);
        const double ready = RunUntilReady();
        EXPECT_LT(ready, c.before);
        EXPECT_GE(ready, c.notBefore);
        bool loaded = false;
        for (AdProvider p : Ads().pPriority())
            if (IAdController* a = Ads().pAdapter(p); a && a->IsInterstitialLoaded()) loaded = true;
        EXPECT_EQ(loaded, c.interstitial);
        const double left = RunUntilLoaded();
        EXPECT_NEAR(left - ready, LoadingController::FINISH_FILL_SECONDS, 0.05) << "the bar fills the rest, then the scene";
        EXPECT_FLOAT_EQ(app->pProject().Resolve<FrameRateController>().pTargetFrameRate(), 30)
            << "loading runs at the battery-saving rate";
        app.reset();
    }
}

TEST_F(GlobalInstallerTest, TheVeryFirstStartRequestsItsFirstBannerFiftySecondsAfterLaunch) {
    // Ready after 6 s (the fetch fails, the limit is 6): the banner is asked for 44 s later.
    Launch({.openedGames = 0, .remoteConfig = "file:///nonexistent/remote.json"},
           [](IPreferences& p) { p.SetFloat(RemoteController::PREFS_LOADING_TIME, 6); });
    EXPECT_NEAR(RunUntilReady(), 6, 0.05);
    const double at = FirstBannerAt(70);
    EXPECT_GE(at, AdManager::DELAY_SHOWING_BANNER_ON_FIRST_TIME);
    EXPECT_LT(at, AdManager::DELAY_SHOWING_BANNER_ON_FIRST_TIME + 2) << "a load's latency after 50 s";
    EXPECT_FALSE(app->pProject().Resolve<SimulatedAdNetworks>().pNetwork(AdProvider::Admob).pBannerTop())
        << "the banner stands at the bottom";
}

TEST_F(GlobalInstallerTest, AReturningPlayerSeesTheAppOpenInterstitialThenTheBannerAfterTheStartDelay) {
    Launch({.openedGames = 4, .currentLevel = 3},
           [](IPreferences& p) { p.SetInt(AdPrefs::BANNER_START_GAME_DELAY_TIME, 3); });
    const double ready = RunUntilReady();
    const double left = RunUntilLoaded();
    EXPECT_EQ(Ads().pShownInterstitialCount(), 1) << "the app-open interstitial";
    EXPECT_LT(left - ready, LoadingController::FINISH_FILL_SECONDS + 1) << "the scene follows once the ad opens";
    EXPECT_EQ(app->pScenes().pActiveBuildIndex(), SceneIndices::MAP);
    const double at = FirstBannerAt(40);
    EXPECT_GE(at, ready + 3);
    EXPECT_LT(at, ready + 3 + 12) << "after the delay and the interstitial's close";
}

TEST_F(GlobalInstallerTest, AnAppOpenInterstitialThatNeverOpensHoldsTheStartForEightSecondsAtMost) {
    Launch({.openedGames = 2, .currentLevel = 3, .ads = "showfail=1"});
    const double ready = RunUntilReady();
    const double left = RunUntilLoaded();
    EXPECT_EQ(app->pScenes().pActiveBuildIndex(), SceneIndices::MAP);
    EXPECT_NEAR(left - ready, LoadingController::FINISH_FILL_SECONDS + LoadingController::OPEN_APP_AD_WAIT_SECONDS, 0.1);
}

TEST_F(GlobalInstallerTest, AFocusChangeDuringLoadingReachesNoAdLogicAndOneAfterItDoes) {
    // The very first start: no app-open interstitial comes between.
    Launch({.openedGames = 0, .currentLevel = 3});
    Frame();
    Frame();
    ASSERT_TRUE(Loading());
    // What the return to the game after an ad click counts, were the change forwarded.
    GlobalData::CurrentNativeScreen = NativeScreens::CLICKED_INTERSTITIAL_ADS;
    int64_t frame = app->pTime().pFrameCount();
    app->pHeadless()->LoseFocusAt(frame + 2);
    app->pHeadless()->GainFocusAt(frame + 4);
    for (int i = 0; i < 6; ++i) Frame();
    ASSERT_TRUE(Loading());
    EXPECT_EQ(app->pPreferences().GetInt(AdPrefs::INTERSTITIAL_CLICK_TIME_COUNT_TODAY), 0);
    EXPECT_EQ(GlobalData::CurrentNativeScreen, NativeScreens::CLICKED_INTERSTITIAL_ADS);

    RunUntilLoaded();
    ASSERT_FALSE(Loading());
    frame = app->pTime().pFrameCount();
    app->pHeadless()->LoseFocusAt(frame + 2);
    app->pHeadless()->GainFocusAt(frame + 4);
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(app->pPreferences().GetInt(AdPrefs::INTERSTITIAL_CLICK_TIME_COUNT_TODAY), 1);
    EXPECT_EQ(GlobalData::CurrentNativeScreen, NativeScreens::NORMAL);
    const auto& handlers = app->pProject().Resolve<ApplicationFocusHandler>().pHandlers();
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_EQ(handlers[0], static_cast<IApplicationFocusHandler*>(&Ads()));
}

}  // namespace
}  // namespace Tolva::Glimmer
