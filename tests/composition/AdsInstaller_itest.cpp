// The ads bound project-wide in the real App, headless over the simulated networks: the manager
// is the game's IAdManager, the first banner comes about 50 s after the very first launch and
// sooner on later ones, focus changes reach the manager, and the notices it opens stay until the player closes them.
#include <gtest/gtest.h>

#include "composition/AdsInstaller.h"
#include "composition/SettingsInstaller.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "play/Constants.h"
#include "play/GlobalData.h"
#include "popups/AppPopups.h"
#include "services/ads/AdPrefsKeys.h"
#include "services/ads/AdSignals.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/sound/SettingsSignals.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

class AdsInstallerTest : public ::testing::Test {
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
    // The app with the ads installed, `openedGames` earlier starts recorded, started.
    void Launch(int openedGames, const char* ads = "") {
        AppSettings s;
        s.backend = AppSettings::BackendChoice::Headless;
        s.dataDir = data.pPath();
        s.logLevel = "error";
        s.network = "online";
        s.seed = 9;
        app = std::make_unique<App>(s, "");
        app->pPreferences().SetInt(Constants::PREFS_OPENED_GAME_COUNT, openedGames);
        auto networks = SimulatedAdNetworksSettings::Parse(ads);
        ASSERT_TRUE(networks);
        InstallAds(app->pProject(), app->pScenes().pProjectScene(), *networks, 9);
        InstallSettingsProjectServices(app->pProject(), app->pScenes().pProjectScene());
        app->Start();
    }
    SimulatedAdNetwork& Admob() { return app->pProject().Resolve<SimulatedAdNetworks>().pNetwork(AdProvider::Admob); }
    bool BannerShown() {
        auto& n = app->pProject().Resolve<SimulatedAdNetworks>();
        return n.pNetwork(AdProvider::Admob).pBannerShown() || n.pNetwork(AdProvider::FacebookAudienceNetwork).pBannerShown() ||
               n.pNetwork(AdProvider::UnityAds).pBannerShown();
    }
    // Runs until the first banner is on screen; the real seconds since launch then.
    double FirstBannerAt(double limit) {
        while (!BannerShown() && app->pTime().pRealtimeSinceStartup() < limit) app->pLoop().RunFrame();
        return app->pTime().pRealtimeSinceStartup();
    }

    Platform::Testing::TempFolder data;
    std::unique_ptr<App> app;
};

TEST_F(AdsInstallerTest, TheAdManagerIsTheGamesAdManagerAndItsFocusHandler) {
    Launch(3);
    IAdManager& ads = app->pProject().Resolve<IAdManager>();
    EXPECT_EQ(&ads, &app->pProject().Resolve<AdManager>());
    EXPECT_EQ(static_cast<IApplicationFocusHandler*>(&app->pProject().Resolve<AdManager>()),
              &app->pProject().Resolve<IApplicationFocusHandler>());
    for (int frame = 0; frame < 600 && !ads.IsVideoLoaded(); ++frame) {
        app->pLoop().RunFrame();
        // The Audience Network answers on its worker thread: a slow machine gets time to.
        if (frame % 60 == 59) app->pProject().Resolve<SimulatedAdNetworks>().WaitForWorkers(2);
    }
    EXPECT_TRUE(app->pProject().Resolve<AdManager>().pIsInitialized());
    EXPECT_TRUE(ads.IsVideoLoaded()) << "a video is preloaded once the networks are up";
}

TEST_F(AdsInstallerTest, TheVeryFirstLaunchShowsItsFirstBannerFiftySecondsAfterLaunch) {
    Launch(0);
    const double at = FirstBannerAt(70);
    EXPECT_GE(at, AdManager::DELAY_SHOWING_BANNER_ON_FIRST_TIME);
    EXPECT_LT(at, AdManager::DELAY_SHOWING_BANNER_ON_FIRST_TIME + 2) << "a load's latency after 50 s";
    EXPECT_FALSE(Admob().pBannerTop()) << "the banner stands at the bottom";
}

TEST_F(AdsInstallerTest, LaterLaunchesShowTheFirstBannerAfterTheStartDelay) {
    Launch(4);
    app->pPreferences().SetInt(AdPrefs::BANNER_START_GAME_DELAY_TIME, 3);
    // No remote configuration here: the loading wait runs out after its 8 s, then 3 s more.
    const double at = FirstBannerAt(30);
    EXPECT_GE(at, 8 + 3);
    EXPECT_LT(at, 8 + 3 + 2);
}

TEST_F(AdsInstallerTest, AFocusChangeReachesTheAdManager) {
    Launch(2);
    app->pLoop().RunFrames(120);
    GlobalData::CurrentNativeScreen = NativeScreens::CLICKED_INTERSTITIAL_ADS;
    const int64_t frame = app->pTime().pFrameCount();
    app->pHeadless()->LoseFocusAt(frame + 2);
    app->pHeadless()->GainFocusAt(frame + 4);
    app->pLoop().RunFrames(6);
    EXPECT_EQ(app->pPreferences().GetInt(AdPrefs::INTERSTITIAL_CLICK_TIME_COUNT_TODAY), 1);
    EXPECT_EQ(GlobalData::CurrentNativeScreen, NativeScreens::NORMAL);
}

TEST_F(AdsInstallerTest, TheNoticesTheAdManagerOpensStayUntilThePlayerClosesThem) {
    Launch(2, "off");
    SignalBus& bus = app->pSignals();
    AdManager& ads = app->pProject().Resolve<AdManager>();
    int hidden = 0;
    bus.Subscribe<GUINotAvailableVideoPopupSignal_Hiding>(std::function<void()>([&hidden] { ++hidden; }));
    Task<bool> video = ads.AsyncShowRewardedVideo();  // the networks are off: nothing to show
    ASSERT_TRUE(video.pIsDone());
    EXPECT_FALSE(video.Result());
    GUINotAvailableVideoPopup& notice = app->pProject().Resolve<GUINotAvailableVideoPopup>();
    app->pLoop().RunFrames(30);
    EXPECT_TRUE(notice.pIsShown());
    EXPECT_TRUE(ads.pIsPopupShowing(AdPopup::NotAvailableVideo)) << "open until the player closes it";
    notice.pCloseButton().Click();
    app->pLoop().RunFrames(15);  // the 0.15 s fade, then the hiding record
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(notice.pIsShown());
    EXPECT_FALSE(ads.pIsPopupShowing(AdPopup::NotAvailableVideo));

    bus.Fire(GUIWelcomeBack_Showing{});
    app->pLoop().RunFrames(2);
    EXPECT_TRUE(ads.pIsPopupShowing(AdPopup::WelcomeBack));
    app->pProject().Resolve<GUIWelcomeBackPopup>().pCloseButton().Click();
    EXPECT_FALSE(ads.pIsPopupShowing(AdPopup::WelcomeBack)) << "its hiding record comes as hiding starts";
}

TEST_F(AdsInstallerTest, TheRunEndsCleanlyWithAnAdOnScreenAndTheWorkerThreadBusy) {
    Launch(2, "fan.latency=0,admob.fill=0");
    app->pLoop().RunFrames(120);
    IAdManager& ads = app->pProject().Resolve<IAdManager>();
    ads.RequestBanner();
    {
        Task<void> shown = ads.AsyncShowInterstitial(InterstitialType::Win);
        app->pLoop().RunFrames(30);
    }  // the caller's scene ends first, as it does in the game
    ads.RequestInterstitial();
    app->pLoop().RunFrames(1);
    app.reset();  // the networks stop before what they report to goes
}

}  // namespace
}  // namespace Tolva::Glimmer
