// The sandbox's ads panel in the headless App over the simulated networks: a win interstitial is
// a full-screen test ad that closes after its countdown, the banner is a strip at the bottom whose
// click is counted when the player comes back, and a video watched to its end rewards. The
// pictures are what the window shows (kept next to GLIMMER_KEEP_SCREENSHOT when it is set).
#include <gtest/gtest.h>

#include "app/support/DevSceneApp.h"
#include "composition/AdsInstaller.h"
#include "composition/GlobalInstaller.h"
#include "contracts/Constants.h"
#include "services/ads/AdPrefsKeys.h"
#include "services/ads/GUIAdsLoading.h"
#include "services/ads/SimulatedAdScreen.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// The numbers in the settings string reappear in the tests: interstitial=3 gives "Close in 3" and
// video=4 gives "Reward in 4", so change them together. The open count is stored before InstallAds
// so that it is already in place when the ads are set up.
void InstallQuickAds(App& app) {
    app.pPreferences().SetInt(Constants::PREFS_OPENED_GAME_COUNT, 2);  // not the first run
    auto networks = SimulatedAdNetworksSettings::Parse("fill=1,latency=0.2,interstitial=3,video=4");
    ASSERT_TRUE(networks);
    InstallAds(app.pProject(), app.pScenes().pProjectScene(), *networks, 3);
    InstallFocusForwarding(app.pProject());  // the click counts on the way back
}

// The very first run, with networks that never fill.
void InstallEmptyAds(App& app) {
    // With fill=0 a request ends without an ad. No open count is stored here, which is what leaves
    // this a first run.
    auto networks = SimulatedAdNetworksSettings::Parse("fill=0,latency=0.2");
    ASSERT_TRUE(networks);
    InstallAds(app.pProject(), app.pScenes().pProjectScene(), *networks, 3);
}

// The installer comes in as a function pointer, so a derived fixture can swap the networks and
// still share the waiting and the opening of the panel.
class AdsPanelTest : public Testing::DevSceneApp {
protected:
    explicit AdsPanelTest(void (*install)(App&) = InstallQuickAds) : DevSceneApp(install, "online") {
        // Lets initialisation and a video request already under way finish before the panel opens,
        // so a test doesn't begin in the middle of a request.
        RunUntil([this] { return ads().pIsInitialized() && !ads().pIsRequestingVideo(); }, 5);
        Tap("ads");
    }
    AdManager& ads() { return app->pProject().Resolve<AdManager>(); }
    SimulatedAdScreen& AdScreen() { return app->pProject().Resolve<SimulatedAdScreen>(); }
    SimulatedAdNetworks& Networks() { return app->pProject().Resolve<SimulatedAdNetworks>(); }
    // Frames until `done` or `seconds`; the worker-thread network gets time on a slow machine.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        // Counts 60 frames to the second, so 2 seconds is at most 120 frames. The workers are
        // waited for after every 60th frame, which means a limit under one second never waits for
        // them.
        for (int frame = 0; frame < seconds * 60; ++frame) {
            if (done()) return true;
            app->pLoop().RunFrame();
            if (frame % 60 == 59) Networks().WaitForWorkers(2);
        }
        // One more check, so that a condition met by the very last frame still counts.
        return done();
    }
    // Taps a button of the project scene (the ads draw there).
    void TapAd(const std::string& name) {
        // An inactive button is found too, so being present and being active are checked
        // separately. A failed ASSERT leaves only this helper; the calling test goes on.
        GameObject* button = app->pScenes().pProjectScene().FindObject(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->pActiveInHierarchy()) << name;
        const int64_t frame = app->pTime().pFrameCount();
        // The tap is booked two frames ahead and four frames are run: booked at frame 100, it
        // falls on 102, and the loop still has frames left in which the button can react.
        app->pHeadless()->pPointer().TapAt(frame + 2, ScreenOf(button->transform().GetPosition()));
        app->pLoop().RunFrames(4);
    }
    // The panel's line that says what the last button did.
    Text* ResultLine() {
        // Null when the line is not in the scene or has no Text, so a caller that polls early must
        // check it.
        GameObject* line = scene().FindObject("Ads Result");
        return line ? line->GetComponent<Text>() : nullptr;
    }
    Testing::Rgb At(const OffscreenRenderer& picture, int x, int yFromTop) {
        // Unpacks ARGB and drops the alpha: 0xFF3366CC becomes r 51, g 102, b 204.
        const uint32_t argb = picture.PixelAt(x, yFromTop);
        return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                static_cast<int>(argb & 0xFF)};
    }
};

TEST_F(AdsPanelTest, AWinInterstitialIsAFullScreenTestAdThatClosesAfterItsCountdown) {
    ASSERT_NE(scene().FindObject("Ads Panel"), nullptr);
    Tap("interstitial");
    ASSERT_TRUE(RunUntil([this] { return AdScreen().pFullScreenShown(); }, 2));
    // RunUntil stops at the first check that finds the ad showing, so the countdown is read at its
    // full value.
    EXPECT_EQ(AdScreen().pFullScreenLine(), "Admob - interstitial: Close in 3");
    app->pLoop().RunFrames(2);
    auto picture = Picture("GLIMMER_KEEP_SCREENSHOT");
    const Tolva::Platform::Screen screen = app->pBackend().pScreen();
    const Testing::Rgb body = At(*picture, screen.width / 2, screen.height / 2);
    EXPECT_GT(body.b, 150) << "the blue ad body fills the middle of the screen";
    EXPECT_LT(body.r, 80);
    // A point near the corner, outside the ad body; 100 is dark on a sum that can reach 765.
    const Testing::Rgb panel = At(*picture, 10, 10);
    EXPECT_LT(panel.Sum(), 100) << "the dark panel covers the sandbox";
    // The button exists from the start but stays inactive while the countdown runs.
    EXPECT_EQ(app->pScenes().pProjectScene().FindObject("close Button")->pActiveInHierarchy(), false);

    // Four seconds leave room for the countdown of three. The result needs no check, because TapAd
    // fails if the button is still inactive.
    RunUntil([this] { return AdScreen().pFullScreenLine().find("You may close") != std::string::npos; }, 4);
    TapAd("close Button");
    EXPECT_FALSE(AdScreen().pFullScreenShown());
    EXPECT_EQ(app->pPreferences().GetInt(AdPrefs::TOTAL_SHOWN_INTERSTITIAL_WIN), 1);
    EXPECT_TRUE(RunUntil([this] { return ads().IsInterstitialLoaded(); }, 3)) << "the next one is preloaded";
}

TEST_F(AdsPanelTest, TheBannerIsAStripAtTheBottomAndItsClickCountsOnTheWayBack) {
    Tap("banner");
    Tap("close");
    ASSERT_TRUE(RunUntil([this] { return AdScreen().pBannerShown(); }, 3));
    EXPECT_EQ(AdScreen().pBannerText(), "Test banner - Admob");
    app->pLoop().RunFrames(2);
    auto picture = Picture("GLIMMER_KEEP_SCREENSHOT_BANNER");
    const Tolva::Platform::Screen screen = app->pBackend().pScreen();
    // At counts y from the top, so height - 10 lies ten pixels above the bottom edge.
    const Testing::Rgb strip = At(*picture, 20, screen.height - 10);
    EXPECT_GT(strip.r, 200) << "a yellow strip along the bottom";
    EXPECT_GT(strip.g, 160);
    EXPECT_LT(strip.b, 110);
    const Testing::Rgb above = At(*picture, 20, screen.height - 150);
    // Passes when the pixel is not yellow: a pale (230, 230, 230) has much blue, counts as 0 and
    // passes, while a yellow (250, 200, 60) counts as 250 and fails.
    EXPECT_LT(above.b > 150 ? 0 : above.r, 200) << "it is a strip, not the whole screen";

    // The tap hides the banner and leads to the advertiser; the stored count is read only after
    // the return, since that is when the click is counted.
    TapAd("Strip");
    EXPECT_FALSE(AdScreen().pBannerShown()) << "a tapped banner goes at once";
    EXPECT_TRUE(Networks().pAtAdvertiser());
    TapAd("back to the game Button");
    EXPECT_EQ(app->pPreferences().GetInt(AdPrefs::BANNER_CLICK_TIME_COUNT_TODAY), 1);
    // 540 frames are nine seconds, still inside the pause. The wait of up to three seconds that
    // follows then spans the ten-second mark.
    app->pLoop().RunFrames(9 * 60);
    EXPECT_FALSE(AdScreen().pBannerShown());
    EXPECT_TRUE(RunUntil([this] { return AdScreen().pBannerShown(); }, 3)) << "a new banner 10 s after the click";
}

TEST_F(AdsPanelTest, AVideoWatchedToItsEndRewards) {
    Picture("GLIMMER_KEEP_SCREENSHOT_PANEL");
    Tap("video");
    ASSERT_TRUE(RunUntil([this] { return AdScreen().pFullScreenShown(); }, 2));
    EXPECT_EQ(AdScreen().pFullScreenLine(), "Admob - rewarded video: Reward in 4");
    app->pLoop().RunFrames(2);
    Picture("GLIMMER_KEEP_SCREENSHOT_VIDEO");
    // Unlike the interstitial's close button, skip can be used while the video is still running.
    EXPECT_TRUE(app->pScenes().pProjectScene().FindObject("skip Button")->pActiveInHierarchy());
    RunUntil([this] { return AdScreen().pFullScreenLine().find("Reward earned") != std::string::npos; }, 5);
    TapAd("close Button");
    // The line is looked up again at each check and tested for null before its text is read.
    ASSERT_TRUE(RunUntil([this] { return ResultLine() && ResultLine()->GetText().find("reward!") != std::string::npos; }, 2))
        << (ResultLine() ? ResultLine()->GetText() : "no result line");
}

class AdsPanelFirstRunTest : public AdsPanelTest {
protected:
    // Only the networks differ; the base constructor still waits and opens the panel.
    AdsPanelFirstRunTest() : AdsPanelTest(InstallEmptyAds) {}
};

TEST_F(AdsPanelFirstRunTest, TheInterstitialWaitsForFiveLevelStartsAndWithoutFillTheOverlayGivesWayToNoReward) {
    Tap("interstitial");
    EXPECT_EQ(ResultLine()->GetText(), "interstitial: not due yet (see the log)");
    // The same button answers "not due yet" before these level starts and begins waiting for an ad
    // after them.
    for (int i = 0; i < 5; ++i) Tap("level start");
    Tap("interstitial");
    EXPECT_EQ(ResultLine()->GetText(), "interstitial: waiting for one...");
    GUIAdsLoading& overlay = app->pProject().Resolve<GUIAdsLoading>();
    EXPECT_TRUE(overlay.pIsShown());
    app->pLoop().RunFrames(30);
    auto picture = Picture("GLIMMER_KEEP_SCREENSHOT_LOADING");
    EXPECT_LT(At(*picture, 10, 10).Sum(), 120) << "the screen is dimmed";
    // The wait for an ad has to end by itself: the request finishes as "done" although no ad was
    // shown.
    ASSERT_TRUE(RunUntil([this] { return ResultLine()->GetText() == "interstitial: done"; }, 4));
    EXPECT_FALSE(AdScreen().pFullScreenShown());
    // The overlay gets another third of a second to disappear after the result is in.
    app->pLoop().RunFrames(20);
    EXPECT_FALSE(overlay.pIsShown());

    Tap("video");
    ASSERT_TRUE(RunUntil([this] { return ResultLine()->GetText() == "video: no reward"; }, 4));
}

}  // namespace
}  // namespace Tolva::Glimmer
