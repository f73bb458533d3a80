// The project-wide composition and the loading scene in the real App, headless on the virtual
// clock over the simulated ad networks: which scene a start opens, what the loading waits for
// and when it gives up, the first banner's delay, the app-open interstitial and its time limit,
// and focus changes that reach the ads only once loading is over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "composition/support/FreshGlobals.h"
#include "composition/GameSceneInstaller.h"
#include "composition/GlobalInstaller.h"
#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/support/HeadlessSettings.h"
#include "platform/time/DateText.h"
#include "platform/time/WallClock.h"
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
    const char* logLevel = "error";
    std::string dataDir;  // "" = the test's folder
    bool fixedWallClock = false;  // the date and time of day stand still
};

class GlobalInstallerTest : public Testing::FreshGlobalsTest {
protected:
    // The app as the game composes it, with an empty stand-in for the game scene.
    void Launch(const Start& start, std::function<void(IPreferences&)> prefsBefore = {}) {
        AppSettings s = Platform::Testing::HeadlessSettings(start.dataDir.empty() ? data.pPath() : start.dataDir, 9,
                                                            GLIMMER_TEST_ASSET_ROOT);
        s.network = start.network;
        s.remoteConfig = start.remoteConfig;
        s.logLevel = start.logLevel;
        AppParts parts;
        if (start.fixedWallClock) parts.wallClock = std::make_unique<FakeWallClock>();
        app = std::make_unique<App>(s, "", std::move(parts));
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
};

TEST_F(GlobalInstallerTest, AFirstPlayerGoesStraightIntoTheGameSceneCoveredByTheTransition) {
    Launch({.openedGames = 0, .currentLevel = 1, .network = "offline"});
    EXPECT_TRUE(Loading());
    const double left = RunUntilLoaded();
    EXPECT_EQ(app->pScenes().pActiveBuildIndex(), SceneIndices::GAME);
    // Without internet the wait ends within 0.3 s, as the table test below checks, and the fill
    // adds about 0.5 s, which leaves some room below 1 s.
    EXPECT_LT(left, 1.0) << "offline the fetch alone is waited for, then the bar's last half second";
    EXPECT_EQ(app->pPreferences().GetInt(Constants::PREFS_OPENED_GAME_COUNT), 1);
    EXPECT_EQ(app->pPreferences().GetInt(Constants::PREFS_LAST_LEVEL_ID), 1) << "level 1 is the selected level";
    EXPECT_TRUE(app->pProject().Resolve<GUITransition>().pIsShown()) << "until the level is ready";
    EXPECT_EQ(Ads().pShownInterstitialCount(), 0);
}

TEST_F(GlobalInstallerTest, AReturningPlayerGoesToTheMapAndTheStartIsCounted) {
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
        EXPECT_LT(left - ready, 0.2) << "once everything is ready the bar runs full in a glance, no longer";
        EXPECT_FLOAT_EQ(app->pProject().Resolve<FrameRateController>().pTargetFrameRate(), 30)
            << "loading runs at the battery-saving rate";
        app.reset();
    }
}

TEST_F(GlobalInstallerTest, TheLoadingWaitEndsOnceTheConfigurationIsInWhenTheManagerRefusesEveryInterstitial) {
    // The bundled defaults with interstitials switched off.
    std::string remote = Platform::Testing::ReadBytes(std::string(GLIMMER_TEST_ASSET_ROOT) + "/Data/Remote/defaults.json");
    const std::string on = "\"show_interstitial\": 1";
    ASSERT_NE(remote.find(on), std::string::npos);
    remote.replace(remote.find(on), on.size(), "\"show_interstitial\": 0");
    const std::string switchedOff = data.File("interstitials_off.json");
    Platform::Testing::WriteBytes(switchedOff, remote);
    auto clickedToday = [](IPreferences& p) {
        p.SetInt(AdPrefs::INTERSTITIAL_CLICK_TIME_COUNT_TODAY, 1);  // the bundled limit is 1 a day
        p.SetString(AdPrefs::LAST_CLICKED_ADS_DATE, FormatDate(SystemWallClock().LocalNow()));
    };
    struct Case {
        const char* name;
        Start start;
        std::function<void(IPreferences&)> prefs;
        double before;  // the wait is over before this many real seconds
        const char* why;
    };
    // A returning player's start, which would show the app-open interstitial. The networks start
    // after 0.5 s: a wait over before then did not wait for them.
    const Case cases[] = {
        {"the remote switch", {.openedGames = 3, .currentLevel = 3, .remoteConfig = "file://" + switchedOff}, {}, 0.45,
         "interstitials are switched off remotely"},
        {"the day's click limit", {.openedGames = 3, .currentLevel = 3}, clickedToday, 0.45, "today's interstitial click limit is reached"},
        {"no internet", {.openedGames = 3, .currentLevel = 3, .network = "offline"}, {}, 0.45, "no internet connection"},
        {"every network off", {.openedGames = 3, .currentLevel = 3, .ads = "off"}, {}, 0.45, "no ad network can start"},
        {"every network fails to start", {.openedGames = 3, .currentLevel = 3, .ads = "initfail=1"}, {}, 1.0, "no ad network can start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::Testing::TempFolder own;  // nothing carries over from the case before
        Start start = c.start;
        start.logLevel = "info";
        start.dataDir = own.pPath();
        ScopedLogCapture log;
        Launch(start, c.prefs);
        const double ready = RunUntilReady();
        EXPECT_LT(ready, c.before);
        EXPECT_EQ(log->Count("Loading: ready after"), 1u);
        EXPECT_EQ(log->Count(std::string("(no interstitial can be shown this start: ") + c.why + ")"), 1u);
        RunUntilLoaded();
        EXPECT_EQ(Ads().pShownInterstitialCount(), 0);
        EXPECT_EQ(app->pScenes().pActiveBuildIndex(), SceneIndices::MAP);
        app.reset();
    }
}

// A loading time no start can sit through, fetched once or found stored: the next start whose fetch
// fails still ends its wait at the default 8 s.
TEST_F(GlobalInstallerTest, NoStoredLoadingTimeHoldsAStartBeyondTheDefaultLimit) {
    const std::string noFetch = "file:///nonexistent/remote.json";
    {
        SCOPED_TRACE("fetched as 1e30 in the run before");
        std::ofstream(data.File("remote.json")) << R"({"loading_time": 1e30})";
        Launch({.openedGames = 2, .currentLevel = 3, .network = "offline", .remoteConfig = "file://" + data.File("remote.json")});
        RunUntilLoaded();
        ASSERT_TRUE(app->pProject().Resolve<RemoteController>().pHasFetched());
        app.reset();
        Launch({.openedGames = 3, .currentLevel = 3, .network = "offline", .remoteConfig = noFetch});
        EXPECT_NEAR(RunUntilReady(), 8, 0.1);
        app.reset();
    }
    for (float stored : {1e30f, std::numeric_limits<float>::max(), std::numeric_limits<float>::quiet_NaN(), 3600.0f,
                         -1.0f}) {
        SCOPED_TRACE(testing::Message() << "stored " << stored);
        Launch({.openedGames = 2, .currentLevel = 3, .network = "offline", .remoteConfig = noFetch},
               [stored](IPreferences& p) { p.SetFloat(RemoteController::PREFS_LOADING_TIME, stored); });
        EXPECT_NEAR(RunUntilReady(), 8, 0.1);
        app.reset();
    }
}

TEST_F(GlobalInstallerTest, TheLoadingScenesAdHandlerGoesWithTheScene) {
    // A returning player: the loading scene waits for the app-open interstitial to open.
    Launch({.openedGames = 4, .currentLevel = 3});
    RunUntilLoaded();
    ASSERT_EQ(app->pScenes().pActiveBuildIndex(), SceneIndices::MAP);
    ASSERT_EQ(Ads().pShownInterstitialCount(), 1);
    EXPECT_TRUE(Ads().onOpeningInterstitialAd().pIsEmpty()) << "the ended scene left a handler behind";
    // Another opening before anything clears the list calls no handler of the scene that has gone
    // (one would write into the destroyed controller: AddressSanitizer reports it).
    Ads().HandleInterstitialAdOpening();
    Frame();
    EXPECT_EQ(app->pScenes().pActiveBuildIndex(), SceneIndices::MAP);
}

TEST_F(GlobalInstallerTest, AnOnlineStartPlaysTheSameEveryTimeFromItsSeed) {
    // The Audience Network, which reports on a worker thread, serves the ads (Admob never fills):
    // the app-open interstitial, which closes itself, the banner and the loads after them.
    auto play = [this] {
        const std::string folder = data.File("run");  // the same folder each time, emptied
        std::filesystem::remove_all(folder);
        AnalyticsHelper::Reset();  // what a process starts with
        GlobalData::ResetForTests();
        ScopedLogCapture log;
        Launch({.openedGames = 2,
                .currentLevel = 3,
                .ads = "admob.fill=0,latency=0.2,autoclose=1",
                .logLevel = "trace",
                .dataDir = folder,
                .fixedWallClock = true});
        // Frames as the game runs them: nothing here waits for the ad networks' thread. (The
        // configuration's reading thread is waited for: its timing is not what this is about.)
        while (Now() < 30) {
            app->pProject().Resolve<HttpRemoteConfigService>().WaitIdle(2);
            app->pLoop().RunFrame();
        }
        app.reset();
        std::string text;
        for (const LogLine& line : log->Lines()) text += "[" + std::string(ToText(line.level)) + "] " + line.text + "\n";
        return text;
    };
    const std::string first = play();
    ASSERT_NE(first.find("Audience Network (simulated): interstitial load for fan-interstitial-test: filled"),
              std::string::npos)
        << first;
    ASSERT_NE(first.find("Audience Network (simulated): banner"), std::string::npos) << first;
    EXPECT_EQ(play(), first) << "the same seed played differently";
}

// A remote value nested 100,000 deep (about 200 KB) under a key the game reads: the start goes on
// as with any answer, one error line names the key, and the key's consumer keeps its own default.
TEST_F(GlobalInstallerTest, AStartWhoseAnswerNestsTooDeepGoesOnAndNamesTheKey) {
    ScopedLogCapture log;
    std::ofstream(data.File("remote.json")) << R"({"loading_time": 2, "hard_levels": )" << std::string(100000, '[')
                                            << std::string(100000, ']') << "}";
    Launch({.openedGames = 2, .currentLevel = 3, .network = "offline", .remoteConfig = "file://" + data.File("remote.json")});
    RunUntilLoaded();
    EXPECT_EQ(app->pScenes().pActiveBuildIndex(), SceneIndices::MAP);
    EXPECT_TRUE(app->pProject().Resolve<RemoteController>().pHasFetched());
    EXPECT_TRUE(log->Contains("the value of 'hard_levels' from file://" + data.File("remote.json") +
                                  " nests deeper than 32 levels and was refused",
                              LogLevel::Error));
    EXPECT_EQ(app->pPreferences().GetString("prefs_saved_hard_levels", "x"), "");
    EXPECT_FLOAT_EQ(app->pPreferences().GetFloat(RemoteController::PREFS_LOADING_TIME), 2.0f);
}

TEST_F(GlobalInstallerTest, TheVeryFirstStartRequestsItsFirstBannerFiftySecondsAfterLaunch) {
    // Ready after 6 s (the fetch fails, the limit is 6): the banner is asked for 44 s later.
    Launch({.openedGames = 0, .remoteConfig = "file:///nonexistent/remote.json"},
           [](IPreferences& p) { p.SetFloat(RemoteController::PREFS_LOADING_TIME, 6); });
    EXPECT_NEAR(RunUntilReady(), 6, 0.05);
    // A banner that never came would give 70 or more and fail the upper bound of 52.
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
    // The delay of 3 s counts from the end of the wait, not from launch: ready at 2 s means no
    // banner before 5 s.
    EXPECT_GE(at, ready + 3);
    EXPECT_LT(at, ready + 3 + 12) << "after the delay and the interstitial's close";
}

TEST_F(GlobalInstallerTest, AnAppOpenInterstitialThatNeverOpensHoldsTheStartForEightSecondsAtMost) {
    Launch({.openedGames = 2, .currentLevel = 3, .ads = "showfail=1"});
    const double ready = RunUntilReady();
    const double left = RunUntilLoaded();
    EXPECT_EQ(app->pScenes().pActiveBuildIndex(), SceneIndices::MAP);
    // Half a second of fill plus the 8 s given to the ad make about 8.5 s, after which the map
    // opens without it.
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
    // Focus changes are scheduled by frame number. From frame 10, focus is lost at 12 and back at
    // 14, and the six frames run below go past both.
    int64_t frame = app->pTime().pFrameCount();
    app->pHeadless()->LoseFocusAt(frame + 2);
    app->pHeadless()->GainFocusAt(frame + 4);
    for (int i = 0; i < 6; ++i) Frame();
    // Had loading ended in the meantime, the zero count below would prove nothing about changes
    // during loading.
    ASSERT_TRUE(Loading());
    EXPECT_EQ(app->pPreferences().GetInt(AdPrefs::INTERSTITIAL_CLICK_TIME_COUNT_TODAY), 0);
    EXPECT_EQ(GlobalData::CurrentNativeScreen, NativeScreens::CLICKED_INTERSTITIAL_ADS);

    RunUntilLoaded();
    ASSERT_FALSE(Loading());
    // The same loss and return once more. CurrentNativeScreen still holds the clicked state from
    // above, so the only difference is that loading is over.
    frame = app->pTime().pFrameCount();
    app->pHeadless()->LoseFocusAt(frame + 2);
    app->pHeadless()->GainFocusAt(frame + 4);
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(app->pPreferences().GetInt(AdPrefs::INTERSTITIAL_CLICK_TIME_COUNT_TODAY), 1);
    EXPECT_EQ(GlobalData::CurrentNativeScreen, NativeScreens::NORMAL);
    const auto& handlers = app->pProject().Resolve<ApplicationFocusHandler>().pHandlers();
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(handlers.size(), 1u);
    // The cast gives the interface pointer the list holds, whose address can differ from that of
    // the AdManager itself.
    EXPECT_EQ(handlers[0], static_cast<IApplicationFocusHandler*>(&Ads()));
}

}  // namespace
}  // namespace Tolva::Glimmer
