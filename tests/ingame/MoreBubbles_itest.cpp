// The more-bubbles icon in the headless App on the virtual clock: the start-of-level offer on a
// hard level and its auto-hide, the levels that open with a message or a new obstacle, the in-level
// offer once an attempt, and what parks the icon.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

#include "contracts/Constants.h"
#include "contracts/HeaderSignals.h"
#include "contracts/LevelSignals.h"
#include "ingame/MoreBubbles.h"
#include "platform/app/App.h"
#include "platform/prefs/PrefsTestSupport.h"
#include "platform/scene/Camera.h"
#include "platform/support/HeadlessSettings.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

constexpr int BARE_SCENE = 5;

// One object answers all three questions the controller asks about a level. The sets are looked up
// at each call, so a level can be in several of them at once.
class LevelSet final : public IHardLevelController, public ITutorialController, public INewObstacleLevels {
public:
    std::set<int> hard, tutorial, newObstacle;
    bool IsHardLevel(int level) const override { return hard.count(level) > 0; }
    void SetupByLevel(int) override {}
    bool IsLevelContainsTutorial(int level) const override { return tutorial.count(level) > 0; }
    bool OpensWithNewObstaclePopup(int level) const override { return newObstacle.count(level) > 0; }
};

// Hosts the icon in a bare scene of a real App. The view, controller and signals are made in the
// scene's setup callback and must not be touched before the scene has loaded.
class MoreBubblesIcon : public ::testing::Test {
protected:
    void SetUp() override {
        // 11 and 12 are hard as well, so when they make no offer the reason can only be the
        // message or the new obstacle.
        levels.hard = {10, 11, 12};
        levels.tutorial = {11};
        levels.newObstacle = {12};
        app = std::make_unique<App>(Platform::Testing::HeadlessSettings(data.pPath(), 1), "");
        app->pScenes().Register(BARE_SCENE, "bare", [this](SceneContext& ctx) {
            Camera& camera = ctx.scene.CreateObject("Main Camera").AddComponent<Camera>();
            camera.SetMain(true);
            camera.SetOrthographicSize(8);
            camera.SetAspect(0.5f);
            SignalBus& bus = ctx.container.Resolve<SignalBus>();
            view = std::make_unique<MoreBubblesView>(ctx.scene, camera, ctx.container.Resolve<TweenManager>(), "MoreBubblesButton",
                                                     12, 100);
            // The controller works on the view it is given here, so the view has to be made first
            // and outlive it.
            controller.emplace(MoreBubblesController::Services{.signals = bus,
                                                               .view = *view,
                                                               .tutorial = levels,
                                                               .newObstacles = levels,
                                                               .hardLevels = levels,
                                                               .prefs = app->pPreferences()});
            controller->Initialize();
            signals = &bus;
            // Counts each hiding signal on the bus, whether the controller sends it or a test
            // does.
            hidden = bus.Subscribe<IconMoreBubbles_Hiding>(std::function<void()>([this] { ++hidings; }));
        });
        app->pScenes().LoadSceneNow(BARE_SCENE);
        app->Start();
    }
    // Unsubscribes and disposes while the bus still exists, drops the controller before the view
    // it uses, and lets the App go last.
    void TearDown() override {
        signals->Unsubscribe(hidden);
        controller->Dispose();
        controller.reset();
        view.reset();
        app.reset();
    }
    // Turns seconds into frames at 60 a second. The added half rounds to the nearest, so a product
    // just under a whole number, such as 3.9 × 60, does not lose a frame.
    void Seconds(double s) { app->pLoop().RunFrames(static_cast<int64_t>(s * 60 + 0.5)); }
    // The start signal carries no level number, so the preference must be written before it is
    // fired.
    void StartLevel(int level) {
        app->pPreferences().SetInt(Constants::PREFS_LAST_LEVEL_ID, level);
        signals->Fire(TutorialOnStartGame{});
    }
    // Offers 3 bubbles where the start-of-level offer has 5, so the amount text tells the two
    // apart.
    void FiveLeft() { signals->Fire(IconMoreBubbles_Showing{.isOnBeginingGame = false, .bubbleAmount = 3}); }
    float ContentX() const { return view->pContent().GetLocalPosition().x; }
    // Looks at the state and the tap, not at the position: an icon still sliding out already
    // counts as parked and can no longer be tapped.
    bool Parked() const { return !controller->pIsShown() && !view->pTapEnabled(); }

    Tolva::Platform::Testing::TempFolder data;
    std::unique_ptr<App> app;
    LevelSet levels;
    std::unique_ptr<MoreBubblesView> view;
    std::optional<MoreBubblesController> controller;
    SignalBus* signals = nullptr;
    Subscription hidden;
    int hidings = 0;
};

TEST_F(MoreBubblesIcon, AHardLevelOpensWithFiveBubblesOfferedThatParkThemselvesAfterFiveSeconds) {
    EXPECT_TRUE(Parked());
    EXPECT_FALSE(view->pDrawn());
    EXPECT_FLOAT_EQ(ContentX(), MoreBubblesView::PARKING_X);
    app->pLoop().RunFrames(1);
    controller->LateTick();  // the scene's container calls it each frame
    // The anchor on the view's left edge, whatever width the camera took.
    EXPECT_FLOAT_EQ(view->pContent().GetPosition().x - ContentX(), view->pLeftEdge());
    // Local x is measured from the view's left edge, so a right rim below 0 means that no part of
    // the icon is in view.
    EXPECT_LT(MoreBubblesView::PARKING_X + MoreBubblesView::RADIUS, 0) << "parked out of view";
    StartLevel(10);
    EXPECT_TRUE(controller->pIsShown());
    EXPECT_TRUE(view->pDrawn());
    EXPECT_TRUE(controller->pIsBeginingGame());
    EXPECT_EQ(controller->pBubbleAmount(), 5);
    EXPECT_EQ(view->pAmountText().GetText(), "+5");
    EXPECT_TRUE(view->pTapEnabled());
    Seconds(1);
    EXPECT_FLOAT_EQ(ContentX(), MoreBubblesView::DISPLAY_X) << "in view after 0.7 s";
    EXPECT_GT(MoreBubblesView::DISPLAY_X - MoreBubblesView::RADIUS, 0) << "wholly inside the view";
    // Brings the total to 4.9 s, just before the auto-hide; the next 0.2 s passes the fifth
    // second.
    Seconds(3.9);
    EXPECT_EQ(hidings, 0);
    Seconds(0.2);
    EXPECT_EQ(hidings, 1);
    EXPECT_TRUE(Parked());
    // Drawing outlasts the parked state: it must go on until the slide out is over, or the icon
    // would vanish at once.
    EXPECT_TRUE(view->pDrawn()) << "on its way out";
    Seconds(1);
    EXPECT_FLOAT_EQ(ContentX(), MoreBubblesView::PARKING_X);
    EXPECT_FALSE(view->pDrawn()) << "parked, it draws nothing";
}

TEST_F(MoreBubblesIcon, NoStartOfLevelOfferOnANormalLevelNorOnOneThatOpensWithAMessageOrANewObstacle) {
    // 9 is not hard, 11 is hard but opens with a message, and 12 is hard but opens with a new
    // obstacle.
    for (int level : {9, 11, 12}) {
        SCOPED_TRACE(level);
        StartLevel(level);
        EXPECT_TRUE(Parked());
    }
}

TEST_F(MoreBubblesIcon, TheInLevelOfferShowsOnceAnAttemptAndTheStartOfLevelOfferDoesNotCountAgainstIt) {
    StartLevel(10);
    // Passes the 5 s auto-hide with time to spare for the slide out.
    Seconds(6);  // the start-of-level offer parked itself
    FiveLeft();
    EXPECT_TRUE(controller->pIsShown()) << "the start-of-level offer did not count";
    EXPECT_FALSE(controller->pIsBeginingGame());
    EXPECT_EQ(view->pAmountText().GetText(), "+3");
    // Twice the auto-hide time of the other offer, so a timer shared by both would have parked
    // this one.
    Seconds(10);
    EXPECT_TRUE(controller->pIsShown()) << "an in-level offer stays until something parks it";
    signals->Fire(IconMoreBubbles_Hiding{});
    EXPECT_TRUE(Parked());
    FiveLeft();
    EXPECT_TRUE(Parked()) << "5 bubbles left again in the same attempt";

    // The end of the attempt is what allows the next in-level offer; hiding the icon alone does
    // not.
    signals->Fire(TutorialOnGameEnded{});  // the attempt ended: a replay may offer again
    FiveLeft();
    EXPECT_TRUE(controller->pIsShown());
}

TEST_F(MoreBubblesIcon, OutOfMovesAWinAndTheLevelsEndParkTheIcon) {
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have three different types and could not share one list.
    const auto parkers = {+[](SignalBus& bus) { bus.Fire(GUIPopupOutOfMoves_Show{}); },
                          +[](SignalBus& bus) { bus.Fire(PopupWin_Show{.levelId = 3}); },
                          +[](SignalBus& bus) { bus.Fire(TutorialOnGameEnded{}); }};
    for (auto park : parkers) {
        // Clears the once-an-attempt limit, so that FiveLeft() can show the icon again in each
        // round.
        signals->Fire(TutorialOnGameEnded{});
        FiveLeft();
        ASSERT_TRUE(controller->pIsShown());
        Seconds(1);
        park(*signals);
        EXPECT_TRUE(Parked());
        Seconds(1);
        EXPECT_FLOAT_EQ(ContentX(), MoreBubblesView::PARKING_X);
    }
    // A start-of-level offer parked early drops its auto-hide: no hiding record 5 s later.
    StartLevel(10);
    signals->Fire(GUIPopupOutOfMoves_Show{});
    Seconds(6);
    // The count runs from the start of the test, so it also shows that none of the three ways of
    // parking above sent a hiding signal.
    EXPECT_EQ(hidings, 0);
}

}  // namespace
}  // namespace Tolva::Glimmer
