// The booster buttons played through the real states of the game scene in the headless App,
// with the finger tapping the buttons and aiming: a locked button, a usable one with no stock,
// the lightning of level 8, the bomb earned by a big drop and the fireball by shots in a row,
// a free bomb shot, and a cancelled booster.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/Board.h"
#include "bubbles/BubbleCollider.h"
#include "bubbles/IBubbleSpawner.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonView.h"
#include "composition/GameSceneInstaller.h"
#include "contracts/BoosterSignals.h"
#include "contracts/GlobalData.h"
#include "contracts/LevelSignals.h"
#include "contracts/PopupSignals.h"
#include "composition/support/GameFinger.h"
#include "ingame/BoosterInventories.h"
#include "ingame/GUIButtonBooster.h"
#include "ingame/support/CountingSoundController.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Camera.h"
#include "platform/support/HeadlessSettings.h"
#include "play/GameStateManager.h"
#include "platform/scene/RectTransform.h"
#include "play/tutorial/GUITutorialMessage.h"
#include "popups/GUIBuyBoosterPopup.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {
// GoogleTest finds this by argument-dependent lookup and prints a state by name when a comparison
// fails. That is why it stands in the outer namespace and not among the tests' own helpers.
void PrintTo(BoosterButtonState state, std::ostream* out) { *out << ToText(state); }
}  // namespace Tolva::Glimmer

namespace Tolva::Glimmer::Testing {
namespace {

using namespace Tolva::Platform;
namespace fs = std::filesystem;

// One bubble as a level file spells it. Only the position and the colour vary, and the colour is
// written as the integer value of its enum.
nlohmann::json Cell(int x, int y, BubbleColor color) {
    return {{"x", x}, {"y", y}, {"bubbleType", 0}, {"bubbleColor", static_cast<int>(color)},
            {"halfColorType", 0}, {"shieldType", 0}};
}

// The row count is not passed in but taken from the lowest cell: a largest y of 4 gives 5 rows.
// Cells may therefore come in any order, and an empty list gives 0 rows.
nlohmann::json LevelOf(int columns, const std::vector<nlohmann::json>& cells, const std::vector<BubbleColor>& queue,
                       int bubbles = 30) {
    int rows = 0;
    for (const nlohmann::json& c : cells) rows = std::max(rows, c["y"].get<int>() + 1);
    // The colour queue starts as an explicit array, so a level without preset colours is written
    // with [] and not with null.
    nlohmann::json level = {{"columns", columns}, {"rows", rows}, {"bubbleQuantity", bubbles},
                            {"goals", {100, 200, 300}}, {"colorInQueue", nlohmann::json::array()}, {"bubbles", cells}};
    for (BubbleColor c : queue) level["colorInQueue"].push_back(static_cast<int>(c));
    return level;
}

// Full rows (21 columns unless said), red and green in turn from the top, the bottom one green: a
// green shot under the board pops the bottom row, then a red one the next row, and so on.
nlohmann::json StripedLevel(int rows, const std::vector<BubbleColor>& queue, int columns = 21) {
    std::vector<nlohmann::json> cells;
    // Odd rows start one column in, and neighbours in a row are two columns apart. With 21
    // columns, row 0 has 11 bubbles (x 0 to 20) and row 1 has 10 (x 1 to 19). Colours are counted
    // from the bottom: of 18 rows, row 17 is green and row 16 red.
    for (int y = 0; y < rows; ++y)
        for (int x = y % 2; x < columns; x += 2)
            cells.push_back(Cell(x, y, (rows - 1 - y) % 2 == 0 ? BubbleColor::Green : BubbleColor::Red));
    return LevelOf(columns, cells, queue);
}

// A red stem of three from the roof with `hanging` (8 or 9) blue and green bubbles hanging from
// it alone, and a yellow group on the roof that stays: a red shot on the stem drops `hanging`.
nlohmann::json StemLevel(int hanging) {
    // The stem is (4, 0), (5, 1), (4, 2). The hanging bubbles touch it only through (3, 3) and (5,
    // 3), so they lose their hold on the roof once it pops. The yellow group shares no neighbour
    // with them and keeps the board from being emptied.
    std::vector<nlohmann::json> cells = {Cell(4, 0, BubbleColor::Red),    Cell(5, 1, BubbleColor::Red),
                                         Cell(4, 2, BubbleColor::Red),    Cell(8, 0, BubbleColor::Yellow),
                                         Cell(10, 0, BubbleColor::Yellow), Cell(9, 1, BubbleColor::Yellow)};
    const std::pair<int, int> below[] = {{2, 4}, {4, 4}, {6, 4}, {8, 4}, {1, 3}, {3, 3}, {5, 3}, {7, 3}, {0, 4}};
    // `hanging` must not exceed the nine positions above. With 8, the last one, (0, 4), is left
    // out; it hangs on (1, 3) alone, so the others stay connected without it.
    for (int i = 0; i < hanging; ++i)
        cells.push_back(Cell(below[i].first, below[i].second, i % 2 ? BubbleColor::Blue : BubbleColor::Green));
    return LevelOf(11, cells, {BubbleColor::Red, BubbleColor::Red});
}

class Boosters : public ::testing::Test {
protected:
    Boosters() {
        GlobalData::ResetForTests();
        AnalyticsHelper::Reset();
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal. Each test gets a folder of its own.
        char pattern[] = "/tmp/glimmer-boosters-XXXXXX";
        dir = mkdtemp(pattern);
        fs::create_directories(fs::path(dir) / "assets/Data/Levels");
        log = std::make_shared<CaptureLogSink>();
        Log::AddSink(log);
        AppSettings s = Platform::Testing::HeadlessSettings(dir + "/data", 7, dir + "/assets");
        app = std::make_unique<App>(s, "");
        // This runs on every load of the game scene, while the sound controller is the fixture's
        // own instance. Its counts therefore carry on from one Open to the next, and a test that
        // opens several levels has to reset the ones it checks.
        app->pScenes().Register(SceneIndices::GAME, "game", [this](SceneContext& ctx) {
            ctx.container.Bind<CountingSoundController>().FromInstance(sound).As<ISoundController>();
            InstallGameScene(ctx, app->pBackend());
        });
        SignalBus& bus = app->pProject().Resolve<SignalBus>();
        // The subscriptions are made on the project's bus before any scene is loaded, so they
        // cover each scene a test opens. The records pile up in the order the signals were fired
        // until a test clears them.
        subs = {
            bus.Subscribe<GUIBuyBoosterPopup_Showing>(
                [this](const GUIBuyBoosterPopup_Showing& s) { buyOffers.push_back(s.boosterType); }),
            bus.Subscribe<BoosterSignal_RewardedBooster>(
                [this](const BoosterSignal_RewardedBooster& s) { earned.push_back(s.boosterType); }),
            bus.Subscribe<BoardSignal_Dropping>([this](const BoardSignal_Dropping& d) { dropping.push_back(d.count); }),
            bus.Subscribe<GUIBuyBoosterPopup_Hiding>(std::function<void()>([this] { ++buyClosings; })),
        };
    }
    // The App goes first, while the log sink, the bound sound controller and the data folder it
    // works with still exist. Removing the folder comes last.
    ~Boosters() override {
        app.reset();
        Log::RemoveSink(log);
        GlobalData::ResetForTests();
        AnalyticsHelper::Reset();
        fs::remove_all(dir);
    }

    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before Open can read it. Writing the same number again replaces the level.
    void WriteLevel(int number, const nlohmann::json& level) {
        std::ofstream(fs::path(dir) / "assets/Data/Levels" / ("level_" + std::to_string(number) + ".json"))
            << level.dump();
    }
    IPreferences& prefs() { return app->pProject().Resolve<IPreferences>(); }

    // The level is chosen through the preferences, so that has to happen before the scene loads.
    // It may be called repeatedly in a test, each time for a newly loaded scene. A failed ASSERT
    // in here leaves only this function; the calling test goes on.
    void Open(int level) {
        SelectLevelToTry(prefs(), level);
        app->pScenes().LoadSceneNow(SceneIndices::GAME);
        app->Start();
        ASSERT_TRUE(RunUntilReady());
    }
    // Until the game waits for the finger with the cannon at rest and no button animating.
    bool RunUntilReady(int maxFrames = 3000) {
        // The conditions are checked before a frame is run, so a game that is already at rest
        // costs no frame. They must hold together in the same frame, because the state can be back
        // at waiting while the cannon still reloads or a button still animates. False means they
        // never did within the limit.
        for (int i = 0; i < maxFrames; ++i) {
            bool animating = false;
            for (const GUIButtonBooster* b : scope().Resolve<BoosterButtons>().pButtons())
                animating = animating || b->pIsAnimating();
            if (manager().CurrentState() == GameStates::WaitingForInput && !cannon().pIsShooting() &&
                !cannon().pIsReloading() && !animating)
                return true;
            app->pLoop().RunFrames(1);
        }
        return false;
    }

    // The helpers below resolve from the active scene at each call instead of storing what they
    // find, so after another Open they follow the new scene. References taken from them belong to
    // the scene they were taken in.
    Container& scope() { return *app->pScenes().pActiveContainer(); }
    GameStateManager& manager() { return scope().Resolve<GameStateManager>(); }
    Board& board() { return scope().Resolve<Board>(); }
    CannonInventoryHandler& cannon() { return scope().Resolve<CannonInventoryHandler>(); }
    CannonView& cannonView() { return scope().Resolve<CannonView>(); }
    const GUIButtonBooster& button(BubbleType type) { return *scope().Resolve<BoosterButtons>().Find(type); }
    IBoosterInventoryController& stocks() { return scope().Resolve<IBoosterInventoryController>(); }
    // A cast to a reference throws std::bad_cast if the App runs on another backend, so a wrong
    // setup fails here at once.
    HeadlessBackend& backend() { return dynamic_cast<HeadlessBackend&>(app->pBackend()); }

    void PressHoldRelease(Vec3 world, int holdFrames = 4) {
        Glimmer::Testing::PressHoldRelease(*app, scope().Resolve<BoardView>().pCamera(), world, holdFrames);
    }
    // A tap on the booster button of `type`, or on the cancel button for Color.
    void Tap(BubbleType type) {
        const Vec3 at = type == BubbleType::Color ? cannonView().pObjects().cancelButton->GetPosition()
                                                  : button(type).transform().GetPosition();
        PressHoldRelease(at, 1);
        app->pLoop().RunFrames(1);
    }
    Vec3 TowardsAngle(double degrees) {
        return CannonAimHandler::PointTowards(cannonView().pCannonPosition(), degrees, 6);
    }

    // The first angle from straight up whose shot with what the cannon holds pops something (or
    // nothing), judged with the board's own calculations; a loaded booster pops wherever it lands.
    std::optional<double> FindAngle(bool pops) {
        CannonAimHandler& aim = scope().Resolve<CannonAimHandler>();
        const BubbleFacade* booster = cannon().pLoadedBooster();
        const BubbleFacade* shot = booster ? booster : cannon().pLoadedBubble();
        for (int step = 0; step <= 120; ++step) {
            const double angle = 90 + ((step % 2) ? 0.5 : -0.5) * step;
            if (!aim.CalculatePath(TowardsAngle(angle), booster != nullptr, shot->pBubbleColor())) continue;
            const RaycastHit2D& hit = aim.pHittedPoint();
            const BubbleCollider* collider = hit.collider ? BubbleCollider::Of(*hit.collider) : nullptr;
            if (!collider) continue;
            if (booster) return angle;
            const Vec2 c = hit.collider->pWorldCenter();
            const int target = board().GetIndexAfterShooting(collider->pIndexInBoard(), {hit.point.x, hit.point.y, 0},
                                                             {c.x, c.y, 0});
            board().CalculatePoppingBubblesAfterShooting(shot->pId(), -1, BubbleType::Color, shot->pBubbleColor(), target);
            const bool popped = !board().pMatchingActions().empty();
            board().CleanTemporaryMatchingData();
            if (popped == pops) return angle;
        }
        return std::nullopt;
    }
    // A lesson's "Got it!" (the teaching levels' loaded booster) is closed as a player does: its button.
    void AnswerLesson() {
        const GUITutorialMessage& message = scope().Resolve<GUITutorialMessage>();
        if (!message.pIsShown() || !message.pHasButton()) return;
        app->pLoop().RunFrames(30);  // the card has grown to its size
        const Vec2 at = message.pButton().pRectTransform().pWorldCenter();
        PressHoldRelease({at.x, at.y, 0}, 1);
        app->pLoop().RunFrames(1);
        ASSERT_FALSE(message.pIsShown());
    }
    // One turn at `angle`, played to its end.
    void ShootAt(double angle) {
        AnswerLesson();
        PressHoldRelease(TowardsAngle(angle));
        ASSERT_NE(manager().CurrentState(), GameStates::WaitingForInput) << "the aim at " << angle << " was refused";
        ASSERT_TRUE(RunUntilReady());
    }
    void ShootPopping(bool pops) {
        const std::optional<double> angle = FindAngle(pops);
        ASSERT_TRUE(angle) << (pops ? "no aim pops anything" : "no aim misses");
        ShootAt(*angle);
    }

    // Whether the last frame, drawn as the window draws it, shows the progress ring of the button
    // of `type` lit at `degrees` clockwise from its top.
    bool RingLitAt(BubbleType type, float degrees) {
        const Screen screen = backend().pScreen();
        OffscreenRenderer image(screen.width, screen.height);
        EXPECT_TRUE(image.pIsReady());
        image.Draw(*app->pHeadless()->pLastFrame());
        const GUIButtonBooster& b = button(type);
        // The ring's middle, in the button's own scale (its sprite is 57 of 64 pixels across).
        const float radius = 28.5f / 64.0f * b.pParts().lockMask->transform().GetLocalScale().x;
        const float radians = degrees * 3.14159265f / 180.0f;
        // Sine for x and cosine for y put 0 degrees at the top and turn clockwise: 90 is to the
        // right of the middle, 180 below it, 270 to the left.
        const Vec3 at = b.transform().GetPosition() + Vec3{radius * std::sin(radians), radius * std::cos(radians), 0};
        const Vec2 p = scope().Resolve<BoardView>().pCamera().WorldToScreen(at, screen);
        // The camera's y grows upwards while the image's rows count from the top, so y is flipped:
        // 0 becomes the last row, height - 1.
        const uint32_t argb = image.PixelAt(static_cast<int>(p.x), screen.height - 1 - static_cast<int>(p.y));
        const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, bl = argb & 0xFF;
        // Lit means strong red and green with little blue. Ranges are used instead of one exact
        // colour, so blending at the ring's edge does not decide the result.
        return r > 180 && g > 140 && bl < 120;
    }

    std::string dir;
    std::shared_ptr<CaptureLogSink> log;
    CountingSoundController sound;
    std::unique_ptr<App> app;
    std::vector<Subscription> subs;
    std::vector<BubbleType> buyOffers, earned;
    std::vector<int> dropping;
    int buyClosings = 0;
};

// Green first: the striped levels' bottom row.
const std::vector<BubbleColor> GREEN_THEN_RED = {BubbleColor::Green, BubbleColor::Red, BubbleColor::Green,
                                                 BubbleColor::Red,   BubbleColor::Green, BubbleColor::Red};

TEST_F(Boosters, ALockedButtonDoesNothingAndPlaysNothing) {
    WriteLevel(1, StripedLevel(10, {}));
    Open(1);
    for (BubbleType type : IN_GAME_BOOSTERS) {
        SCOPED_TRACE(ToText(type));
        // The state is asserted before the tap, so the checks after it are known to speak of a
        // locked button. The sound and the buy offers are checked after the loop, for all the
        // buttons together.
        ASSERT_EQ(button(type).pState(), BoosterButtonState::Lock);
        ASSERT_TRUE(button(type).pShowsLock());
        Tap(type);
        EXPECT_EQ(cannon().pLoadedBooster(), nullptr);
        EXPECT_FALSE(cannonView().pCancelButtonShown());
        EXPECT_EQ(manager().CurrentState(), GameStates::WaitingForInput) << "the tap fired a shot";
    }
    EXPECT_EQ(sound.pressed, 0) << "a locked button played its sound";
    EXPECT_TRUE(buyOffers.empty());
}

TEST_F(Boosters, AUsableButtonWithNoStockAsksForTheBuyPopupAndLoadsNothing) {
    WriteLevel(13, StripedLevel(10, {}));
    Open(13);
    for (BubbleType type : {BubbleType::Bomb, BubbleType::Rainbow}) {
        SCOPED_TRACE(ToText(type));
        ASSERT_EQ(stocks().GetBoosterQuantity(type), 0);
        ASSERT_TRUE(button(type).pShowsPlus()) << "an empty stock shows the plus sign";
        Tap(type);
        EXPECT_EQ(cannon().pLoadedBooster(), nullptr);
        // The offer opens; closed without buying, it loads nothing.
        GUIBuyBoosterPopup& offer = scope().Resolve<GUIBuyBoosterPopup>();
        ASSERT_TRUE(offer.pIsOpen());
        offer.Close();
        for (int i = 0; i < 60 && offer.pIsShown(); ++i) app->pLoop().RunFrames(1);
        EXPECT_FALSE(offer.pIsShown());
        EXPECT_EQ(cannon().pLoadedBooster(), nullptr);
    }
    EXPECT_EQ(buyOffers, (std::vector<BubbleType>{BubbleType::Bomb, BubbleType::Rainbow}));
    EXPECT_EQ(sound.pressed, 2);
    EXPECT_EQ(buyClosings, 2);
}

TEST_F(Boosters, OnLevelEightTheLightningLoadsAndShootsAgainAndAgainWithoutStock) {
    // The board has to outlast three lightning shots. ShootAt waits for the game to ask for input
    // again after each one, which would not happen if the level ended.
    WriteLevel(8, StripedLevel(14, {}));
    Open(8);
    ASSERT_EQ(stocks().GetBoosterQuantity(BubbleType::Lightning), 0);
    for (int shot = 1; shot <= 3; ++shot) {
        SCOPED_TRACE("shot " + std::to_string(shot));
        ASSERT_EQ(button(BubbleType::Lightning).pState(), BoosterButtonState::Rewarded);
        EXPECT_TRUE(button(BubbleType::Lightning).pShowsInfinity());
        Tap(BubbleType::Lightning);
        const BubbleFacade* booster = cannon().pLoadedBooster();
        ASSERT_NE(booster, nullptr);
        EXPECT_EQ(booster->pBubbleType(), BubbleType::Lightning);
        EXPECT_EQ(cannon().pUsedBoosterType(), BubbleType::Lightning);
        // The booster stands in slot 0, the queue is hidden, the cancel button is up.
        EXPECT_TRUE(cannonView().pCancelButtonShown());
        EXPECT_FALSE(cannonView().pBoosterContainerShown());
        // The queue can have empty slots. The bubbles in it are hidden by a scale of zero and keep
        // their places, so they can be shown again after the booster.
        for (BubbleFacade* queued : cannon().pBubbleQueue()) {
            if (queued) {
                EXPECT_EQ(queued->pTransform().GetLocalScale().x, 0.0f);
            }
        }
        ShootPopping(true);
        EXPECT_EQ(stocks().GetBoosterQuantity(BubbleType::Lightning), 0);
        // The count of used boosters includes free shots: it reads 1, 2, 3 over the loop while the
        // stock stays at 0.
        EXPECT_EQ(prefs().GetInt(BoosterInventoryController::TotalUsedKey(BubbleType::Lightning), 0), shot);
    }
    EXPECT_EQ(button(BubbleType::Lightning).pState(), BoosterButtonState::Rewarded);
    EXPECT_TRUE(buyOffers.empty());
}

// A big drop earns the bomb (nine by default, or what the remote conditions say) once the
// button's half-second progress has run, from level 2 on.
TEST_F(Boosters, ABigDropEarnsTheBombFromLevelTwo) {
    struct Case {
        int level;
        int hanging;
        std::string conditions;
        bool earned;
        bool errorLine;
    };
    // The threshold is inclusive: nine drops earn the bomb by default and eight do not, but eight
    // are enough once the conditions say 8. Text that cannot be parsed logs an error and leaves
    // eight drops short, as with no conditions. A threshold of 0 logs an error too, and nine drops
    // still earn.
    const Case cases[] = {
        {2, 9, "", true, false},
        {2, 8, "", false, false},
        {1, 9, "", false, false},
        {2, 8, R"({"id": 3, "droppingBubbleAmountToUnlockBomb": 8})", true, false},
        {2, 8, "{not json", false, true},
        {2, 9, R"({"droppingBubbleAmountToUnlockBomb": 0})", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.hanging) + " drops, conditions '" +
                     c.conditions + "'");
        // Signals, log and sound counts run on across the cases, so each case starts by emptying
        // them.
        earned.clear();
        dropping.clear();
        log->Clear();
        sound.rewarding = 0;
        // Written for each case, even when empty, because the preferences outlive the scene and
        // the previous case's conditions would otherwise still apply.
        prefs().SetString(RewardingBoosterConditionsRemote::PREFS_KEY, c.conditions);
        WriteLevel(c.level, StemLevel(c.hanging));
        Open(c.level);
        ShootPopping(true);
        // Confirms the setup before the reward is judged: one drop signal with exactly the planned
        // number of bubbles.
        ASSERT_EQ(dropping, std::vector<int>{c.hanging});
        // A bomb that was not earned has two possible states: on level 1 the button is still
        // locked, on level 2 it waits for a reward.
        const BoosterButtonState expected = c.earned ? BoosterButtonState::Rewarded
                                            : c.level == 1 ? BoosterButtonState::Lock
                                                           : BoosterButtonState::WaitingForRewards;
        EXPECT_EQ(cannon().pBoosterState(BubbleType::Bomb), expected);
        EXPECT_EQ(button(BubbleType::Bomb).pState(), expected);
        EXPECT_EQ(earned.size(), c.earned ? 1u : 0u);
        EXPECT_EQ(sound.rewarding, c.earned ? 1 : 0) << "the earned-booster alert";
        if (c.earned) {
            EXPECT_TRUE(button(BubbleType::Bomb).pShowsGlow());
            // And drawn: the glow of the one button with a free use.
            app->pLoop().RunFrames(1);
            int glows = 0;
            // Each comparison adds 0 or 1, so the sum is the number of glow sprites in the frame.
            for (const DrawItem& item : app->pHeadless()->pLastFrame()->items) glows += item.sprite == "button_glow";
            EXPECT_EQ(glows, 1);
        }
        EXPECT_EQ(log->Contains("Rewarding booster conditions", LogLevel::Error), c.errorLine);
    }
}

// Eight shots in a row that pop something fill the fireball; a shot that pops nothing empties it.
TEST_F(Boosters, EightPoppingShotsInARowEarnTheFireballAndAMissStartsThemAgain) {
    using C = BubbleColor;
    // Rows from the bottom: green, red, … Seven pops, a green miss under a red row, eight pops.
    WriteLevel(5, StripedLevel(18, {C::Green, C::Red, C::Green, C::Red, C::Green, C::Red, C::Green, C::Green,
                                    C::Red, C::Green, C::Red, C::Green, C::Red, C::Green, C::Red, C::Green}));
    // Fifteen popping shots take fifteen of the eighteen rows, so the level is still running at
    // the end. After seven pops the bottom row is red, which is why the eighth shot, a green one,
    // can miss.
    Open(5);
    const GUIButtonBooster& fireball = button(BubbleType::Fireball);
    ASSERT_EQ(fireball.pState(), BoosterButtonState::WaitingForRewards);
    for (int shot = 1; shot <= 7; ++shot) {
        ShootPopping(true);
        EXPECT_EQ(cannon().pConsecutiveMatchingTime(), shot);
        EXPECT_FLOAT_EQ(fireball.pCurrentProgress(), static_cast<float>(shot) / 8.0f) << "shot " << shot;
        EXPECT_FLOAT_EQ(fireball.pMaskArc(), 360.0f * static_cast<float>(shot) / 8.0f);
        // The ring fills clockwise from the top as the progress grows.
        if (shot == 4) {
            // Four of eight shots make an arc of 180 degrees: 80 lies inside it and 270 outside.
            EXPECT_TRUE(RingLitAt(BubbleType::Fireball, 80));
            EXPECT_FALSE(RingLitAt(BubbleType::Fireball, 270));
        }
        if (shot == 7) {
            // Seven of eight make 315 degrees, so 270 is now lit while 335 is still dark.
            EXPECT_TRUE(RingLitAt(BubbleType::Fireball, 270));
            EXPECT_FALSE(RingLitAt(BubbleType::Fireball, 335));
        }
    }
    ShootPopping(false);
    EXPECT_EQ(cannon().pConsecutiveMatchingTime(), 0);
    EXPECT_EQ(fireball.pCurrentProgress(), 0.0f);
    EXPECT_EQ(fireball.pMaskArc(), 0.0f);
    EXPECT_FALSE(RingLitAt(BubbleType::Fireball, 80)) << "the ring is empty again";
    for (int shot = 1; shot <= 8; ++shot) ShootPopping(true);
    // One reward in sixteen shots. Had the miss not emptied the count, the first pop after it
    // would already have been the eighth.
    EXPECT_EQ(earned, std::vector<BubbleType>{BubbleType::Fireball});
    EXPECT_EQ(cannon().pBoosterState(BubbleType::Fireball), BoosterButtonState::Rewarded);
    EXPECT_EQ(fireball.pState(), BoosterButtonState::Rewarded);
    // Earning the booster empties the count as well, so it reads 0 here and not 8.
    EXPECT_EQ(cannon().pConsecutiveMatchingTime(), 0);
}

TEST_F(Boosters, AFreeBombShotLeavesTheStockAndGoesBackToBeingEarned) {
    WriteLevel(13, StripedLevel(12, GREEN_THEN_RED));
    // The stock is written before Open, so the scene starts with it and the button shows 2 from
    // the beginning.
    prefs().SetInt(BoosterInventoryController::QuantityKey(BubbleType::Bomb), 2);
    Open(13);
    ASSERT_EQ(button(BubbleType::Bomb).pStockText(), "2");
    // The free use is granted directly, so the test needs no big drop to earn it.
    cannon().RewardBooster(BubbleType::Bomb, false);
    ASSERT_EQ(button(BubbleType::Bomb).pState(), BoosterButtonState::Rewarded);
    EXPECT_FALSE(button(BubbleType::Bomb).pShowsStock()) << "a free use hides the stock";
    Tap(BubbleType::Bomb);
    ASSERT_NE(cannon().pLoadedBooster(), nullptr);
    ShootPopping(true);
    EXPECT_EQ(stocks().GetBoosterQuantity(BubbleType::Bomb), 2);
    EXPECT_EQ(cannon().pBoosterState(BubbleType::Bomb), BoosterButtonState::WaitingForRewards);
    EXPECT_EQ(button(BubbleType::Bomb).pState(), BoosterButtonState::WaitingForRewards);
    EXPECT_EQ(button(BubbleType::Bomb).pStockText(), "2");
    EXPECT_EQ(prefs().GetInt(BoosterInventoryController::TotalUsedKey(BubbleType::Bomb), 0), 1);

    // The next bomb comes from the stock.
    Tap(BubbleType::Bomb);
    ASSERT_NE(cannon().pLoadedBooster(), nullptr);
    ShootPopping(true);
    EXPECT_EQ(stocks().GetBoosterQuantity(BubbleType::Bomb), 1);
    EXPECT_EQ(button(BubbleType::Bomb).pStockText(), "1");
    // The total counts both bombs, the stock only the one that was paid for: after the free shot
    // they stand at 1 used and 2 left, after this one at 2 used and 1 left.
    EXPECT_EQ(prefs().GetInt(BoosterInventoryController::TotalUsedKey(BubbleType::Bomb), 0), 2);
}

TEST_F(Boosters, CancellingReturnsTheBoosterAndShowsTheQueueAtItsSlotScales) {
    WriteLevel(13, StripedLevel(10, GREEN_THEN_RED));
    prefs().SetInt(BoosterInventoryController::QuantityKey(BubbleType::Fireball), 1);
    Open(13);
    Tap(BubbleType::Fireball);
    const BubbleFacade* booster = cannon().pLoadedBooster();
    ASSERT_NE(booster, nullptr);
    // The id is kept because the booster is gone from the spawner after the cancel. The later
    // lookup goes by id and does not touch the old pointer.
    const int64_t boosterId = booster->pId();
    ASSERT_NE(scope().Resolve<IBubbleSpawner>().TryGetBubble(boosterId), nullptr);

    Tap(BubbleType::Color);
    EXPECT_EQ(cannon().pLoadedBooster(), nullptr);
    EXPECT_EQ(scope().Resolve<IBubbleSpawner>().TryGetBubble(boosterId), nullptr) << "the booster went back";
    EXPECT_EQ(cannon().pUsedBoosterType(), BubbleType::Color);
    EXPECT_FALSE(cannonView().pCancelButtonShown());
    EXPECT_TRUE(cannonView().pBoosterContainerShown());
    EXPECT_TRUE(cannonView().pBubbleQuantityTextShown());
    const auto& queue = cannon().pBubbleQueue();
    for (size_t i = 0; i < queue.size(); ++i) {
        if (queue[i]) {
            // Cancelling must restore each slot's own scale, not one common size, so every bubble
            // is compared with the setting for its slot.
            EXPECT_FLOAT_EQ(queue[i]->pTransform().GetLocalScale().x, cannon().pSettings().ScaleOfSlot(static_cast<int>(i)))
                << "slot " << i;
        }
    }
    EXPECT_EQ(sound.clicks, 1);
    EXPECT_EQ(stocks().GetBoosterQuantity(BubbleType::Fireball), 1) << "a cancelled booster costs nothing";
    EXPECT_EQ(manager().CurrentState(), GameStates::WaitingForInput);

    // Then the shot is a colour shot, and no booster is counted.
    ShootPopping(true);
    // Use is counted when a booster is fired, not when it is loaded, so the cancelled one leaves
    // both the total and the stock as they were.
    EXPECT_EQ(prefs().GetInt(BoosterInventoryController::TotalUsedKey(BubbleType::Fireball), 0), 0);
    EXPECT_EQ(stocks().GetBoosterQuantity(BubbleType::Fireball), 1);
}

// The camera shows less of the world over a narrower board: the booster row is drawn in towards
// the cannon, smaller, so every button is on screen and takes its tap.
TEST_F(Boosters, OnBoardsOfEveryWidthTheBoosterRowStaysOnScreen) {
    // One fireball is enough for all four widths, since each round cancels it and gets it back.
    prefs().SetInt(BoosterInventoryController::QuantityKey(BubbleType::Fireball), 1);
    for (int columns : {21, 15, 11, 7}) {
        SCOPED_TRACE(std::to_string(columns) + " columns");
        WriteLevel(13, StripedLevel(8, {}, columns));
        Open(13);
        const Camera& camera = scope().Resolve<BoardView>().pCamera();
        // The orthographic size is half the visible height, and times the aspect it is half the
        // width. With a size of 10 and an aspect of 0.5625 the right edge lies 5.625 from the
        // camera's middle.
        const float right = camera.transform().GetPosition().x + camera.GetOrthographicSize() * camera.GetAspect();
        for (BubbleType type : IN_GAME_BOOSTERS) {
            // The button's outer edge: its radius is scaled by the lossy scale, which includes the
            // shrinking of the row it sits in.
            const float end = button(type).transform().GetPosition().x +
                              CannonView::BOOSTER_BUTTON_RADIUS * button(type).transform().pLossyScale().x;
            EXPECT_LE(end, right) << ToText(type) << " runs off the screen";
        }
        const float scale = button(BubbleType::Bomb).transform().pLossyScale().x;
        if (columns == 21) {
            EXPECT_FLOAT_EQ(scale, 1.0f) << "the usual width has the layout's size";
        } else {
            EXPECT_LT(scale, 1.0f);
        }
        // The tap goes to where the button now stands, so it shows that the touch area moved and
        // shrank along with the picture.
        Tap(BubbleType::Fireball);
        ASSERT_NE(cannon().pLoadedBooster(), nullptr);
        EXPECT_EQ(cannon().pLoadedBooster()->pBubbleType(), BubbleType::Fireball);
        Tap(BubbleType::Color);
        EXPECT_EQ(cannon().pLoadedBooster(), nullptr);
    }
}

}  // namespace
}  // namespace Tolva::Glimmer::Testing
