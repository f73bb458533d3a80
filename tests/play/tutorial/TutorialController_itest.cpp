// The lessons played through the real game scene in the headless App on the shipped levels, with
// the finger: the level-1 message, its swinging aim line and blinking colour and the first shot
// that ends it; the swap of level 3 behind its overlay; the bomb of level 2 once earned; the
// fireball of level 5 and its counts; a level without a lesson; nothing left on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonView.h"
#include "board/BoardView.h"
#include "composition/GameSceneInstaller.h"
#include "composition/support/FreshGlobals.h"
#include "composition/support/GameFinger.h"
#include "contracts/BoosterSignals.h"
#include "contracts/HeaderSignals.h"
#include "contracts/LevelSignals.h"
#include "contracts/WatchedPopupSignals.h"
#include "ingame/HighlightBubbleHandler.h"
#include "platform/app/App.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/RectTransform.h"
#include "platform/support/HeadlessSettings.h"
#include "play/GameStateManager.h"
#include "play/tutorial/GUITutorialMessage.h"
#include "play/tutorial/TutorialController.h"
#include "play/tutorial/TutorialView.h"

namespace Tolva::Glimmer::Testing {
namespace {

using namespace Tolva::Platform;
namespace fs = std::filesystem;

class Tutorial : public FreshGlobalsTest {
protected:
    void SetUp() override {
        FreshGlobalsTest::SetUp();
        // mkdtemp overwrites the X characters in place, so the pattern must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/glimmer-tutorial-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override {
        // The base class is torn down before the folder goes, because the app was given its data
        // folder inside it.
        FreshGlobalsTest::TearDown();
        fs::remove_all(dir);
    }

    // The game scene on `level` from a fresh start, run until the first shot is awaited; `prefs`
    // are stored first.
    void Open(int level, const std::vector<std::pair<std::string, std::string>>& prefs = {}) {
        app = std::make_unique<App>(Platform::Testing::HeadlessSettings(dir + "/data", 5, GLIMMER_TEST_ASSET_ROOT), "");
        // Registering only stores the function; the scene is built by LoadSceneNow below, so the
        // preferences, the chosen level and the message subscription can all be put in place in
        // between.
        app->pScenes().Register(SceneIndices::GAME, "game", [this](SceneContext& ctx) { InstallGameScene(ctx, app->pBackend()); });
        for (const auto& [key, value] : prefs) Prefs().SetString(key, value);
        SelectLevelToTry(Prefs(), level);
        SignalBus& bus = app->pProject().Resolve<SignalBus>();
        // A test may call Open more than once, so messages of an earlier run are dropped here.
        shown.clear();
        // Subscribed before the scene loads, so that a message shown while the level opens is
        // recorded too.
        subs = {bus.Subscribe<GUITutorialMessage_OnShowing>(
            [this](const GUITutorialMessage_OnShowing& s) { shown.push_back(s.message); })};
        app->pScenes().LoadSceneNow(SceneIndices::GAME);
        app->Start();
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(RunUntil([this] { return Ready(); }));
    }

    IPreferences& Prefs() { return app->pProject().Resolve<IPreferences>(); }
    SignalBus& Bus() { return app->pProject().Resolve<SignalBus>(); }
    Container& Scope() { return *app->pScenes().pActiveContainer(); }
    GameStates State() { return Scope().Resolve<GameStateManager>().CurrentState(); }
    CannonInventoryHandler& Cannon() { return Scope().Resolve<CannonInventoryHandler>(); }
    CannonView& View() { return Scope().Resolve<CannonView>(); }
    TutorialController& Controller() { return Scope().Resolve<TutorialController>(); }
    TutorialView& Lesson() { return Scope().Resolve<TutorialView>(); }
    GUITutorialMessage& Message() { return Scope().Resolve<GUITutorialMessage>(); }
    // The state alone is not enough: the cannon may still be reloading or shooting, and the tests
    // count on their next touch being taken.
    bool Ready() { return State() == GameStates::WaitingForInput && !Cannon().pIsReloading() && !Cannon().pIsShooting(); }

    // Tests the condition before each frame, so one that already holds costs no frames. It is
    // asked once more for the result and should therefore have no side effects. The limit of 3000
    // frames is 50 seconds at 60 frames a second.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames && !done(); ++i) app->pLoop().RunFrames(1);
        return done();
    }
    void Tap(Vec3 world) {
        PressHoldRelease(*app, Scope().Resolve<BoardView>().pCamera(), world, 1);
        // One frame more than Aim runs, so what the tap set off can be checked right after the
        // call.
        app->pLoop().RunFrames(1);
    }
    // Turns an angle into a touch point measured from the cannon's own position, so tests name a
    // direction and do not depend on where the cannon stands. It returns without waiting for the
    // shot to finish.
    void Aim(double degrees) {
        PressHoldRelease(*app, Scope().Resolve<BoardView>().pCamera(),
                         CannonAimHandler::PointTowards(View().pCannonPosition(), degrees, 6));
    }
    // The message's button once the card has grown.
    void TapGotIt() {
        // Waits half a second first; the button's centre is then read from the settled layout.
        app->pLoop().RunFrames(30);
        ASSERT_TRUE(Message().pHasButton());
        const Vec2 at = Message().pButton().pRectTransform().pWorldCenter();
        Tap({at.x, at.y, 0});
    }
    // Nothing of a lesson is left on screen.
    void ExpectAllGone() {
        // Gives closing animations half a second before looking. A test that cares about the exact
        // frame must make its own checks before calling this.
        app->pLoop().RunFrames(30);
        EXPECT_FALSE(Message().pIsShown());
        EXPECT_FALSE(Lesson().pCanvasOn());
        EXPECT_FALSE(Scope().Resolve<CannonAimHandler>().pShowingPath());
    }

    std::string dir;
    // Message texts in the order they appeared since Open: the size tells how many steps were
    // shown, the index which one.
    std::vector<std::string> shown;
    std::vector<Subscription> subs;
};

TEST_F(Tutorial, LevelOneSwingsTheAimLineAndBlinksTheLoadedColourUntilTheFirstTapFires) {
    Open(1);
    ASSERT_EQ(shown, std::vector<std::string>{"Tap to pop bubbles!"});
    EXPECT_TRUE(Message().pIsShown());
    EXPECT_FALSE(Message().pHasButton());
    EXPECT_TRUE(Message().pShadeOn());
    EXPECT_FALSE(Lesson().pOverlayOn());
    EXPECT_FALSE(Lesson().pPointerOn());

    // The loaded colour's bubbles blink.
    const HighlightBubbleHandler& highlights = Scope().Resolve<HighlightBubbleHandler>();
    // The highlight objects exist whether lit or not, so the enabled ones are counted.
    int lit = 0;
    for (const BubbleHighlight* h : highlights.pBoosterHighlights()) lit += h->pHasEnabled() ? 1 : 0;
    EXPECT_GT(lit, 0);

    // Back and forth between 50 and 130 degrees, the dots showing, for as long as the message is up.
    float low = 180, high = 0;
    // The extremes start outside the swing (180 and 0), so the first angle replaces both. A turn
    // is counted whenever the direction differs from that of the frame before.
    int turns = 0;
    float last = Controller().pAimDemonstrationAngle();
    bool rising = true;
    // 720 frames, which is 12 seconds: long enough for several swings and to show that the message
    // does not time out.
    for (int frame = 0; frame < 60 * 12; ++frame) {
        app->pLoop().RunFrames(1);
        const float angle = Controller().pAimDemonstrationAngle();
        low = std::min(low, angle);
        high = std::max(high, angle);
        // For angles 129, 130, 129.5 the first step agrees with rising and counts nothing; the
        // second falls while rising is still true, so it adds one turn and flips the flag.
        if ((angle > last) != rising) {
            rising = angle > last;
            ++turns;
        }
        last = angle;
    }
    // The angle is sampled once a frame and may miss the exact end of the swing, hence the
    // tolerance of one degree.
    EXPECT_NEAR(low, 50, 1);
    EXPECT_NEAR(high, 130, 1);
    EXPECT_GE(turns, 3) << "it swings back and forth";
    EXPECT_TRUE(Scope().Resolve<CannonAimHandler>().pShowingPath());
    EXPECT_TRUE(Message().pIsShown()) << "no time limit closes it";

    // The newcomer's first tap on the board is a shot, and the shot closes the lesson.
    Aim(90);
    // Checked straight after the touch, while the shot is still under way; later the state would
    // be waiting for input again.
    EXPECT_NE(State(), GameStates::WaitingForInput) << "the first tap fired";
    EXPECT_FALSE(Controller().pAimDemonstrationRunning());
    ExpectAllGone();
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(Tutorial, LevelThreeSwapsOnlyFromTheLitSpotAndATapOnTheOverlayFiresNothing) {
    Open(3);
    ASSERT_EQ(shown, std::vector<std::string>{"Tap here to switch bubbles!"});
    ASSERT_TRUE(Lesson().pOverlayOn());
    EXPECT_TRUE(Lesson().pPointerOn());
    // Both colours are noted before any touch: the first must survive the blocked aim, the second
    // must be the loaded one after the swap.
    const BubbleColor first = Cannon().pLoadedBubble()->pBubbleColor();
    const BubbleColor second = Cannon().pBubbleQueue()[1]->pBubbleColor();

    // An aim on the dimmed board is the overlay's: no shot, the lesson stays.
    Aim(90);
    // Leaves time for a wrongly accepted shot to show itself before the state is read.
    app->pLoop().RunFrames(10);
    EXPECT_EQ(State(), GameStates::WaitingForInput);
    EXPECT_TRUE(Lesson().pOverlayOn());
    EXPECT_TRUE(Message().pIsShown());
    EXPECT_EQ(Cannon().pLoadedBubble()->pBubbleColor(), first);

    // The tap goes to wherever the overlay's hole is, so the test follows the layout instead of
    // fixed coordinates.
    Tap(Lesson().pHoleWorldPosition());
    // The swap takes some frames, and the loaded colour is compared only when the cannon has come
    // to rest.
    ASSERT_TRUE(RunUntil([this] { return Ready(); }));
    EXPECT_EQ(Cannon().pLoadedBubble()->pBubbleColor(), second) << "the lit spot swapped";
    ExpectAllGone();
    // The same aim that the overlay swallowed above must now fire, which shows that no invisible
    // blocker stays behind.
    Aim(90);
    EXPECT_NE(State(), GameStates::WaitingForInput) << "the board takes the finger again";
}

TEST_F(Tutorial, LevelTwoIsQuietUntilTheBombIsEarnedThenTeachesItOnce) {
    Open(2);
    // Two seconds without a message: the lesson waits for the reward, not for a timer.
    app->pLoop().RunFrames(120);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(Lesson().pCanvasOn());

    // Fires the reward signal directly instead of playing until a bomb is earned. The message is
    // expected before another frame runs, so the controller answers within the Fire call.
    Bus().Fire(BoosterSignal_RewardedBooster{BubbleType::Bomb});
    ASSERT_EQ(shown, std::vector<std::string>{"Drop 9+ bubbles at once and get the bomb!"});
    ASSERT_TRUE(Lesson().pOverlayOn());
    // Compares x and y only, as the depth of the two positions does not matter here.
    EXPECT_LT(Vec2::Distance(Lesson().pHoleWorldPosition().XY(), View().pBoosterBombPosition().XY()), 1e-3f);
    Tap(Lesson().pHoleWorldPosition());
    // The second message depends on the bomb being loaded, which takes a while after the tap.
    ASSERT_TRUE(RunUntil([this] { return shown.size() == 2; }));
    ASSERT_NE(Cannon().pLoadedBooster(), nullptr);
    EXPECT_EQ(Cannon().pLoadedBooster()->pBubbleType(), BubbleType::Bomb);
    EXPECT_EQ(shown[1], "The bomb explodes nearby bubbles!");
    // The hole has moved from the bomb's button to the first cannon slot, where the loaded bomb
    // now sits.
    EXPECT_LT(Vec2::Distance(Lesson().pHoleWorldPosition().XY(), View().pSlotPosition(0).XY()), 1e-3f);
    TapGotIt();
    EXPECT_FALSE(Message().pIsShown());
    // The next frame's aim is a shot: the closing message takes no touch.
    Aim(90);
    EXPECT_NE(State(), GameStates::WaitingForInput);
    ExpectAllGone();

    ASSERT_TRUE(RunUntil([this] { return Ready(); }));
    // A second bomb in the same level must not start the lesson again; the count of 2 is the two
    // messages from before.
    Bus().Fire(BoosterSignal_RewardedBooster{BubbleType::Bomb});
    app->pLoop().RunFrames(60);
    EXPECT_EQ(shown.size(), 2u) << "taught once";
    EXPECT_EQ(Controller().pSubscriptionCount(), 1) << "only the level's end is still heard";
}

TEST_F(Tutorial, TheEarningTextsTakeTheRemoteCountsWithTheNounInTheRightNumber) {
    struct Case {
        int level;
        int count;
        std::string text;
    };
    for (const Case& c : {Case{5, 1, "Make 1 match in a row and get the fireball!"},
                          Case{5, 8, "Make 8 matches in a row and get the fireball!"},
                          Case{2, 1, "Drop 1+ bubble at once and get the bomb!"},
                          Case{2, 12, "Drop 12+ bubbles at once and get the bomb!"}}) {
        SCOPED_TRACE(c.text);
        // Needed before Open: make_unique would build the new App while the old one is still
        // alive, since the old pointer is released only at the assignment.
        app.reset();
        // Both counts get the same number, and the level decides which one is used: level 5 with 1
        // gives "1 match", level 2 with 12 gives "12+ bubbles".
        const std::string payload = "{\"consecutiveMatchingTimeToUnlockFireball\":" + std::to_string(c.count) +
                                    ",\"droppingBubbleAmountToUnlockBomb\":" + std::to_string(c.count) + "}";
        Open(c.level, {{"prefs_rewarding_booster_conditions", payload}});
        // Level 5 shows its text on opening, but level 2 stays quiet until a bomb is earned.
        if (c.level == 2) Bus().Fire(BoosterSignal_RewardedBooster{BubbleType::Bomb});
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0], c.text);
    }
}

TEST_F(Tutorial, LevelFiveAFireballEarnedBeforeTheFirstMessageClosesStartsNoLaterStep) {
    Open(5);
    ASSERT_EQ(shown, std::vector<std::string>{"Make 8 matches in a row and get the fireball!"});
    EXPECT_TRUE(Lesson().pPointerOn());
    EXPECT_LT(Vec2::Distance(Lesson().pPointerTarget().XY(), View().pBoosterFireballPosition().XY()), 1e-3f);
    EXPECT_FALSE(Lesson().pOverlayOn()) << "the board stays playable under the message";

    Bus().Fire(BoosterSignal_RewardedBooster{BubbleType::Fireball});
    // A fireball that arrives while the first message is still up is not noted, and so the later
    // steps have nothing to start from.
    EXPECT_FALSE(Controller().pHasRewardedFireball());
    Aim(90);  // the first shot closes the message
    ExpectAllGone();
    ASSERT_TRUE(RunUntil([this] { return Ready(); }));
    // Loads the fireball by the cannon's own call; in the full lesson this is the moment that
    // brings up the explanation.
    Cannon().PressedBoosterFireball();
    app->pLoop().RunFrames(30);
    EXPECT_EQ(shown.size(), 1u) << "no explanation follows";
    EXPECT_FALSE(Lesson().pCanvasOn());
}

TEST_F(Tutorial, LevelFiveTeachesTheEarnedFireballAndALevelEndingBetweenStepsLeavesNothing) {
    // Both runs share the steps up to the earned fireball and then part: one loads it, the other
    // ends the level at that point.
    for (bool endsBetween : {false, true}) {
        SCOPED_TRACE(endsBetween ? "the level ends before the fireball is loaded" : "the fireball is loaded");
        app.reset();
        Open(5);
        Aim(90);
        ASSERT_TRUE(RunUntil([this] { return Ready(); }));
        ExpectAllGone();
        Bus().Fire(BoosterSignal_RewardedBooster{BubbleType::Fireball});
        EXPECT_TRUE(Controller().pHasRewardedFireball());
        EXPECT_TRUE(Lesson().pPointerOn());
        EXPECT_FALSE(Lesson().pOverlayOn());
        if (endsBetween) {
            // The end of the level has to clear the noted reward and drop every subscription, or a
            // later signal could still start a step.
            Bus().Fire(TutorialOnGameEnded{});
            EXPECT_FALSE(Controller().pHasRewardedFireball());
            EXPECT_EQ(Controller().pSubscriptionCount(), 0);
            ExpectAllGone();
            continue;
        }
        // The pointer lies over the button without an overlay, so this is an ordinary press that
        // reaches the button itself.
        Tap(View().pBoosterFireballPosition());  // the player's own press on the pointed-at button
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1], "The Fireball burns everything in its way!");
        EXPECT_TRUE(Lesson().pOverlayOn());
        TapGotIt();
        ExpectAllGone();
    }
}

TEST_F(Tutorial, LevelsWithoutALessonSubscribeNothingAndShowNothing) {
    for (int level : {6, 7, 9}) {
        SCOPED_TRACE(level);
        app.reset();
        Open(level);
        // Zero subscriptions separates these levels from level 2, which is just as quiet but is
        // listening.
        EXPECT_EQ(Controller().pSubscriptionCount(), 0);
        EXPECT_FALSE(Controller().IsLevelContainsTutorial(level));
        app->pLoop().RunFrames(60);
        // Plays one shot as well, because other lessons move on when a shot is fired.
        Aim(90);
        ASSERT_TRUE(RunUntil([this] { return Ready(); }));
        EXPECT_TRUE(shown.empty());
        EXPECT_FALSE(Lesson().pCanvasOn());
    }
    // Asked of the controller left over from level 9: the answer depends on the number passed in,
    // not on the level that is open.
    for (int level : {1, 3, 4, 5, 8, 12}) EXPECT_TRUE(Controller().IsLevelContainsTutorial(level)) << level;
    EXPECT_FALSE(Controller().IsLevelContainsTutorial(2)) << "its lesson waits for the bomb";
}

}  // namespace
}  // namespace Tolva::Glimmer::Testing
