// The lose popup in the headless App on the virtual clock: what it offers by the level, replay and
// close straight to their states, and the pre-level boosters' costs — kept for the replay, given
// back on the way to the map, a pack from the shop kept either way, a booster for a video free.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "platform/app/App.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/scene/Camera.h"
#include "platform/signals/SignalBus.h"
#include "platform/support/HeadlessSettings.h"
#include "popups/GUIPopupLose.h"
#include "popups/support/VideoAds.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::KeptSwitchesSound;
using Testing::VideoAds;
using State = GUISelectBooster_Item::StateEnums;

// Scene id for the installer below, which builds the popup itself.
constexpr int BARE_SCENE = 5;

// States that do nothing, so a ChangeState only moves the manager's current state and the tests
// can read where the popup sent the game.
class NoState final : public IGameState {
public:
    void EnterState() override {}
    void ExitState() override {}
    void Tick() override {}
    void LateTick() override {}
};

// Builds the lose popup directly from its services and holds it, so a test can destroy it at a
// chosen moment. There is no shop here: the tests listen for the signal that asks for it and fire
// its answer themselves.
class LosePopup : public ::testing::Test {
protected:
    void SetUp() override {
        GlobalData::ResetForTests();
        AnalyticsHelper::Reset();
        app = std::make_unique<App>(Platform::Testing::HeadlessSettings(data.pPath(), 1), "");
        app->pScenes().Register(BARE_SCENE, "bare", [this](SceneContext& ctx) {
            Camera& camera = ctx.scene.CreateObject("Main Camera").AddComponent<Camera>();
            camera.SetMain(true);
            Container& c = ctx.container;
            c.Bind<KeptSwitchesSound>().FromInstance(sound).As<ISoundController>();
            c.Bind<NullHardLevelController>().FromFactory([](Container&) { return std::make_unique<NullHardLevelController>(); }).As<IHardLevelController>();
            // The list holds plain pointers into the fixture's array, copied into the factory. The
            // array must therefore outlive the manager, which is why TearDown resets the App
            // before the members go.
            GameStateManager::StateList list{};
            for (size_t i = 0; i < list.size(); ++i) list[i] = &states[i];
            c.Bind<GameStateManager>().FromFactory([list](Container&) { return std::make_unique<GameStateManager>(list); });
            InstallPopupTheme(c);
            SignalBus& bus = c.Resolve<SignalBus>();
            // An optional, because the controller needs the App's preferences and cannot be built
            // with the fixture. The popup refers to this same object, so the tests see its stock
            // changes directly.
            boosters.emplace(app->pPreferences());
            popup = std::make_unique<GUIPopupLose>(ctx.scene, PopupServicesFrom(c),
                                                   GUIPopupLose::Services{.signals = bus,
                                                                          .manager = c.ResolveLazy<GameStateManager>(),
                                                                          .prefs = app->pPreferences(),
                                                                          .boosters = *boosters,
                                                                          .ads = ads,
                                                                          .reachability = reachability,
                                                                          .time = app->pTime(),
                                                                          .random = random});
            signals = &bus;
            subs = {bus.Subscribe<PopupLose_Hide>(std::function<void()>([this] { ++hidings; })),
                    bus.Subscribe<GUISelectBoostersShopPopup_Showing>(
                        [this](const GUISelectBoostersShopPopup_Showing& s) { shops.push_back(s.boosterType); })};
            manager = &c.Resolve<GameStateManager>();
        });
        app->pScenes().LoadSceneNow(BARE_SCENE);
        app->Start();
    }
    void TearDown() override {
        // The order matters: unsubscribe while the bus still exists, then drop the popup, which
        // uses the App's preferences, signals and time, and then the App. Resetting the popup
        // again after a test has done so does nothing.
        for (Subscription& s : subs) signals->Unsubscribe(s);
        popup.reset();
        app.reset();
        GlobalData::ResetForTests();
    }
    IPreferences& Prefs() { return app->pPreferences(); }
    void Seconds(double s) { app->pLoop().RunFrames(static_cast<int64_t>(s * 60 + 0.5)); }
    // The popup takes its level from the stored last level, not from the signal, so that is
    // written first. Entering GameOver beforehand makes a later Replay or BackToMap clearly the
    // popup's doing.
    void Lose(int level) {
        Prefs().SetInt(Constants::PREFS_LAST_LEVEL_ID, level);
        manager->ChangeState(GameStates::GameOver);
        signals->Fire(PopupLose_Show{});
        Seconds(0.4);
    }
    void Stocks(int extra, int swap) {
        // The controller takes changes, not totals, so the difference is passed: going from 1 to 0
        // sends -1.
        boosters->ChangeBoosterExtraBubblesQuantity(extra - boosters->GetBoosterExtraBubblesQuantity());
        boosters->ChangeBoosterTripleSwapQuantity(swap - boosters->GetBoosterTripleSwapQuantity());
    }

    Tolva::Platform::Testing::TempFolder data;
    std::unique_ptr<App> app;
    KeptSwitchesSound sound;
    VideoAds ads;
    FixedReachability reachability{true};
    // A fixed seed makes the video's choice of booster the same on each run.
    Random random{7};
    std::array<NoState, GAME_STATE_COUNT> states;
    std::optional<SelectBoosterInventoryController> boosters;
    std::unique_ptr<GUIPopupLose> popup;
    // Set by the scene installer and owned by the App's containers, so both are valid only until
    // app is reset.
    GameStateManager* manager = nullptr;
    SignalBus* signals = nullptr;
    std::vector<Subscription> subs;
    std::vector<SelectBoostersType> shops;
    int hidings = 0;
};

TEST_F(LosePopup, TheLevelDecidesTheCloseButtonTheSlotsAndTheVideoOffer) {
    struct Case {
        int level;
        bool close;
        State slots;
        bool video;
    };
    Stocks(2, 0);
    // Four neighbouring levels, each adding one thing: level 3 has no close button, 4 gains it, 5
    // unlocks the slots and 6 brings the video offer with the raised body.
    for (const Case& c : {Case{3, false, State::Lock, false}, Case{4, true, State::Lock, false},
                          Case{5, true, State::Normal, false}, Case{6, true, State::Normal, true}}) {
        SCOPED_TRACE(c.level);
        Lose(c.level);
        EXPECT_EQ(popup->pTitle().GetText(), "Level " + std::to_string(c.level));
        EXPECT_EQ(popup->pFailedText().GetText(), "Level failed");
        EXPECT_EQ(popup->pCloseButton().pActiveSelf(), c.close);
        EXPECT_EQ(popup->pExtraBubbles().pCurrentState(), c.slots);
        EXPECT_EQ(popup->pTripleSwap().pCurrentState(), c.slots);
        if (c.slots == State::Normal) {
            EXPECT_EQ(popup->pExtraBubbles().pAmountText().GetText(), "2");
        }
        EXPECT_FLOAT_EQ(popup->pVideoGroup().transform().GetLocalScale().x, c.video ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(popup->pBody().GetAnchoredPosition().y, c.video ? GUIPopupLose::VIDEO_BODY_HEIGHT : 0);
        // Leaves through Replay because level 3 offers no close button; the pause lets the hide
        // end before the next level is shown.
        popup->Replay();
        Seconds(0.3);
    }
}

TEST_F(LosePopup, ReplayKeepsTheBoosterSwitchedOnForTheReplayedAttemptAndLogsTheLevel) {
    Stocks(2, 1);
    Lose(7);
    popup->OnPressedBoosterExtraBubbles();
    EXPECT_EQ(popup->pExtraBubbles().pCurrentState(), State::Activated);
    EXPECT_EQ(boosters->GetBoosterExtraBubblesQuantity(), 1);
    popup->Replay();
    // Checked before a frame runs: the state, the flags and the stock are settled inside Replay,
    // while PopupLose_Hide follows only when the hide has finished.
    EXPECT_EQ(manager->CurrentState(), GameStates::Replay) << "at once, not after the hide";
    EXPECT_TRUE(GlobalData::ActivatedBoosterExtraBubbles);
    EXPECT_FALSE(GlobalData::ActivatedBoosterTripleSwap);
    // One was taken by the press, 2 to 1, and Replay neither returns it nor takes another. The
    // triple swap was not pressed and keeps its 1.
    EXPECT_EQ(boosters->GetBoosterExtraBubblesQuantity(), 1);
    EXPECT_EQ(boosters->GetBoosterTripleSwapQuantity(), 1);
    EXPECT_EQ(hidings, 0);
    Seconds(0.3);
    EXPECT_EQ(hidings, 1);
    const CustomEventData& logged = AnalyticsHelper::pCustomEventQueue().back();
    EXPECT_EQ(logged.eventName, "replay_gameover");
    // The parameters are optional, so they are asserted before being dereferenced.
    ASSERT_TRUE(logged.parameters);
    EXPECT_EQ(*logged.parameters, (AnalyticsParameters{{"level_name", std::string("7")}}));
}

TEST_F(LosePopup, TheWayToTheMapGivesBackWhatWasPaidAndKeepsAPackBoughtInTheShop) {
    Stocks(1, 0);
    GlobalData::ActivatedBoosterTripleSwap = true;  // left from an earlier level start popup
    Lose(8);
    popup->OnPressedBoosterExtraBubbles();
    EXPECT_EQ(boosters->GetBoosterExtraBubblesQuantity(), 0);
    popup->OnPressedBoosterTripleSwap();
    ASSERT_EQ(shops, std::vector<SelectBoostersType>{SelectBoostersType::TripleSwap}) << "no stock: the shop";
    // The shop sells a pack of three and hides.
    boosters->ChangeBoosterTripleSwapQuantity(3);
    // Plays the shop's part after a purchase. With shouldActivateBooster set, the popup switches
    // the slot on and takes one from the new pack, leaving 2.
    signals->Fire(GUISelectBoostersShopPopup_Hiding{.boosterType = SelectBoostersType::TripleSwap, .shouldActivateBooster = true});
    EXPECT_EQ(popup->pTripleSwap().pCurrentState(), State::Activated);
    EXPECT_EQ(boosters->GetBoosterTripleSwapQuantity(), 2);

    // Close returns one of each booster taken: the extra bubbles go from 0 to 1 and the triple
    // swap from 2 to 3. It also clears the flag that was already set before this popup opened.
    popup->Close();
    EXPECT_EQ(manager->CurrentState(), GameStates::BackToMap);
    EXPECT_EQ(boosters->GetBoosterExtraBubblesQuantity(), 1) << "paid and not played: given back";
    EXPECT_EQ(boosters->GetBoosterTripleSwapQuantity(), 3) << "the pack stays bought";
    EXPECT_FALSE(GlobalData::ActivatedBoosterExtraBubbles);
    EXPECT_FALSE(GlobalData::ActivatedBoosterTripleSwap);
    Seconds(0.3);
    EXPECT_EQ(hidings, 1);
}

TEST_F(LosePopup, ASceneThatEndsWithThePopupOpenGivesThePaidBoosterBack) {
    Stocks(1, 1);
    Lose(8);
    popup->OnPressedBoosterTripleSwap();
    // Proves the booster was taken before the popup goes. Neither Close nor Replay is called, so
    // the return has to come from the destructor.
    ASSERT_EQ(boosters->GetBoosterTripleSwapQuantity(), 0);
    popup.reset();  // the scene's container destroys it as the scene ends
    EXPECT_EQ(boosters->GetBoosterTripleSwapQuantity(), 1);
    EXPECT_EQ(boosters->GetBoosterExtraBubblesQuantity(), 1);
    EXPECT_FALSE(GlobalData::ActivatedBoosterTripleSwap);
}

TEST_F(LosePopup, AShopThatAnswersAfterTheHideSwitchesNothingOn) {
    Stocks(0, 0);
    Lose(8);
    popup->OnPressedBoosterExtraBubbles();
    ASSERT_EQ(shops.size(), 1u);
    // The popup hides while the shop has yet to answer, and the flags for the replay are already
    // settled.
    popup->Replay();
    boosters->ChangeBoosterExtraBubblesQuantity(3);
    // The answer asks for activation, but it comes too late. Acting on it would take one from the
    // pack, 3 to 2, and set a flag after the attempt had been handed over.
    signals->Fire(GUISelectBoostersShopPopup_Hiding{.boosterType = SelectBoostersType::ExtraBubbles, .shouldActivateBooster = true});
    EXPECT_EQ(boosters->GetBoosterExtraBubblesQuantity(), 3);
    EXPECT_FALSE(GlobalData::ActivatedBoosterExtraBubbles);
}

TEST_F(LosePopup, AWatchedVideoSwitchesOnOneBoosterForFreeAndBothOnWithdrawTheOffer) {
    // The extra bubbles can also be switched on from stock, the triple swap only by a video, which
    // is what makes both branches below possible.
    Stocks(1, 0);
    Lose(9);
    ads.loaded = true;
    popup->OnPressedWatchVideo();
    ASSERT_EQ(ads.shows, 1);
    ads.EndVideo(true);
    const bool extra = popup->pExtraBubbles().pCurrentState() == State::Activated;
    const bool swap = popup->pTripleSwap().pCurrentState() == State::Activated;
    EXPECT_NE(extra, swap) << "one of the two";
    EXPECT_EQ(boosters->GetBoosterExtraBubblesQuantity(), 1) << "a free booster takes no stock";
    // Either outcome of the first video leads to both slots on. If it gave the triple swap, the
    // extra bubbles come from stock; if it gave the extra bubbles, a second video has only the
    // triple swap left to give.
    if (!extra) popup->OnPressedBoosterExtraBubbles();
    ads.loaded = true;
    if (!swap) {
        popup->OnPressedWatchVideo();
        ads.EndVideo(true);
    }
    // The offer shrinks over several frames, so its scale is read after the animation.
    Seconds(0.3);
    EXPECT_FLOAT_EQ(popup->pVideoGroup().transform().GetLocalScale().x, 0) << "nothing left to offer";
    // Paid or free, an active booster sets its flag for the replayed attempt.
    popup->Replay();
    EXPECT_TRUE(GlobalData::ActivatedBoosterExtraBubbles);
    EXPECT_TRUE(GlobalData::ActivatedBoosterTripleSwap);
}

}  // namespace
}  // namespace Tolva::Glimmer
