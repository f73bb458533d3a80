// The ads bound project-wide in the real App, headless over the simulated networks: the manager
// is the game's IAdManager and a focus handler, and the notices it opens stay until the player
// closes them. (The first banner and focus forwarding are the loading scene's and the app's focus
// handler's: GlobalInstaller_itest.)
#include <gtest/gtest.h>

#include "composition/support/FreshGlobals.h"
#include "composition/AdsInstaller.h"
#include "composition/SettingsInstaller.h"
#include "contracts/AdSignals.h"
#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/SettingsSignals.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/support/HeadlessSettings.h"
#include "popups/AppPopups.h"
#include "services/ads/AdPrefsKeys.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

class AdsInstallerTest : public Testing::FreshGlobalsTest {
protected:
    // The app with the ads installed, `openedGames` earlier starts recorded, started.
    void Launch(int openedGames, const char* ads = "") {
        AppSettings s = Platform::Testing::HeadlessSettings(data.pPath(), 9);
        s.network = "online";
        app = std::make_unique<App>(s, "");
        app->pPreferences().SetInt(Constants::PREFS_OPENED_GAME_COUNT, openedGames);
        auto networks = SimulatedAdNetworksSettings::Parse(ads);
        ASSERT_TRUE(networks);
        InstallAds(app->pProject(), app->pScenes().pProjectScene(), *networks, 9);
        InstallSettingsProjectServices(app->pProject(), app->pScenes().pProjectScene());
        app->Start();
    }

    Platform::Testing::TempFolder data;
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
