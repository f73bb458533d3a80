// The level start popup, its booster slots, its booster shop and its description popup, in the
// headless App on the virtual clock, as the map scene installs them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "composition/DeclaredServicesInstaller.h"
#include "composition/LevelPopupsInstaller.h"
#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/SettingsSignals.h"
#include "ingame/BoosterInventories.h"
#include "ingame/LevelScoreHolder.h"
#include "platform/app/App.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/scene/Camera.h"
#include "platform/support/HeadlessSettings.h"
#include "popups/GUIPopupLevel.h"
#include "popups/GUISelectBoosterShopPopup.h"
#include "popups/GUISelectBoostersDescriptionPopup.h"
#include "popups/support/SettingsFakes.h"
#include "rewards/CoinController.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::KeptSwitchesSound;
using Testing::ScriptedAds;
using State = GUISelectBooster_Item::StateEnums;

// Scene id the fixture registers its own bare scene under; loading it a second time is how a test
// ends a scene with the popup still open.
constexpr int BARE_SCENE = 5;
// The one level HardLevels calls hard. It lies above 6, so the video offer is up there as well.
constexpr int HARD_LEVEL = 38;
// A level for which the popup reports no available level, so Play must refuse it.
constexpr int NO_FILE_LEVEL = 2501;
// These aliases name the controller's own preference keys, so the tests can set and read the stock
// and the use totals without going through the code under test.
constexpr std::string_view EXTRA = SelectBoosterInventoryController::PREFS_EXTRA_BUBBLES_QUANTITY;
constexpr std::string_view SWAP = SelectBoosterInventoryController::PREFS_TRIPLE_SWAP_QUANTITY;
constexpr std::string_view USED_EXTRA = SelectBoosterInventoryController::PREFS_TOTAL_USED_EXTRA_BUBBLES;
constexpr std::string_view USED_SWAP = SelectBoosterInventoryController::PREFS_TOTAL_USED_TRIPLE_SWAP;

class HardLevels final : public IHardLevelController {
public:
    bool IsHardLevel(int level) const override { return level == HARD_LEVEL; }
};

// An in-memory score store. A level without a record gives an empty optional, which the popup must
// show as no stars; UpdateLevelData replaces a record even when the new score is lower.
class Scores final : public ILevelScoreHolder {
public:
    std::map<int, Data> records;
    std::optional<Data> GetScoreByLevel(int level) const override {
        auto found = records.find(level);
        return found == records.end() ? std::nullopt : std::optional<Data>(found->second);
    }
    void UpdateLevelData(int level, int score, int stars) override { records[level] = {level, score, stars}; }
    void Save() override {}
};

// Runs the popup inside a real App. The scene installer binds the fakes below in place of sound,
// ads, hard levels, scores and reachability, and the tests then press through the popup's methods
// or buttons and advance the clock by hand. Results are read from three sides: the widgets, the
// preferences, and the signals collected in hides, shopShown and the two counters.
class LevelPopup : public ::testing::Test {
public:
    void SetUp() override {
        // The analytics queue and the two booster flags are static and outlive the App, so they
        // are cleared before and after a test; otherwise one test's result would show up in the
        // next.
        AnalyticsHelper::Reset();
        GlobalData::ActivatedBoosterExtraBubbles = GlobalData::ActivatedBoosterTripleSwap = false;
        app = std::make_unique<App>(Platform::Testing::HeadlessSettings(data.pPath(), 1, GLIMMER_TEST_ASSET_ROOT), "");
        // The installer runs on each load of the scene and fills a new container. The fakes are
        // fixture members bound by instance, so what they recorded or were told carries over a
        // reload.
        app->pScenes().Register(BARE_SCENE, "bare", [this](SceneContext& ctx) {
            ctx.scene.CreateObject("Main Camera").AddComponent<Camera>().SetMain(true);
            Container& c = ctx.container;
            c.Bind<KeptSwitchesSound>().FromInstance(sound).As<ISoundController>();
            c.Bind<ScriptedAds>().FromInstance(ads).As<IAdManager>();
            c.Bind<HardLevels>().FromInstance(hard).As<IHardLevelController>();
            c.Bind<Scores>().FromInstance(scores).As<ILevelScoreHolder>();
            c.Bind<FixedReachability>().FromInstance(net).As<IReachability>();
            InstallDeclaredServices(c);
            InstallLevelStartPopups(c);
        });
        // Stocks and coins are written before the scene loads, so a test that sets nothing starts
        // with one of each booster and no coins.
        SetStocks(1, 1);
        Prefs().SetInt(CoinController::PREFS_COINS, 0);
        app->pScenes().LoadSceneNow(BARE_SCENE);
        app->Start();
        SignalBus& bus = app->pSignals();
        // Records shouldPlayGame for each hide: true after Play, false after a close. The length
        // of the vector is thus also the number of completed hides.
        bus.Subscribe<PopupLevel_Hide>([this](const PopupLevel_Hide& h) { hides.push_back(h.shouldPlayGame); });
        bus.Subscribe<GUISelectBoostersShopPopup_Showing>(
            [this](const GUISelectBoostersShopPopup_Showing& s) { shopShown.push_back(s.boosterType); });
        bus.Subscribe<GUINoInternetPopup_Showing>(std::function<void()>([this] { ++noInternet; }));
        bus.Subscribe<GUISelectBoostersDescriptionPopup_Hiding>(std::function<void()>([this] { ++descriptionHidden; }));
    }
    void TearDown() override {
        // The App must go first. Members are destroyed in reverse order of declaration, so without
        // this reset the fakes, declared after app, would be gone while the App's container still
        // referred to them. Resetting it before the static state is cleared also wipes whatever
        // the popup writes as its scene ends.
        app.reset();
        AnalyticsHelper::Reset();
        GlobalData::ActivatedBoosterExtraBubbles = GlobalData::ActivatedBoosterTripleSwap = false;
    }

    // Turns seconds into whole frames at 60 a second. The added 0.5 rounds to the nearest frame,
    // so 0.15 s gives 9 frames even if the product comes out slightly below 9.
    void Seconds(double s) { app->pLoop().RunFrames(static_cast<int64_t>(s * 60 + 0.5)); }
    IPreferences& Prefs() { return app->pPreferences(); }
    // Looked up on each call, so popup(), shop(), extra() and swap() follow a scene reload. A
    // reference kept from before a reload must not be used after it.
    Container& scope() { return *app->pScenes().pActiveContainer(); }
    GUIPopupLevel& popup() { return scope().Resolve<GUIPopupLevel>(); }
    GUISelectBoosterShopPopup& shop() { return scope().Resolve<GUISelectBoosterShopPopup>(); }
    GUISelectBooster_Item& extra() { return popup().pExtraBubbles(); }
    GUISelectBooster_Item& swap() { return popup().pTripleSwap(); }
    void SetStocks(int extraStock, int swapStock) {
        Prefs().SetInt(EXTRA, extraStock);
        Prefs().SetInt(SWAP, swapStock);
    }
    // Both vectors are ordered extra bubbles, then triple swap, as are the expected values in the
    // tests.
    std::vector<int> Stocks() { return {Prefs().GetInt(EXTRA, 1), Prefs().GetInt(SWAP, 1)}; }
    std::vector<int> Used() { return {Prefs().GetInt(USED_EXTRA, 0), Prefs().GetInt(USED_SWAP, 0)}; }
    // Opens the popup on the level and runs until it has scaled in.
    void Open(int level) {
        // 0.4 s is 24 frames. The level 5 test shows the scale-in still running at 0.2 s and
        // finished by 0.35 s, so this leaves a small margin.
        app->pSignals().Fire(PopupLevel_Show{.selectedLevel = level});
        Seconds(0.4);
    }
    // Copies the names in queue order, so back() is the latest event. Nothing empties the queue
    // within a test.
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (const CustomEventData& e : AnalyticsHelper::pCustomEventQueue()) names.push_back(e.eventName);
        return names;
    }

    // Declared before app so that the folder holding the preferences outlives the App that uses
    // it.
    Tolva::Platform::Testing::TempFolder data;
    std::unique_ptr<App> app;
    KeptSwitchesSound sound;
    ScriptedAds ads;
    HardLevels hard;
    Scores scores;
    FixedReachability net{true};
    std::vector<bool> hides;
    std::vector<SelectBoostersType> shopShown;
    int noInternet = 0, descriptionHidden = 0;
};

// ---- the slot -----------------------------------------------------------------------------------

TEST_F(LevelPopup, ASlotShowsEachStateAsItsTableSaysAndSweepsItsTickIn) {
    // Level 6 has usable slots and no tutorial, so the slot can be driven by hand from here.
    Open(6);
    GUISelectBooster_Item& slot = extra();
    struct Case {
        State state;
        int quantity;
        bool booster, lock, plus, tick, amount;
        const char* text;
    };
    // In the Normal state the quantity decides between plus and amount: zero and below give the
    // plus, so -2 looks just like 0, while 3 shows the number. Lock and Activated hide the amount
    // even with 3 in stock. A null text means the label is not checked, as it is hidden then.
    const Case cases[] = {
        {State::Lock, 3, false, true, false, false, false, nullptr},
        {State::Normal, 0, true, false, true, false, false, nullptr},
        {State::Normal, -2, true, false, true, false, false, nullptr},
        {State::Normal, 3, true, false, false, false, true, "3"},
        {State::Activated, 3, true, false, false, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.state) << " with " << c.quantity);
        slot.UpdateState(c.state, c.quantity);
        EXPECT_EQ(slot.pCurrentState(), c.state);
        EXPECT_EQ(slot.pBoosterImage().gameObject().pActiveSelf(), c.booster);
        EXPECT_EQ(slot.pLockImage().gameObject().pActiveSelf(), c.lock);
        EXPECT_EQ(slot.pPlusIcon().gameObject().pActiveSelf(), c.plus);
        EXPECT_EQ(slot.pTickIcon().gameObject().pActiveSelf(), c.tick);
        EXPECT_EQ(slot.pAmountGroup().pActiveSelf(), c.amount);
        if (c.text) {
            EXPECT_EQ(slot.pAmountText().GetText(), c.text);
        }
    }
    // The loop ends with the slot activated, so it goes back to Normal first; the next call is
    // then a real switch-on with a sweep of its own.
    slot.UpdateState(State::Normal, 1);
    slot.UpdateState(State::Activated, 0);
    EXPECT_EQ(slot.pTickIcon().GetFillAmount(), 0) << "the tick sweeps in from nothing";
    // The sweep lasts 0.5 s. After 0.25 s out-quad gives 1 - (1 - 0.5)^2 = 0.75, where a linear
    // sweep would stand at 0.5; the tolerance of 0.05 tells the two apart.
    Seconds(0.25);
    EXPECT_NEAR(slot.pTickIcon().GetFillAmount(), 0.75f, 0.05f) << "half the time, out-quad";
    // 0.55 s in all, just past the end of the sweep.
    Seconds(0.3);
    EXPECT_FLOAT_EQ(slot.pTickIcon().GetFillAmount(), 1);
    slot.UpdateState(State::Normal, 1);
    slot.Activate(false);
    EXPECT_FLOAT_EQ(slot.pTickIcon().GetFillAmount(), 1) << "without the sweep the tick is full at once";
}

// ---- the show -------------------------------------------------------------------------------------

TEST_F(LevelPopup, TheShowSetsTitleStarsSlotsThemeAndVideoOfferByLevel) {
    // Only level 6 has a record, so the other levels in the table must show no stars, including
    // those opened after level 6 had shown two.
    scores.records[6] = {6, 4000, 2};
    struct Case {
        const char* name;
        int level;
        bool remoteVideo;
        State slots;
        bool video, hardTheme;
        int stars;
    };
    // The rows sit on both sides of each threshold: slots unlock at 5, the video offer starts at
    // 6. The remote switch can take the offer away on a level that would have it, and the hard
    // level shows that the theme does not depend on a score.
    const Case cases[] = {
        {"level 4: locked, no video", 4, true, State::Lock, false, false, 0},
        {"level 5: usable, no video", 5, true, State::Normal, false, false, 0},
        {"level 6: the video offer", 6, true, State::Normal, true, false, 2},
        {"level 6, remote switch off", 6, false, State::Normal, false, false, 2},
        {"a hard level", HARD_LEVEL, true, State::Normal, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The remote data is only stored here; ApplyRemoteData makes the controller read it. Both
        // happen before Open, because the offer is decided as the popup shows.
        Prefs().SetString(SelectBoosterInventoryController::PREFS_REMOTE_DATA,
                          c.remoteVideo ? "" : R"({"enabledRewardedVideo":false})");
        scope().Resolve<SelectBoosterInventoryController>().ApplyRemoteData();
        // Unequal stocks let one show cover both looks of a usable slot: the number 2 on one and
        // the plus on the other.
        SetStocks(2, 0);
        // The sound fake counts over all the cases, so each case compares with the count before
        // its own show.
        const int opens = sound.opens;
        Open(c.level);
        EXPECT_TRUE(popup().pIsShown());
        EXPECT_EQ(sound.opens, opens + 1);
        EXPECT_EQ(popup().pTitle().GetText(), "Level " + std::to_string(c.level));
        EXPECT_EQ(popup().pIsHardTheme(), c.hardTheme);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(popup().pStar(i).gameObject().pActiveSelf(), i < c.stars) << "star " << i;
        }
        EXPECT_EQ(extra().pCurrentState(), c.slots);
        EXPECT_EQ(swap().pCurrentState(), c.slots);
        if (c.slots == State::Normal) {
            EXPECT_EQ(extra().pAmountText().GetText(), "2");
            EXPECT_TRUE(swap().pPlusIcon().gameObject().pActiveSelf()) << "no triple swap in stock";
        }
        // The offer is withdrawn by scaling its group to zero, not by deactivating it, and the
        // body sits 125 higher only while the offer is there. The two must change together.
        EXPECT_EQ(popup().pVideoGroup().transform().GetLocalScale().x, c.video ? 1.0f : 0.0f);
        EXPECT_EQ(popup().pBody().GetAnchoredPosition().y, c.video ? 125.0f : 0.0f);
        EXPECT_FALSE(popup().pLoadingIcon().gameObject().pActiveSelf());
        EXPECT_TRUE(popup().pWatchVideoText().gameObject().pActiveSelf());
        const float turned = popup().pLight().transform().GetLocalRotationZ();
        Seconds(1);
        // Adding 720 keeps the value positive and the fmod removes a wrap past zero. A light going
        // from 30 to -60 may report 300: 30 - 300 + 720 = 450, and 450 mod 360 is 90.
        EXPECT_NEAR(std::fmod(turned - popup().pLight().transform().GetLocalRotationZ() + 720.0f, 360.0f), 90, 1)
            << "the light turns a quarter a second, clockwise";
        // The hide has to finish before the next case opens the popup again, and its signal is
        // what the check after the loop counts.
        popup().Close();
        Seconds(0.3);
    }
    EXPECT_EQ(hides, std::vector<bool>(5, false));
}

TEST_F(LevelPopup, OnLevelFourASlotPressChangesNothing) {
    // Level 4 is the last level with locked slots. They are pressed through the methods and
    // through a real button, since either way in has to respect the lock.
    Open(4);
    popup().OnPressedBoosterExtraBubbles();
    extra().pButton().Click();
    popup().OnPressedBoosterTripleSwap();
    // Long enough for a wrongly opened shop to have appeared or for a tick to have swept in.
    Seconds(0.6);
    EXPECT_EQ(extra().pCurrentState(), State::Lock);
    EXPECT_EQ(swap().pCurrentState(), State::Lock);
    EXPECT_EQ(Stocks(), (std::vector<int>{1, 1}));
    EXPECT_TRUE(shopShown.empty());
    // Locked slots must not block the level itself: Play still hides the popup with true, and
    // hands no booster on.
    popup().Play();
    Seconds(0.3);
    EXPECT_EQ(hides, std::vector<bool>{true});
    EXPECT_FALSE(GlobalData::ActivatedBoosterExtraBubbles || GlobalData::ActivatedBoosterTripleSwap);
}

TEST_F(LevelPopup, OnLevelFiveTheTutorialFollowsTheScaleInAndItsContinueSwitchesBothOnForFree) {
    // Fired directly instead of through Open, whose 0.4 s would run past the moment the tutorial
    // starts.
    app->pSignals().Fire(PopupLevel_Show{.selectedLevel = 5});
    Seconds(0.2);
    EXPECT_FALSE(popup().pShowingTutorial()) << "not before the body has scaled in";
    EXPECT_FALSE(popup().pTutorialGroup().pActiveSelf());
    // 0.35 s after the signal the body has finished scaling in, and the tutorial has begun.
    Seconds(0.15);
    EXPECT_TRUE(popup().pShowingTutorial());
    EXPECT_TRUE(popup().pTutorialGroup().pActiveSelf());
    EXPECT_TRUE(popup().pTutorialShadow().pEnabled());
    // The shadow fades in after the tutorial starts; 0.25 s later it has reached its full alpha of
    // 0.8.
    Seconds(0.25);
    EXPECT_FLOAT_EQ(popup().pTutorialShadow().GetAlpha(), 0.8f);

    // The stock is 1, so a press that got through would switch the slot on and leave 0. Both are
    // checked, because either alone would break the free offer that follows.
    popup().OnPressedBoosterExtraBubbles();
    EXPECT_EQ(extra().pCurrentState(), State::Normal) << "a press during the tutorial does nothing";
    EXPECT_EQ(Stocks(), (std::vector<int>{1, 1}));

    // Continue ends the tutorial and activates both slots without the payment a press makes, so
    // neither the stock nor the use totals move.
    popup().pTutorialContinueButton().Click();
    EXPECT_FALSE(popup().pShowingTutorial());
    EXPECT_FALSE(popup().pTutorialGroup().pActiveSelf());
    EXPECT_FALSE(popup().pTutorialShadow().pEnabled());
    EXPECT_EQ(extra().pCurrentState(), State::Activated);
    EXPECT_EQ(swap().pCurrentState(), State::Activated);
    EXPECT_EQ(Stocks(), (std::vector<int>{1, 1})) << "the tutorial's boosters are free";
    EXPECT_EQ(Used(), (std::vector<int>{0, 0})) << "and not counted";
    // Free boosters reach the level like paid ones: Play sets both flags. It also stores the
    // selected level as the last one played.
    popup().Play();
    Seconds(0.3);
    EXPECT_TRUE(GlobalData::ActivatedBoosterExtraBubbles);
    EXPECT_TRUE(GlobalData::ActivatedBoosterTripleSwap);
    EXPECT_EQ(Prefs().GetInt(Constants::PREFS_LAST_LEVEL_ID, 1), 5);

    // Both slots were active when the popup last hid, so this show proves that neither their state
    // nor the finished tutorial is remembered.
    Open(5);
    EXPECT_TRUE(popup().pShowingTutorial()) << "shown every time the popup opens on level 5";
    EXPECT_EQ(extra().pCurrentState(), State::Normal) << "a new show resets the slots";
}

// ---- switching boosters on ------------------------------------------------------------------------

TEST_F(LevelPopup, APressWithStockSwitchesOnTakesOneAndCountsItAndBothHideTheVideoOffer) {
    SetStocks(3, 2);
    // Starting the total at 7 makes the event report 8, which shows that it carries the running
    // total and not a count for this popup.
    Prefs().SetInt(USED_EXTRA, 7);
    Open(6);
    popup().OnPressedBoosterExtraBubbles();
    EXPECT_EQ(extra().pCurrentState(), State::Activated);
    EXPECT_EQ(Stocks(), (std::vector<int>{2, 2}));
    EXPECT_EQ(Used(), (std::vector<int>{8, 0}));
    // Asserted because back() on an empty queue would be undefined.
    ASSERT_FALSE(AnalyticsHelper::pCustomEventQueue().empty());
    const CustomEventData& used = AnalyticsHelper::pCustomEventQueue().back();
    EXPECT_EQ(used.eventName, "booster_extrabubble");
    EXPECT_EQ(used.parameters, (AnalyticsParameters{{"total_used", "8"}, {"level_name", "6"}}));
    // With 2 still in stock, a second press could take another one; the slot's Activated state has
    // to stop it.
    popup().OnPressedBoosterExtraBubbles();
    EXPECT_EQ(Stocks(), (std::vector<int>{2, 2})) << "an active slot takes no second press";
    Seconds(0.3);
    EXPECT_EQ(popup().pVideoGroup().transform().GetLocalScale().x, 1.0f) << "one booster leaves the offer";

    popup().OnPressedBoosterTripleSwap();
    EXPECT_EQ(EventNames().back(), "booster_tripleswap");
    // 0.1 s is partway through the offer's shrink and 0.25 s is past its end, so the two checks
    // show that it is animated and not cut off at once.
    Seconds(0.1);
    EXPECT_GT(popup().pVideoGroup().transform().GetLocalScale().x, 0.0f);
    EXPECT_LT(popup().pVideoGroup().transform().GetLocalScale().x, 1.0f);
    Seconds(0.15);
    EXPECT_EQ(popup().pVideoGroup().transform().GetLocalScale().x, 0.0f);
    EXPECT_EQ(popup().pBody().GetAnchoredPosition().y, 0.0f);

    // Play takes nothing further. The stocks began at 3 and 2 and lost one each at the presses, so
    // they stay at 2 and 1.
    popup().Play();
    Seconds(0.3);
    EXPECT_EQ(hides, std::vector<bool>{true});
    EXPECT_TRUE(GlobalData::ActivatedBoosterExtraBubbles);
    EXPECT_TRUE(GlobalData::ActivatedBoosterTripleSwap);
    EXPECT_EQ(Stocks(), (std::vector<int>{2, 1})) << "played: both spent";
    EXPECT_EQ(Prefs().GetInt(Constants::PREFS_LAST_LEVEL_ID, 1), 6);
}

TEST_F(LevelPopup, AnEmptyStockOpensTheShopWhoseThreePackSwitchesTheSlotOnWithTwoLeft) {
    SetStocks(0, 1);
    // Exactly the price of the three pack, so that purchase leaves 0 and the nine pack at 820 is
    // out of reach.
    Prefs().SetInt(CoinController::PREFS_COINS, 300);
    Open(6);
    popup().OnPressedBoosterExtraBubbles();
    // The signal arrives during the press itself, before a frame has run. The slot must stay
    // Normal, since opening the shop does not yet give a booster.
    EXPECT_EQ(shopShown, std::vector<SelectBoostersType>{SelectBoostersType::ExtraBubbles});
    EXPECT_EQ(extra().pCurrentState(), State::Normal);
    Seconds(0.4);
    ASSERT_TRUE(shop().pIsShown());
    EXPECT_EQ(shop().pHeaderText().GetText(), "Extra Bubbles");
    const char* amounts[] = {"x1", "x3", "x9"};
    const char* costs[] = {"120", "300", "820"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shop().pItem(i).pAmountText().GetText(), amounts[i]);
        EXPECT_EQ(shop().pItem(i).pCostText().GetText(), costs[i]);
        EXPECT_EQ(shop().pItem(i).pIconImage().GetSprite(), "prebooster_extra_bubbles");
    }
    // A row the player cannot pay for and rows on either side of the valid range 0 to 2 are all
    // ignored: no coins move and the shop does not close.
    shop().OnPressedBuy(2);  // 820: too dear
    shop().OnPressedBuy(3);  // no such row
    shop().OnPressedBuy(-1);
    EXPECT_TRUE(shop().pIsOpen()) << "nothing bought, the shop stays";
    EXPECT_EQ(Prefs().GetInt(CoinController::PREFS_COINS, 0), 300);

    // The purchase settles at once, adding 3 to the stock and taking 300 coins. The slot changes
    // only when the shop hides.
    shop().pItem(1).pButton().Click();
    EXPECT_EQ(Prefs().GetInt(EXTRA, 0), 3) << "the pack is in the stock";
    EXPECT_EQ(Prefs().GetInt(CoinController::PREFS_COINS, 0), 0);
    Seconds(0.3);
    EXPECT_FALSE(shop().pIsShown());
    // Coming back from the shop, the slot is switched on as if pressed: one of the three is taken,
    // leaving 2, and the use is counted.
    EXPECT_EQ(extra().pCurrentState(), State::Activated);
    EXPECT_EQ(Stocks(), (std::vector<int>{2, 1}));
    EXPECT_EQ(Used(), (std::vector<int>{1, 0}));

    // The triple swap has one in stock, so this press activates it without a shop. That makes both
    // active, and the offer goes although the first came from a purchase.
    popup().OnPressedBoosterTripleSwap();
    Seconds(0.3);
    EXPECT_EQ(popup().pVideoGroup().transform().GetLocalScale().x, 0.0f) << "a press switching on the second hides it";
}

TEST_F(LevelPopup, ClosingTheShopLeavesTheSlotAndTheSecondBoosterThroughItLeavesTheVideoOffer) {
    // The triple swap is the empty one here, so the same shop has to show that booster's title and
    // prices.
    SetStocks(1, 0);
    Prefs().SetInt(CoinController::PREFS_COINS, 1000);
    Open(6);
    popup().OnPressedBoosterTripleSwap();
    Seconds(0.4);
    EXPECT_EQ(shop().pHeaderText().GetText(), "Triple Swap");
    const char* costs[] = {"80", "150", "400"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shop().pItem(i).pCostText().GetText(), costs[i]);
    }
    // Closing without a purchase hides the shop with nothing to activate, so the slot and the
    // stock remain as they were.
    shop().pCloseButton().Click();
    Seconds(0.3);
    EXPECT_EQ(swap().pCurrentState(), State::Normal);
    EXPECT_EQ(Stocks(), (std::vector<int>{1, 0}));

    // The extra bubbles are switched on from stock first, so the triple swap bought next is the
    // second active booster.
    popup().OnPressedBoosterExtraBubbles();
    popup().OnPressedBoosterTripleSwap();
    Seconds(0.4);
    shop().OnPressedBuy(0);
    Seconds(0.3);
    EXPECT_EQ(swap().pCurrentState(), State::Activated);
    // The single pack costs 80, so 1000 becomes 920. The bought booster goes into the slot as the
    // shop hides.
    EXPECT_EQ(Prefs().GetInt(CoinController::PREFS_COINS, 0), 920);
    // Both boosters are on, yet the offer stays. Only a slot press or a watched video withdraws
    // it; activation by the shop's hide does not.
    EXPECT_EQ(popup().pVideoGroup().transform().GetLocalScale().x, 1.0f) << "the shop's path leaves the offer up";
}

// ---- the stock stays honest -----------------------------------------------------------------------

TEST_F(LevelPopup, BoostersPaidForAndNotPlayedGoBackWhenThePopupClosesAndAreSpentWhenPlayed) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; they reach the
        // popup, shop and clock through the fixture passed in.
        void (*switchOn)(LevelPopup&);
        bool play;
        std::vector<int> stocks, used;
        int coins;
        bool flags;
    };
    // A close undoes what the slots took and the use counts, but not a purchase. In the shop row
    // the stock goes 0, 3 after buying, 2 once the slot is on, and back to 3 on the close, while
    // the 300 coins stay spent.
    const Case cases[] = {
        {"both from the stock, closed", [](LevelPopup& t) {
             t.popup().OnPressedBoosterExtraBubbles();
             t.popup().OnPressedBoosterTripleSwap();
         }, false, {1, 1}, {0, 0}, 300, false},
        {"both from the stock, played", [](LevelPopup& t) {
             t.popup().OnPressedBoosterExtraBubbles();
             t.popup().OnPressedBoosterTripleSwap();
         }, true, {0, 0}, {1, 1}, 300, true},
        {"bought in the shop, closed: the pack stays bought", [](LevelPopup& t) {
             // Changed after the popup has opened, with its slot still showing one in stock. The
             // press leads to the shop because it reads the stored quantity, not the label.
             t.SetStocks(0, 1);
             t.popup().OnPressedBoosterExtraBubbles();
             t.Seconds(0.4);
             t.shop().OnPressedBuy(1);
             t.Seconds(0.3);
         }, false, {3, 1}, {0, 0}, 0, false},
        {"free from the tutorial, closed", [](LevelPopup& t) {
             // Setting the slot directly stands for a booster nobody paid for. The close must not
             // return one, or the stock would grow from 1 to 2.
             t.popup().pExtraBubbles().UpdateState(State::Activated, 0);
         }, false, {1, 1}, {0, 0}, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetStocks(1, 1);
        Prefs().SetInt(USED_EXTRA, 0);
        Prefs().SetInt(USED_SWAP, 0);
        Prefs().SetInt(CoinController::PREFS_COINS, 300);
        // Both flags start true, so a close passes only if it clears them; leaving them alone
        // would show up as a booster carried into the level.
        GlobalData::ActivatedBoosterExtraBubbles = GlobalData::ActivatedBoosterTripleSwap = true;
        hides.clear();
        Open(6);
        c.switchOn(*this);
        if (c.play) popup().Play();
        else popup().pCloseButton().Click();
        Seconds(0.3);
        EXPECT_EQ(hides, std::vector<bool>{c.play});
        EXPECT_EQ(Stocks(), c.stocks);
        EXPECT_EQ(Used(), c.used);
        EXPECT_EQ(Prefs().GetInt(CoinController::PREFS_COINS, 0), c.coins);
        EXPECT_EQ(GlobalData::ActivatedBoosterExtraBubbles, c.flags) << "nothing handed to a level start after a close";
        EXPECT_EQ(GlobalData::ActivatedBoosterTripleSwap, c.flags);
    }
}

TEST_F(LevelPopup, ASceneEndingWithThePopupOpenGivesTheBoostersBackToo) {
    Open(6);
    popup().OnPressedBoosterExtraBubbles();
    // The press has already taken one; without that the check after the reload would prove
    // nothing.
    ASSERT_EQ(Stocks(), (std::vector<int>{0, 1}));
    // Loading the scene again destroys the open popup without a Close or a Play. Its teardown has
    // to return the booster, take back the use count and leave the flag off.
    app->pScenes().LoadSceneNow(BARE_SCENE);
    Seconds(0.1);
    EXPECT_EQ(Stocks(), (std::vector<int>{1, 1}));
    EXPECT_EQ(Used(), (std::vector<int>{0, 0}));
    EXPECT_FALSE(GlobalData::ActivatedBoosterExtraBubbles);
    Open(6);
    popup().OnPressedBoosterExtraBubbles();
    // No frames are run between Play and the reload, so the hide has not finished. Play itself
    // must mark the booster as spent, or the teardown would give it back.
    popup().Play();
    app->pScenes().LoadSceneNow(BARE_SCENE);
    EXPECT_EQ(Stocks(), (std::vector<int>{0, 1})) << "played: spent";
}

// ---- the rewarded video ---------------------------------------------------------------------------

TEST_F(LevelPopup, WithoutInternetTheVideoButtonOpensTheNoticeAndAsksForNothing) {
    // The check happens when the button is pressed, so with no connection the ad service is not
    // even asked and the spinner stays off.
    net.Set(false);
    Open(6);
    popup().pWatchVideoButton().Click();
    Seconds(0.5);
    EXPECT_EQ(noInternet, 1);
    EXPECT_EQ(ads.videoRequests, 0);
    EXPECT_FALSE(popup().pLoadingIcon().gameObject().pActiveSelf());
}

TEST_F(LevelPopup, TheVideoWaitShowsTheSpinnerForAtMostFourSecondsAndShowsAVideoThatLoads) {
    // loadsAt and endsAt count seconds from the press: when the fake starts to have a video, and
    // when the spinner must be gone. shown is the number of videos played by then.
    struct Case {
        const char* name;
        AdsRequestingState answer;
        double loadsAt;  // < 0: never
        bool spinner;
        double endsAt;
        int shown;
    };
    // A loaded video plays without a wait. A request that is allowed or already under way waits,
    // for 4 s at most, while a refused request ends at once with nothing shown.
    const Case cases[] = {
        {"loaded already", AdsRequestingState::ALLOW, 0, false, 0, 1},
        {"loads after 2 s", AdsRequestingState::ALLOW, 2, true, 2, 1},
        {"never loads", AdsRequestingState::IS_REQUESTING, -1, true, 4, 0},
        {"no request allowed", AdsRequestingState::DO_NOT_ALLOW, -1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake is shared by the cases, so its loaded state, answer and count are set anew
        // before each press.
        ads.videoLoaded = c.loadsAt == 0;
        ads.requestAnswer = c.answer;
        ads.videosShown = 0;
        Open(6);
        popup().OnPressedWatchVideo();
        EXPECT_EQ(popup().pLoadingIcon().gameObject().pActiveSelf(), c.spinner);
        EXPECT_EQ(popup().pWatchVideoText().gameObject().pActiveSelf(), !c.spinner);
        // Play and the video button are blocked during the wait, so the player cannot start the
        // level or ask for a second video meanwhile.
        EXPECT_EQ(popup().pPlayButton().pInteractable(), !c.spinner);
        EXPECT_EQ(popup().pWatchVideoButton().pInteractable(), !c.spinner);
        double t = 0;
        // Adding 0.1 repeatedly does not give exact sums. The small margin keeps the loop from
        // running one step too many, so a wait of 2 s takes 20 steps.
        while (t + 1e-6 < c.endsAt) {
            EXPECT_TRUE(popup().pLoadingIcon().gameObject().pActiveSelf()) << "still waiting at " << t;
            Seconds(0.1);
            t += 0.1;
            if (c.loadsAt > 0 && t + 1e-6 >= c.loadsAt) ads.videoLoaded = true;
        }
        // Gives the popup frames in which to notice the video or the time limit, and then to put
        // the text and buttons back.
        Seconds(0.3);
        EXPECT_FALSE(popup().pLoadingIcon().gameObject().pActiveSelf());
        EXPECT_TRUE(popup().pPlayButton().pInteractable());
        EXPECT_TRUE(popup().pWatchVideoButton().pInteractable());
        EXPECT_EQ(ads.videosShown, c.shown);
        // The video ends without a reward. This is sent only where one was shown, and it must
        // leave the slot as it was.
        if (c.shown) ads.onWatchVideoReward().Invoke(false);
        EXPECT_EQ(extra().pCurrentState(), State::Normal) << "nothing granted without the reward";
        popup().Close();
        Seconds(0.3);
    }
}

TEST_F(LevelPopup, ASlotPressOrTheHideCancelsTheVideoWaitAndNothingIsShown) {
    ads.requestAnswer = AdsRequestingState::ALLOW;
    for (bool byPress : {true, false}) {
        SCOPED_TRACE(byPress ? "a slot pressed" : "closed");
        Open(6);
        popup().OnPressedWatchVideo();
        // One second in is well within the four second limit, so a spinner that disappears later
        // was cancelled and did not time out.
        Seconds(1);
        ASSERT_TRUE(popup().pLoadingIcon().gameObject().pActiveSelf());
        if (byPress) popup().OnPressedBoosterExtraBubbles();
        else popup().Close();
        Seconds(0.1);
        // The video becomes available after the cancel. A wait that was still running would show
        // it within the next half second.
        ads.videoLoaded = true;
        Seconds(0.5);
        EXPECT_FALSE(popup().pLoadingIcon().gameObject().pActiveSelf());
        EXPECT_EQ(ads.videosShown, 0);
        // In the other pass the popup is already closed; here it still has to close, which also
        // returns the booster the press took.
        if (byPress) popup().Close();
        Seconds(0.3);
        // Left loaded, the video would play at once in the next pass and there would be no wait to
        // cancel.
        ads.videoLoaded = false;
    }
}

TEST_F(LevelPopup, AWatchedVideoSwitchesOneBoosterOnForFreeAndWithTheTripleSwapOnTheExtraBubbles) {
    ads.videoLoaded = true;
    // A total that starts at 4 shows that shown videos are added to the stored number: 12 rounds
    // bring it to 16.
    Prefs().SetInt(GUIPopupLevel::PREFS_TOTAL_SHOWN_REWARDED, 4);
    std::set<int> firstPicks;
    // Even rounds leave the choice to the popup; odd rounds switch the triple swap on first, so
    // the extra bubbles are the only booster left to give. That makes six free picks, in which
    // both boosters have to turn up.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const bool swapFirst = round % 2 == 1;
        Open(6);
        if (swapFirst) popup().OnPressedBoosterTripleSwap();
        popup().OnPressedWatchVideo();
        ads.onWatchVideoReward().Invoke(true);
        // A handler left behind would also answer the next round's reward and grant a second
        // booster.
        EXPECT_TRUE(ads.onWatchVideoReward().pIsEmpty()) << "the handler takes itself off";
        if (swapFirst) {
            EXPECT_EQ(extra().pCurrentState(), State::Activated) << "the triple swap on: always the extra bubbles";
            Seconds(0.3);
            EXPECT_EQ(popup().pVideoGroup().transform().GetLocalScale().x, 0.0f);
        } else {
            const bool e = extra().pCurrentState() == State::Activated, s = swap().pCurrentState() == State::Activated;
            EXPECT_NE(e, s) << "exactly one";
            firstPicks.insert(s ? 1 : 0);
        }
        // In odd rounds the triple swap was paid for by the press, so its stock drops to 0; the
        // booster from the video takes nothing in either kind of round.
        EXPECT_EQ(Stocks(), (std::vector<int>{1, swapFirst ? 0 : 1})) << "the video's booster is free";
        popup().Play();
        Seconds(0.3);
        // Play has spent the triple swap in odd rounds, so the stock is refilled; otherwise its
        // next press would open the shop.
        SetStocks(1, 1);
    }
    EXPECT_EQ(firstPicks, (std::set<int>{0, 1})) << "both boosters come up";
    EXPECT_EQ(Prefs().GetInt(GUIPopupLevel::PREFS_TOTAL_SHOWN_REWARDED, 0), 16);
    int videoEvents = 0;
    for (const CustomEventData& e : AnalyticsHelper::pCustomEventQueue())
        if (e.eventName == "ads_video_get_booster_selectlevel") ++videoEvents;
    EXPECT_EQ(videoEvents, 12);
}

// ---- play, help -----------------------------------------------------------------------------------

TEST_F(LevelPopup, PlayOnALevelWithoutAFileOnlyClicks) {
    Open(NO_FILE_LEVEL);
    EXPECT_FALSE(popup().pIsAvailableLevel());
    // The button stays clickable, but the click has no effect on the game: the popup stays open,
    // no hide is fired and the last level keeps its default of 1.
    popup().pPlayButton().Click();
    Seconds(0.5);
    EXPECT_TRUE(popup().pIsOpen());
    EXPECT_TRUE(hides.empty());
    EXPECT_EQ(Prefs().GetInt(Constants::PREFS_LAST_LEVEL_ID, 1), 1);
}

TEST_F(LevelPopup, TheHelpButtonOpensTheDescriptionWhoseInsetAloneTakesTheHardTheme) {
    // Resolved once for the whole test, which is fine because the scene is not reloaded here.
    GUISelectBoostersDescriptionPopup& description = scope().Resolve<GUISelectBoostersDescriptionPopup>();
    for (int level : {6, HARD_LEVEL}) {
        SCOPED_TRACE(level);
        Open(level);
        popup().OnPressedDescriptionPopup();
        Seconds(0.4);
        EXPECT_TRUE(description.pIsShown());
        EXPECT_FLOAT_EQ(description.pShadowAlpha(), 0.85f);
        const PopupTheme theme;
        // Only the inset follows the level. The outer background is compared with the normal theme
        // on both levels, so a hard sprite there on level 38 would fail.
        EXPECT_EQ(description.pMiniBackground()->GetSprite(), theme.MiniBackground(level == HARD_LEVEL));
        EXPECT_EQ(description.pPopupBackground().GetSprite(), theme.PopupBackground(false));
        description.pCloseButton().Click();
        Seconds(0.3);
        EXPECT_FALSE(description.pIsShown());
        EXPECT_TRUE(popup().pIsOpen()) << "the level popup is still there";
        popup().Close();
        Seconds(0.3);
    }
    // One hiding signal for each of the two closes.
    EXPECT_EQ(descriptionHidden, 2);
}

}  // namespace
}  // namespace Tolva::Glimmer
