// The game as it starts, headless on the virtual clock over the simulated ad networks, with the
// level underneath the ads: a touch that closes an ad or the advertiser's page, or one that began
// on an ad that closed before its release, fires nothing and aims nothing; while a banner shows,
// no control lies under it and the board still fits between the cannon and the header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "board/BoardView.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonView.h"
#include "composition/support/FreshGlobals.h"
#include "composition/GameSceneInstaller.h"
#include "composition/GlobalInstaller.h"
#include "contracts/HeaderSignals.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/physics/Collider2D.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/support/HeadlessSettings.h"
#include "contracts/Constants.h"
#include "play/GameStateManager.h"
#include "contracts/GlobalData.h"
#include "services/ads/AdManager.h"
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
    Vec2 ScreenOf(Vec3 world) { return app->pScenes().pActiveScene()->MainCamera()->WorldToScreen(world, backend().pScreen()); }
    // Where an object of the ads' overlay is on screen (the overlay lies over the active camera).
    Vec2 ScreenOfAdObject(const std::string& name) {
        GameObject* object = app->pScenes().pProjectScene().FindObject(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? ScreenOf(object->transform().GetPosition()) : Vec2{};
    }
    // The screen pixels a UI rect covers.
    PixelRect ScreenRectOf(const RectTransform& rect) {
        const Rect r = rect.pRect();
        const Vec2 a = ScreenOf(rect.transform().TransformPoint({r.x, r.y, 0}));
        const Vec2 b = ScreenOf(rect.transform().TransformPoint({r.x + r.width, r.y + r.height, 0}));
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    PixelRect ScreenRectOf(Vec2 worldMin, Vec2 worldMax) {
        const Vec2 a = ScreenOf({worldMin.x, worldMin.y, 0});
        const Vec2 b = ScreenOf({worldMax.x, worldMax.y, 0});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    static bool Overlap(const PixelRect& a, const PixelRect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
    // What the player can touch at the bottom of the level, by name: the pause button, and every
    // collider of the cannon (the swap spot, the booster buttons).
    std::vector<std::pair<std::string, PixelRect>> Controls() {
        std::vector<std::pair<std::string, PixelRect>> controls;
        BoardView& view = scope().Resolve<BoardView>();
        controls.emplace_back("pause button", ScreenRectOf(*view.pPauseButton()->gameObject().GetComponent<RectTransform>()));
        std::vector<Collider2D*> colliders;
        scope().Resolve<CannonView>().pCannon().gameObject().GetComponentsInChildren(colliders);
        for (const Collider2D* c : colliders) {
            const auto bounds = c->pWorldBounds();
            controls.emplace_back(c->gameObject().pName(), ScreenRectOf(bounds.min, bounds.max));
        }
        // In the order of their places (a swap trades the queue's bubbles).
        std::sort(controls.begin(), controls.end(), [](const auto& a, const auto& b) {
            return std::tie(a.first, a.second.x, a.second.y) < std::tie(b.first, b.second.x, b.second.y);
        });
        return controls;
    }
    Board& board() { return scope().Resolve<Board>(); }
    Vec3 CannonPosition() { return scope().Resolve<CannonView>().pCannonPosition(); }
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

TEST_F(AdsOverTheGame, WhileABannerShowsNoControlLiesUnderItAndTheBoardStillFitsAboveTheCannon) {
    // The very first start opens level 1, which asks for a banner: slow networks answer after the
    // level is ready.
    Launch(0, "thread=main,latency=10");
    ASSERT_TRUE(RunUntil([this] { return State() == GameStates::WaitingForInput; }));
    ASSERT_FALSE(AdScreen().pBannerShown());
    const auto without = Controls();
    const Vec2 cannonWithout = ScreenOf(CannonPosition());
    ASSERT_TRUE(RunUntil([this] { return AdScreen().pBannerShown(); }, 70)) << "no banner came";
    Frames(2);

    const GameObject* strip = app->pScenes().pProjectScene().FindObject("Strip");
    ASSERT_NE(strip, nullptr);
    const PixelRect banner = ScreenRectOf(*strip->GetComponent<RectTransform>());
    ASSERT_NEAR(banner.y, 0, 1) << "the banner stands at the bottom";
    ASSERT_GT(banner.height, 50);
    for (const auto& [name, rect] : Controls())
        EXPECT_FALSE(Overlap(rect, banner)) << name << " lies under the banner: " << rect.y << " to "
                                            << rect.y + rect.height << " px up, the banner to " << banner.height;

    // The board keeps its rows from the cannon and its top row stays clear of the header.
    const float lowest = board().GetWorldPosition(0, board().pCurrentBoardRows() - 1).y;
    EXPECT_GT(lowest - CannonPosition().y, Board::ROW_HEIGHT * 9) << "the board came down onto the cannon";
    const GameObject* header = scope().Resolve<Scene>().FindObject("Header");
    ASSERT_NE(header, nullptr);
    const PixelRect headerRect = ScreenRectOf(*header->GetComponent<RectTransform>());
    const float topRowTop = ScreenOf(board().GetWorldPosition(0, 0) + Vec3{0, Board::BUBBLE_RADIUS, 0}).y;
    EXPECT_LT(topRowTop, headerRect.y) << "the top row went under the header";
    EXPECT_LE(headerRect.y + headerRect.height, static_cast<float>(backend().pScreen().height) + 0.5f)
        << "the header left the screen";
    EXPECT_NEAR(scope().Resolve<BoardView>().pGroundBoundPosition().y,
                app->pScenes().pActiveScene()->MainCamera()->ScreenToWorld({0, banner.height}, backend().pScreen()).y, 0.01f)
        << "the aim stops at the banner's top";

    // A tap on the queue's next bubble, the lower of the swap spot's two, swaps, and is no banner click.
    CannonInventoryHandler& cannon = scope().Resolve<CannonInventoryHandler>();
    const BubbleFacade* first = cannon.pBubbleQueue()[0];
    const int clicks = app->pProject().Resolve<AdManager>().pBannerClickedCount();
    PressAndRelease(ScreenOf(scope().Resolve<CannonView>().pSlotPosition(1)), 4);
    Frames(30);
    EXPECT_EQ(app->pProject().Resolve<AdManager>().pBannerClickedCount(), clicks) << "the tap clicked the banner";
    EXPECT_FALSE(AdScreen().pAdvertiserPageShown());
    EXPECT_EQ(cannon.pBubbleQueue()[1], first) << "the tap did not swap";

    // The banner gone, everything is back where it was.
    app->pProject().Resolve<IAdManager>().HideBanner();
    Frames(2);
    const auto back = Controls();
    ASSERT_EQ(back.size(), without.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_NEAR(back[i].second.y, without[i].second.y, 0.5f) << back[i].first;
        EXPECT_NEAR(back[i].second.x, without[i].second.x, 0.5f) << back[i].first;
    }
    EXPECT_NEAR(ScreenOf(CannonPosition()).y, cannonWithout.y, 0.5f);
}

}  // namespace
}  // namespace Tolva::Glimmer
