// The game as it starts, headless on the virtual clock over the simulated ad networks, with the
// level underneath the ads: a touch that closes an ad or the advertiser's page, or one that began
// on an ad that closed before its release, fires nothing and aims nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "cannon/CannonInventoryHandler.h"
#include "composition/support/FreshGlobals.h"
#include "composition/GameSceneInstaller.h"
#include "composition/GlobalInstaller.h"
#include "ingame/HeaderSignals.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/scene/Camera.h"
#include "platform/support/HeadlessSettings.h"
#include "play/Constants.h"
#include "play/GameStateManager.h"
#include "play/GlobalData.h"
#include "services/ads/SimulatedAdNetworks.h"
#include "services/ads/SimulatedAdScreen.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/remote/HttpRemoteConfigService.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

class AdsOverTheGame : public Testing::FreshGlobalsTest {
protected:
    // The game's own composition; `openedGames` earlier starts (1: the second start, which shows
    // the app-open interstitial), level 1 the only one unlocked, so the start opens the game scene.
    void Launch(int openedGames, const char* ads) {
        AppSettings s = Platform::Testing::HeadlessSettings(data.pPath(), 9, GLIMMER_TEST_ASSET_ROOT);
        s.network = "online";
        app = std::make_unique<App>(s, "");
        IPreferences& prefs = app->pPreferences();
        prefs.SetInt(Constants::PREFS_OPENED_GAME_COUNT, openedGames);
        auto networks = SimulatedAdNetworksSettings::Parse(ads);
        ASSERT_TRUE(networks);
        InstallGlobalSettings(app->pProject());
        InstallGlobal(app->pProject(), app->pScenes().pProjectScene(),
                      {app->pSettings(), app->pDataDirectory(), *networks, 9});
        IPreferences* p = &prefs;
        app->pScenes().Register(SceneIndices::LOADING, "loading", [this, p](SceneContext& ctx) {
            InstallLoadingScene(ctx, app->pBackend(), [p] { return ChooseStartScene(*p, 0); });
        });
        app->pScenes().Register(SceneIndices::GAME, "game",
                                [this](SceneContext& ctx) { InstallGameScene(ctx, app->pBackend()); });
        app->pScenes().Register(SceneIndices::MAP, "map", [this](SceneContext& ctx) { InstallMapScene(ctx, app->pBackend()); });
        app->pScenes().LoadSceneNow(SceneIndices::LOADING);
        app->Start();
        aiming = app->pSignals().Subscribe<Header_Aiming>([this](const Header_Aiming& a) { aims += a.holding; });
    }
    // One frame, after the worker threads (the fetch, the Audience Network) have done their part.
    void Frame() {
        app->pProject().Resolve<HttpRemoteConfigService>().WaitIdle(2);
        app->pProject().Resolve<SimulatedAdNetworks>().WaitForWorkers(2);
        app->pLoop().RunFrame();
    }
    bool RunUntil(const std::function<bool()>& done, double seconds = 40) {
        const double until = app->pTime().pRealtimeSinceStartup() + seconds;
        while (!done() && app->pTime().pRealtimeSinceStartup() < until) Frame();
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    bool InGame() { return app->pScenes().pActiveBuildIndex() == SceneIndices::GAME; }
    Container& scope() { return *app->pScenes().pActiveContainer(); }
    GameStates State() { return InGame() ? scope().Resolve<GameStateManager>().CurrentState() : GameStates::None; }
    int BubblesLeft() { return scope().Resolve<CannonInventoryHandler>().pBubbleQuantity(); }
    SimulatedAdScreen& AdScreen() { return app->pProject().Resolve<SimulatedAdScreen>(); }
    HeadlessBackend& backend() { return *app->pHeadless(); }
    // Where an object of the ads' overlay is on screen (the overlay lies over the active camera).
    Vec2 ScreenOfAdObject(const std::string& name) {
        GameObject* object = app->pScenes().pProjectScene().FindObject(name);
        EXPECT_NE(object, nullptr) << name;
        if (!object) return {};
        return app->pScenes().pActiveScene()->MainCamera()->WorldToScreen(object->transform().GetPosition(),
                                                                           backend().pScreen());
    }
    bool CloseButtonShown() {
        GameObject* close = app->pScenes().pProjectScene().FindObject("close Button");
        return AdScreen().pFullScreenShown() && close && close->pActiveInHierarchy();
    }
    // Presses at `at` with the next frame, releases `holdFrames` later; runs up to the release.
    void PressAndRelease(Vec2 at, int holdFrames) {
        const int64_t next = backend().pFrame() + 1;
        backend().pPointer().PressAt(next, at);
        backend().pPointer().ReleaseAt(next + holdFrames);
        Frames(holdFrames + 1);
    }
    // The level is waiting for the first shot and the ad is over it.
    void ReachTheLevelUnderTheAppOpenAd() {
        ASSERT_TRUE(RunUntil([this] { return State() == GameStates::WaitingForInput; }))
            << "the level under the app-open interstitial never got ready";
        ASSERT_TRUE(AdScreen().pFullScreenShown()) << "no app-open interstitial over the level";
    }
    // Nothing was fired or aimed over the next second; the level still waits for its first shot.
    void ExpectNoShot(int bubbles, const char* what) {
        Frames(60);
        EXPECT_EQ(State(), GameStates::WaitingForInput) << what;
        EXPECT_EQ(BubblesLeft(), bubbles) << what << ": a bubble was fired";
        EXPECT_EQ(aims, 0) << what << ": the cannon aimed";
    }

    Platform::Testing::TempFolder data;
    Subscription aiming;
    int aims = 0;
};

TEST_F(AdsOverTheGame, TheTapThatClosesTheAppOpenInterstitialFiresNothing) {
    Launch(1, "thread=main,interstitial=1");
    ReachTheLevelUnderTheAppOpenAd();
    ASSERT_TRUE(RunUntil([this] { return CloseButtonShown(); }));
    const int bubbles = BubblesLeft();
    PressAndRelease(ScreenOfAdObject("close Button"), 4);
    EXPECT_FALSE(AdScreen().pFullScreenShown()) << "the tap closed the ad";
    ExpectNoShot(bubbles, "the close");

    // The next touch, on the level itself, is the player's: it aims and fires.
    PressAndRelease({270, 600}, 4);
    EXPECT_GT(aims, 0);
    EXPECT_EQ(BubblesLeft(), bubbles - 1);
}

TEST_F(AdsOverTheGame, ATouchThatBeganOnAnAdThatClosedBeforeItsReleaseFiresNothing) {
    // The ad closes by itself four seconds after its countdown, under the finger.
    Launch(1, "thread=main,interstitial=3,autoclose=4");
    ReachTheLevelUnderTheAppOpenAd();
    ASSERT_TRUE(RunUntil([this] { return CloseButtonShown(); }));
    const int bubbles = BubblesLeft();
    const Vec2 title = ScreenOfAdObject("Title");  // over the board's top rows
    PressAndRelease(title, 300);
    ASSERT_FALSE(AdScreen().pFullScreenShown()) << "the ad was still up at the release";
    ExpectNoShot(bubbles, "the release after the ad closed");
}

TEST_F(AdsOverTheGame, TheTapBackToTheGameFromTheAdvertisersPageFiresNothing) {
    Launch(1, "thread=main,interstitial=1");
    ReachTheLevelUnderTheAppOpenAd();
    const int bubbles = BubblesLeft();
    PressAndRelease(ScreenOfAdObject("Ad Body"), 3);
    ASSERT_TRUE(RunUntil([this] { return AdScreen().pAdvertiserPageShown(); }, 5)) << "the ad's tap led nowhere";
    Frames(10);
    PressAndRelease(ScreenOfAdObject("back to the game Button"), 3);
    EXPECT_FALSE(AdScreen().pAdvertiserPageShown());
    // Whatever the ad does now (it may still be up, or close), the game underneath saw nothing.
    if (AdScreen().pFullScreenShown()) {
        ASSERT_TRUE(RunUntil([this] { return CloseButtonShown(); }, 10));
        PressAndRelease(ScreenOfAdObject("close Button"), 3);
    }
    ExpectNoShot(bubbles, "back to the game");
}

}  // namespace
}  // namespace Tolva::Glimmer
