// The popups that open during a level, in the game scene of the headless App on the shipped
// levels: the offer to buy a booster (coins, a video, too few coins, no video), the free random
// booster greeting (its late "no thanks", the video, no internet), and the introductions of the
// new obstacles.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cannon/CannonInventoryHandler.h"
#include "composition/GameSceneInstaller.h"
#include "composition/support/FreshGlobals.h"
#include "contracts/BoosterSignals.h"
#include "contracts/Constants.h"
#include "contracts/IBoosterInventoryController.h"
#include "contracts/PopupSignals.h"
#include "contracts/SettingsSignals.h"
#include "contracts/WatchedPopupSignals.h"
#include "platform/app/App.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/SpriteRecipes.h"
#include "platform/support/HeadlessSettings.h"
#include "play/GameStateManager.h"
#include "popups/GUIBuyBoosterPopup.h"
#include "popups/GUINewObstaclePopup.h"
#include "rewards/CoinController.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/ads/IAdManager.h"

namespace Tolva::Glimmer::Testing {
namespace {

using namespace Tolva::Platform;
namespace fs = std::filesystem;

// Rewarded videos the test controls: loaded or not, watched to the end or not.
class VideoAds final : public IAdManager {
public:
    // IsVideoLoaded answers with loaded, and both ways of showing a video end with the value of
    // watched. The two of them also share the counter shown, so a shown of 0 proves the popup
    // stopped before asking for an ad.
    bool loaded = true, watched = true;
    int shown = 0;
    bool IsVideoLoaded() const override { return loaded; }
    bool ShowRewardedVideo() override {
        ++shown;
        // The reward callback runs inside the call, so a listener has its answer before
        // ShowRewardedVideo returns and a test needs no extra frames for it.
        _video.Invoke(watched);
        return true;
    }
    AdCallback<bool>& onWatchVideoReward() override { return _video; }
    Task<bool> AsyncShowRewardedVideo() override {
        ++shown;
        co_return watched;
    }
    AdsRequestingState RequestVideoRewarded() override { return AdsRequestingState::DO_NOT_ALLOW; }
    bool CanShowGameOverInterstitial() override { return false; }
    Task<void> AsyncShowInterstitial(InterstitialType) override { co_return; }
    void ShowInterstitial(InterstitialType) override {}
    bool IsInterstitialLoaded() override { return false; }
    AdsRequestingState RequestInterstitial() override { return AdsRequestingState::DO_NOT_ALLOW; }
    AdCallback<bool>& onInterstitialLoaded() override { return _loaded; }
    AdCallback<>& onOpeningInterstitialAd() override { return _opening; }
    AdCallback<>& onClosedInterstitialAd() override { return _closed; }
    void RequestBanner() override {}
    void RequestBannerWithDelay(float) override {}
    bool IsBannerLoaded() const override { return true; }
    void ShowBanner() override {}
    void HideBanner() override {}

private:
    AdCallback<bool> _video, _loaded;
    AdCallback<> _opening, _closed;
};

// The int rows of the preferences file, read by a connection of its own (what a restarted game loads).
std::map<std::string, int> RowsOnDisk(const std::string& path) {
    // A file that cannot be opened or queried gives an empty map. Callers then fail on their own
    // terms: at() throws on the missing row, while operator[] yields 0, which differs from the
    // balances expected here.
    std::map<std::string, int> rows;
    sqlite3* db = nullptr;
    // Read-only keeps this second connection from creating the file or changing what the app has
    // written; it sees committed rows only, which is what makes it a check of durability.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = sqlite3_column_int(stmt, 1);
        sqlite3_finalize(stmt);
    }
    // SQLite can hand out a handle even when the open fails, so the close stands outside the
    // branch; closing a null handle does nothing.
    sqlite3_close_v2(db);
    return rows;
}

class InLevelPopups : public FreshGlobalsTest {
protected:
    void SetUp() override {
        FreshGlobalsTest::SetUp();
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/glimmer-inlevel-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override {
        FreshGlobalsTest::TearDown();
        // The directory holds the preferences file under data, so it goes last, after the base has
        // done its own teardown.
        fs::remove_all(dir);
    }

    // The game scene on `level`, `highest` unlocked and lost, `coins` in the wallet, online or not;
    // run until the level has started (its first shot awaited, or a popup over it).
    void Open(int level, int coins = 0, bool online = true, int highest = 0) {
        AppParts parts;
        auto reach = std::make_unique<FixedReachability>(online);
        // The raw pointer is taken before the move, because reach is empty afterwards. It serves
        // to switch the network while the level runs and belongs to the app of this call, so a
        // later Open replaces it.
        reachability = reach.get();
        parts.reachability = std::move(reach);
        app = std::make_unique<App>(Platform::Testing::HeadlessSettings(dir + "/data", 5, GLIMMER_TEST_ASSET_ROOT), "",
                                    std::move(parts));
        app->pScenes().Register(SceneIndices::GAME, "game", [this](SceneContext& ctx) {
            // The scene gets the fixture's own ads object and not a copy, so flipping loaded or
            // watched in the middle of a test acts on the running popups.
            ctx.container.Bind<VideoAds>().FromInstance(ads).As<IAdManager>();
            InstallGameScene(ctx, app->pBackend());
        });
        IPreferences& prefs = Prefs();
        prefs.SetInt(CoinController::PREFS_COINS, coins);
        SelectLevelToTry(prefs, level);
        // With the default 0 neither key is written here; a positive value stores the same level
        // as both the current and the highest lost one.
        if (highest > 0) {
            prefs.SetInt(std::string(Constants::PREFS_CURRENT_LEVEL_ID), highest);
            prefs.SetInt(std::string(Constants::PREFS_HIGHEST_LOSE_LEVEL_ID), highest);
        }
        SignalBus& bus = app->pProject().Resolve<SignalBus>();
        // Subscribed before the scene loads, because an introduction shows while the level is
        // still opening, before this method returns. Handlers that need no field are wrapped as
        // std::function<void()>, the others receive the signal itself.
        subs = {bus.Subscribe<GUINotAvailableVideoPopupSignal_Showing>(std::function<void()>([this] { ++notAvailable; })),
                bus.Subscribe<GUINoInternetPopup_Showing>(std::function<void()>([this] { ++noInternet; })),
                bus.Subscribe<GUINewObstaclePopup_Showing>(std::function<void()>([this] { ++introductions; })),
                bus.Subscribe<GUINewObstaclePopup_Hiding>(std::function<void()>([this] { ++introductionsHidden; })),
                bus.Subscribe<GUIFreeRandomBoosterPopup_Hiding>(
                    [this](const GUIFreeRandomBoosterPopup_Hiding& h) { freeHidings.push_back(h.hasRewarded); }),
                bus.Subscribe<InGameRewards_Showing>([this](const InGameRewards_Showing& r) { banners.push_back(r); })};
        app->pScenes().LoadSceneNow(SceneIndices::GAME);
        app->Start();
        RunUntil([this] { return Started(); });
    }
    // Rewarding counts as started too, since a popup over the opening level holds it in that state
    // and WaitingForInput would not come until the popup is closed.
    bool Started() {
        Container* scope = app->pScenes().pActiveContainer();
        if (!scope) return false;
        const GameStates s = scope->Resolve<GameStateManager>().CurrentState();
        return s == GameStates::WaitingForInput || s == GameStates::Rewarding;
    }
    // Stricter than Started: the level must await a shot and the cannon must be neither reloading
    // nor shooting, so a booster can be loaded at once. The state is checked first.
    bool Ready() {
        return State() == GameStates::WaitingForInput && !Cannon().pIsReloading() && !Cannon().pIsShooting();
    }

    IPreferences& Prefs() { return app->pProject().Resolve<IPreferences>(); }
    SignalBus& Bus() { return app->pProject().Resolve<SignalBus>(); }
    // Resolves from the scene that is active now, so references obtained through it, popups
    // included, end with app.reset() and must be fetched again after each Open.
    Container& Scope() { return *app->pScenes().pActiveContainer(); }
    GameStates State() { return Scope().Resolve<GameStateManager>().CurrentState(); }
    CannonInventoryHandler& Cannon() { return Scope().Resolve<CannonInventoryHandler>(); }
    IBoosterInventoryController& Stocks() { return Scope().Resolve<IBoosterInventoryController>(); }
    int Coins() { return Prefs().GetInt(CoinController::PREFS_COINS, 0); }
    // The condition is tested before each frame, so one that already holds costs no frame, and it
    // is asked once more at the end for the result. It must therefore be free of side effects.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames && !done(); ++i) app->pLoop().RunFrames(1);
        return done();
    }
    // Counts 60 frames to the second and drops any fraction: 1.9 s runs 114 frames and 0.2 s runs
    // 12.
    void Seconds(double s) { app->pLoop().RunFrames(static_cast<int64_t>(s * 60)); }

    std::string dir;
    VideoAds ads;
    FixedReachability* reachability = nullptr;
    int notAvailable = 0, noInternet = 0, introductions = 0, introductionsHidden = 0;
    // One entry for each hiding of the greeting, so both the number of hidings and whether each
    // was rewarded can be checked.
    std::vector<bool> freeHidings;
    std::vector<InGameRewards_Showing> banners;
    std::vector<Subscription> subs;
};

TEST_F(InLevelPopups, BuyingPaysThePriceAndAddsThreeInOneGoThenLoadsTheBooster) {
    struct Case {
        BubbleType type;
        int coins;
        int price;
    };
    // Fireball leaves 450 - 400 = 50 coins; Bomb costs exactly the 300 in the wallet, the edge
    // where a purchase must still go through and leave 0. The rounds share a data directory, so
    // each buys a different booster.
    for (const Case& c : {Case{BubbleType::Fireball, 450, 400}, Case{BubbleType::Bomb, 300, 300}}) {
        SCOPED_TRACE(ToText(c.type));
        app.reset();
        Open(13, c.coins);
        ASSERT_TRUE(RunUntil([this] { return Ready(); }));
        Bus().Fire(GUIBuyBoosterPopup_Showing{c.type});
        GUIBuyBoosterPopup& offer = Scope().Resolve<GUIBuyBoosterPopup>();
        ASSERT_TRUE(offer.pIsOpen());
        EXPECT_EQ(offer.pCostText().GetText(), std::to_string(c.price));
        // While the stock changes, the file still holds the old balance: payment and stock are
        // committed together.
        std::map<std::string, int> onDiskAtStock;
        const Subscription stock = Bus().Subscribe<BoosterSignal_QuantityChange>(
            [&](const BoosterSignal_QuantityChange& q) {
                // Had the signal not come for this booster, the map would stay empty and the
                // balance below would read 0, so the check also proves that the signal was fired
                // during Buy.
                if (q.boosterType == c.type) onDiskAtStock = RowsOnDisk(dir + "/data/prefs.db");
            });
        offer.Buy();
        Bus().Unsubscribe(stock);
        EXPECT_EQ(onDiskAtStock[CoinController::PREFS_COINS], c.coins);
        const std::map<std::string, int> after = RowsOnDisk(dir + "/data/prefs.db");
        EXPECT_EQ(after.at(CoinController::PREFS_COINS), c.coins - c.price);
        // The same balance is read through the app's preferences as from the file, so memory and
        // disk agree right after the purchase, with no frame run in between.
        EXPECT_EQ(Coins(), c.coins - c.price);
        EXPECT_EQ(Stocks().GetBoosterQuantity(c.type), 3) << "the stock is written with the payment";
        // Closing takes some frames, during which the popup may still be shown; the cannon is
        // looked at when it has gone.
        ASSERT_TRUE(RunUntil([&] { return !offer.pIsShown(); }));
        ASSERT_NE(Cannon().pLoadedBooster(), nullptr);
        EXPECT_EQ(Cannon().pLoadedBooster()->pBubbleType(), c.type);
        EXPECT_TRUE(banners.empty()) << "nothing is credited twice";
    }
}

TEST_F(InLevelPopups, TooFewCoinsBuyNothingAndNoVideoShowsTheNotice) {
    Open(13, 299);
    ASSERT_TRUE(RunUntil([this] { return Ready(); }));
    Bus().Fire(GUIBuyBoosterPopup_Showing{BubbleType::Rainbow});
    GUIBuyBoosterPopup& offer = Scope().Resolve<GUIBuyBoosterPopup>();
    offer.Buy();
    // The refused purchase leaves the coins, the stock and the offer as they were, so the same
    // open offer can go on to try the video.
    EXPECT_EQ(Coins(), 299);
    EXPECT_EQ(Stocks().GetBoosterQuantity(BubbleType::Rainbow), 0);
    EXPECT_TRUE(offer.pIsOpen());
    // The video goes missing while the offer is already open, so its presence has to be asked at
    // the press of Watch.
    ads.loaded = false;
    offer.Watch();
    EXPECT_EQ(notAvailable, 1);
    EXPECT_EQ(ads.shown, 0);
    EXPECT_TRUE(offer.pIsOpen());
    offer.Close();
    ASSERT_TRUE(RunUntil([&] { return !offer.pIsShown(); }));
    EXPECT_EQ(Cannon().pLoadedBooster(), nullptr);
}

TEST_F(InLevelPopups, ABoosterVideoPaysNothingLoadsItOnceAndCountsTheVideo) {
    Open(13, 500);
    ASSERT_TRUE(RunUntil([this] { return Ready(); }));
    // The second round proves that the stored count goes on from 1 to 2, and that the event
    // reports the count with the present video included.
    for (int watched = 1; watched <= 2; ++watched) {
        SCOPED_TRACE(watched);
        Bus().Fire(GUIBuyBoosterPopup_Showing{BubbleType::Bomb});
        GUIBuyBoosterPopup& offer = Scope().Resolve<GUIBuyBoosterPopup>();
        offer.Watch();
        EXPECT_EQ(Coins(), 500);
        // The earned booster goes straight into the cannon and is marked Rewarded, without passing
        // through the stock, which is why the stock stays 0.
        EXPECT_EQ(Stocks().GetBoosterQuantity(BubbleType::Bomb), 0);
        ASSERT_NE(Cannon().pLoadedBooster(), nullptr);
        EXPECT_EQ(Cannon().pBoosterState(BubbleType::Bomb), BoosterButtonState::Rewarded);
        EXPECT_EQ(Prefs().GetInt("prefs_total_shown_rewarded_booster_bomb", 0), watched);
        const std::vector<CustomEventData>& events = AnalyticsHelper::pCustomEventQueue();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().eventName, "ads_video_bomb");
        EXPECT_EQ(events.back().parameters,
                  (AnalyticsParameters{{"total_show", static_cast<int64_t>(watched)}, {"level_name", std::string("13")}}));
        ASSERT_TRUE(RunUntil([&] { return !offer.pIsShown(); }));
        // Empties the cannon for the next round; after the last one it also lets the stopped video
        // below be checked against an empty cannon.
        Cannon().CancelBooster();
    }
    // A video stopped early grants nothing and leaves the offer open.
    ads.watched = false;
    Bus().Fire(GUIBuyBoosterPopup_Showing{BubbleType::Lightning});
    GUIBuyBoosterPopup& offer = Scope().Resolve<GUIBuyBoosterPopup>();
    offer.Watch();
    EXPECT_TRUE(offer.pIsOpen());
    EXPECT_EQ(Cannon().pLoadedBooster(), nullptr);
}

TEST_F(InLevelPopups, TheFreeBoosterGreetingHidesNoThanksForTwoSecondsAndAVideoRewards) {
    // Level 13 is opened as the current and highest lost level; the other tests here leave those
    // keys alone and go straight to the board.
    Open(13, 0, true, 13);
    GUIFreeRandomBoosterPopup& greeting = Scope().Resolve<GUIFreeRandomBoosterPopup>();
    ASSERT_TRUE(RunUntil([&] { return greeting.pIsOpen(); }));
    EXPECT_TRUE(greeting.pGlowOn());
    EXPECT_FALSE(greeting.pNoThanksShown());
    // 114 frames after the greeting is first seen open, just short of the 2 s; the 12 frames
    // further down bring it to 126, or 2.1 s, just past it.
    Seconds(1.9);
    EXPECT_FALSE(greeting.pNoThanksShown()) << "not within the first 2 s";
    greeting.Close();
    EXPECT_TRUE(greeting.pIsOpen()) << "no thanks cannot be pressed before it shows";
    Seconds(0.2);
    EXPECT_TRUE(greeting.pNoThanksShown());

    // Offline, the press ends in the notice before any ad is asked for and leaves the greeting
    // open, so the same popup can be tried again once the network is back.
    reachability->Set(false);
    greeting.WatchVideo();
    EXPECT_EQ(noInternet, 1);
    EXPECT_EQ(ads.shown, 0);
    EXPECT_TRUE(greeting.pIsOpen());

    reachability->Set(true);
    greeting.WatchVideo();
    ASSERT_TRUE(RunUntil([this] { return !freeHidings.empty(); }));
    EXPECT_EQ(freeHidings, std::vector<bool>{true});
    EXPECT_FALSE(greeting.pGlowOn());
    // The level start hands the random booster to the banner, once.
    ASSERT_TRUE(RunUntil([this] { return !banners.empty(); }));
    const InGameRewards_Showing& r = banners[0];
    EXPECT_TRUE(r.hasRewardedByVideo);
    // The sum is checked and not a particular booster, so the test holds whichever one the random
    // choice gives.
    EXPECT_EQ(r.bombBoosterAmount + r.lightningBoosterAmount + r.rainbowBoosterAmount + r.fireballBoosterAmount, 1);
}

TEST_F(InLevelPopups, EachIntroductionLevelOpensItsObstacleOnceAndAClosePlaysTheLevel) {
    // This local hides the fixture's counter of the same name, which is why the counter is written
    // this->introductions below.
    const GUINewObstaclePopup::Settings introductions = GUINewObstaclePopup::Settings::Defaults();
    ASSERT_EQ(introductions.obstacles.size(), 10u);
    const SpriteRecipes& sprites = SpriteRecipes::Shared();
    for (const GUINewObstaclePopup::NewObstacleData& o : introductions.obstacles) {
        SCOPED_TRACE(o.name);
        // Every icon layer has to name a sprite that the recipes know; a misspelt name would show
        // up here with the sprite's name in the message.
        for (const GUINewObstaclePopup::IconLayer& layer : o.icon) EXPECT_NE(sprites.Find(layer.sprite), nullptr) << layer.sprite;
        app.reset();
        // The counters belong to the fixture and outlive the app, so they start again at 0 for
        // each level.
        this->introductions = introductionsHidden = 0;
        Open(o.level);
        GUINewObstaclePopup& popup = Scope().Resolve<GUINewObstaclePopup>();
        ASSERT_TRUE(popup.pIsOpen());
        EXPECT_EQ(this->introductions, 1);
        EXPECT_EQ(popup.pNameText().GetText(), o.name);
        EXPECT_EQ(popup.pMessage(), o.description);
        popup.Close();
        ASSERT_TRUE(RunUntil([&] { return !popup.pIsShown(); }));
        EXPECT_EQ(introductionsHidden, 1);
        // Getting from the closed popup to a ready cannon shows that the level goes on by itself,
        // and the count after it that no second introduction came on the way.
        ASSERT_TRUE(RunUntil([this] { return Ready(); }));
        EXPECT_EQ(this->introductions, 1) << "once";
    }
    // Levels outside the introduction list. The counter listens from before the scene loads, so an
    // introduction during the opening would already be counted when Open returns.
    for (int level : {1, 5, 8, 9, 12}) {
        SCOPED_TRACE(level);
        app.reset();
        this->introductions = 0;
        Open(level);
        EXPECT_EQ(this->introductions, 0);
    }
}

}  // namespace
}  // namespace Tolva::Glimmer::Testing
