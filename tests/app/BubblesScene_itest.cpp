/*
 * Runs the sandbox and its bubbles scene in a headless App, taps their buttons through a scripted
 * pointer and checks both the game's objects and the pixels they produce. A test opens the bubbles
 * scene from the sandbox, steps a fixed number of frames, then reads the board, the aim or the
 * cannon's queue from the active scene's container. For pixels, the last frame's draw list is
 * drawn again by an offscreen renderer as large as the screen, so a world position maps to one
 * pixel. Taps are set for absolute frame numbers, so the current frame has to be read just before
 * each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "BubblesScene.h"
#include "Sandbox.h"
#include "board/Board.h"
#include "bubbles/BubbleSpawner.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/GUIDebug.h"
#include "platform/audio/AudioDevice.h"
#include "platform/scene/Renderers.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/scene/Camera.h"
#include "platform/support/HeadlessSettings.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// Channels from 0 to 255, held as int so that sums over several pixels and differences between
// channels do not wrap.
struct Rgb {
    int r, g, b;
};

// Owns a temporary folder and one App at a time. The constructor starts without the debug overlay;
// a test that wants it calls StartApp again.
class BubblesSceneTest : public ::testing::Test {
protected:
    // mkdtemp writes the chosen name into its argument, so the pattern has to be a writable array
    // and not a string literal.
    BubblesSceneTest() {
        char pattern[] = "/tmp/glimmer-bubbles-XXXXXX";
        dir = mkdtemp(pattern);
        StartApp(false);
    }
    // The game's App on the headless backend with the sandbox and the bubbles scene, the debug
    // overlay on or off.
    void StartApp(bool debugOverlay) {
        // The running App goes before its successor is built on the same folder. References taken
        // from the old one, such as its board or inventory, end here.
        app.reset();
        AppSettings s = Platform::Testing::HeadlessSettings(dir, 3, GLIMMER_TEST_ASSET_ROOT);
        // Has to be set before the App is constructed from these settings.
        s.debugOverlay = debugOverlay;
        app = std::make_unique<App>(s, "");
        // The installers reach the App through this fixture when a scene loads, not when they are
        // registered. Both scenes are registered before the first load, since the sandbox's button
        // leads to the second.
        app->pScenes().Register(Tolva::Platform::Sandbox::BUILD_INDEX, "sandbox", [this](SceneContext& ctx) {
            Sandbox::Install(ctx, app->pTweens(), app->pBackend().pAudio(), app->pPointer(), app->pBackend());
        });
        app->pScenes().Register(BubblesScene::BUILD_INDEX, "bubbles", [this](SceneContext& ctx) { BubblesScene::Install(ctx, app->pBackend()); });
        app->pScenes().LoadSceneNow(Tolva::Platform::Sandbox::BUILD_INDEX);
        app->Start();
    }
    // The App is destroyed first, while its folder still exists, and then the folder is removed.
    ~BubblesSceneTest() override {
        app.reset();
        std::filesystem::remove_all(dir);
    }
    // Goes through the main camera of whichever scene is active. The result has y running upwards,
    // as the pointer script expects; PixelAt turns it over for pictures.
    Vec2 ScreenOf(Vec3 world) {
        return app->pScenes().pActiveScene()->MainCamera()->WorldToScreen(world, app->pBackend().pScreen());
    }
    // A function that returns a value cannot use a fatal assertion, so a missing button is
    // recorded as a failure and a default point returned.
    Vec2 ButtonAt(const char* name) {
        GameObject* button = app->pScenes().pActiveScene()->FindObject(name);
        EXPECT_NE(button, nullptr) << name;
        return button ? ScreenOf(button->transform().GetPosition()) : Vec2{};
    }
    // Taps the sandbox's button and waits until the bubbles scene has built its board.
    void OpenBubblesScene() {
        // Press and release fall on frames 2 and 4 from now, and the six frames run cover both and
        // the change of scene. The 30 frames after that are half a second for the board to be
        // built.
        int64_t frame = app->pTime().pFrameCount();
        app->pHeadless()->pPointer().PressAt(frame + 2, ButtonAt("bubbles Button"));
        app->pHeadless()->pPointer().ReleaseAt(frame + 4);
        app->pLoop().RunFrames(6);
        ASSERT_EQ(app->pScenes().pActiveBuildIndex(), BubblesScene::BUILD_INDEX);
        app->pLoop().RunFrames(30);
    }
    // Resolved anew at each call, so it follows a change of scene. A reference kept by a test
    // belongs to the container it came from.
    Board& board() { return app->pScenes().pActiveContainer()->Resolve<Board>(); }
    Scene& scene() { return *app->pScenes().pActiveScene(); }
    BubbleSpawner& spawner() { return app->pScenes().pActiveContainer()->Resolve<BubbleSpawner>(); }
    // Samples the picture at a world position.
    Rgb PixelAt(const OffscreenRenderer& image, Vec3 world) {
        Vec2 p = ScreenOf(world);
        // World and screen y run upwards while the picture's rows run downwards. The extra 1 keeps
        // the lowest line inside: with a height of 800, y 0 is row 799 and y 799 is row 0.
        uint32_t argb = image.PixelAt(static_cast<int>(p.x), app->pBackend().pScreen().height - 1 - static_cast<int>(p.y));
        return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)};
    }

    std::string dir;
    std::unique_ptr<App> app;
};

// Checks the showcase level in three steps: the sprites named in the draw list, the colours of
// single cells in the picture, and the hues of snipers and the iced bubble against the plain
// bubbles of row 0.
TEST_F(BubblesSceneTest, TheLoadedLevelShowsEveryBubbleKindShieldHalfColourAndBooster) {
    OpenBubblesScene();
    const DrawList* frame = app->pHeadless()->pLastFrame();
    ASSERT_NE(frame, nullptr);
    // A set, because many bubbles share a sprite and the question is whether a sprite is drawn,
    // not how often.
    std::set<std::string> drawn;
    for (const DrawItem& item : frame->items)
        if (item.kind == DrawItem::Kind::Sprite) drawn.insert(item.sprite);
    // A missing sprite does not stop the loop, so one run reports each that is absent.
    for (const char* sprite :
         {"bubble_blue", "bubble_darkblue", "bubble_green", "bubble_yellow", "bubble_red", "bubble_violet", "bubble_metal",
          "bubble_diamond", "bubble_blackhole", "bubble_sniper_blue", "bubble_sniper_darkblue", "bubble_sniper_green",
          "bubble_sniper_yellow", "bubble_sniper_red", "bubble_sniper_violet", "sniper_eye_blue", "sniper_eye_darkblue",
          "sniper_eye_green", "sniper_eye_yellow", "sniper_eye_red", "sniper_eye_violet", "half_blue", "half_darkblue",
          "half_green", "half_yellow", "half_red", "half_violet", "shield_chain", "shield_double_chain", "shield_slime",
          "shield_water", "shield_ice", "booster_lightning", "booster_bomb", "booster_rainbow", "booster_fireball",
          "cannon"})
        EXPECT_TRUE(drawn.count(sprite)) << sprite << " is not drawn";
    EXPECT_EQ(board().pLeftBubbleAmount(), 42);

    Screen screen = app->pBackend().pScreen();
    // As large as the screen, so that the positions from ScreenOf fit the picture without scaling.
    OffscreenRenderer image(screen.width, screen.height);
    ASSERT_TRUE(image.pIsReady());
    image.Draw(*frame);
    ASSERT_TRUE(app->pBackend().SaveScreenshot(dir + "/bubbles.png"));
    // The screenshot above goes with the temporary folder; this copy stays for someone who wants
    // to look at it.
    if (const char* keep = std::getenv("GLIMMER_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(dir + "/bubbles.png", keep, std::filesystem::copy_options::overwrite_existing);

    // Distinct kinds look distinct where they stand: sample below the highlight of each sprite.
    struct Expect {
        // Column and row of the cell on the board. The check is a plain function pointer, so the
        // lambdas in the table cannot capture anything.
        int x, y;
        const char* what;
        bool (*looksRight)(Rgb);
    };
    // Metal is tested as a near grey, its channels close together and not too dark. The others are
    // tested by which channels lead, with wide margins that leave room for shading.
    const std::vector<Expect> expects = {
        {8, 0, "red bubble", [](Rgb c) { return c.r > 150 && c.g < 110 && c.b < 110; }},
        {4, 0, "green bubble", [](Rgb c) { return c.g > 120 && c.r < 110 && c.b < 110; }},
        {0, 0, "blue bubble", [](Rgb c) { return c.b > 150 && c.r < 110; }},
        {13, 1, "metal", [](Rgb c) { return std::abs(c.r - c.g) < 30 && std::abs(c.g - c.b) < 40 && c.r > 70; }},
        {17, 1, "black hole", [](Rgb c) { return c.b > c.g + 40 && c.r > c.g; }},  // its violet swirl
    };
    for (const Expect& e : expects) {
        Rgb c = PixelAt(image, board().GetWorldPosition(e.x, e.y) + Vec3{0.1f, -0.2f, 0});
        EXPECT_TRUE(e.looksRight(c)) << e.what << " is " << c.r << "," << c.g << "," << c.b;
    }
    // Each sniper wears its colour, and the violet bubble under the ice still reads violet: in hue
    // (which a white veil of frost or a cross-hair leaves as it is) each is nearest the plain bubble
    // of its colour, row 0 holding one of each in colour order.
    auto hue = [](Rgb c) {
        // The usual hue in degrees: the strongest channel picks a third of the circle and the
        // other two the place in it. (200, 100, 50) has red strongest and a spread of 150, so 50 /
        // 150 * 60 gives 20.
        const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        // A grey has no hue and a spread of zero, which must not become a divisor.
        if (hi == lo) return 0.0;
        // A double, so that the divisions below keep their fractions.
        const double d = hi - lo;
        const double h = hi == c.r ? (c.g - c.b) / d : hi == c.g ? 2 + (c.b - c.r) / d : 4 + (c.r - c.g) / d;
        // When red leads and blue exceeds green the value is negative: (200, 50, 100) gives -20,
        // which becomes 340. A positive 20 becomes 380 and fmod brings it back to 20.
        return std::fmod(h * 60 + 360, 360.0);
    };
    // One pixel could fall on an edge or a thin line of the sprite, so five are averaged: the
    // middle and its neighbours 0.05 units away on each side.
    auto seenAt = [&](int x, int y) {
        // The middle of the cell, a little below its highlight, averaged over a few pixels.
        const Vec3 at = board().GetWorldPosition(x, y) + Vec3{0.1f, -0.2f, 0};
        Rgb sum{0, 0, 0};
        for (Vec3 d : {Vec3{0, 0, 0}, Vec3{0.05f, 0, 0}, Vec3{-0.05f, 0, 0}, Vec3{0, 0.05f, 0}, Vec3{0, -0.05f, 0}}) {
            Rgb c = PixelAt(image, at + d);
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
        return Rgb{sum.r / 5, sum.g / 5, sum.b / 5};
    };
    // The references are measured in the same picture: colour k stands in column 2k of row 0, so
    // blue is column 0 and violet column 10. On a tie the lower k stays.
    auto nearestColour = [&](Rgb seen) {
        int best = -1;
        double bestApart = 1e9;
        for (int k = 0; k < 6; ++k) {
            double apart = std::fabs(hue(seen) - hue(seenAt(2 * k, 0)));
            // Hue is a circle, so the shorter way round counts: 350 and 10 differ by 340, which
            // becomes 20. Without this a red just below 360 would look far from a red just above
            // 0.
            apart = std::min(apart, 360 - apart);
            if (apart < bestApart) bestApart = apart, best = k;
        }
        return best;
    };
    // The snipers stand in row 2 from column 10 on, in the same colour order as row 0, so sniper k
    // has to match reference k.
    for (int k = 0; k < 6; ++k) {
        Rgb c = seenAt(10 + 2 * k, 2);
        EXPECT_EQ(nearestColour(c), k) << "the sniper of colour " << k << " looks " << c.r << "," << c.g << "," << c.b;
    }
    // Compared with the enum's number, which works because row 0 holds the colours in the enum's
    // order.
    Rgb iced = seenAt(8, 2);
    EXPECT_EQ(nearestColour(iced), static_cast<int>(BubbleColor::Violet))
        << "the iced violet bubble looks " << iced.r << "," << iced.g << "," << iced.b;

    // Every booster stands in its slot with its idle effect playing.
    for (int slot = 0; slot < 4; ++slot) {
        // Asks for brightness and not for a colour, since the four boosters look different and
        // their effects are moving.
        Rgb c = PixelAt(image, {BubblesScene::BoosterX(slot), BubblesScene::BOOSTER_ROW_Y, 0});
        EXPECT_GT(c.r + c.g + c.b, 150) << "booster " << slot;
    }
}

// Follows the number of bubbles through the buttons: a drop takes one off the board, a flight puts
// one back, and a throw leaves the board as it is.
TEST_F(BubblesSceneTest, TheButtonsDropACellAndFlyAShotOntoTheBoard) {
    OpenBubblesScene();
    int before = board().pLeftBubbleAmount();
    int64_t frame = app->pTime().pFrameCount();
    app->pHeadless()->pPointer().TapAt(frame + 2, ButtonAt("drop Button"));
    app->pLoop().RunFrames(4);
    EXPECT_EQ(board().pLeftBubbleAmount(), before - 1);
    // Read again because the pointer script works with absolute frames and the earlier number has
    // passed.
    frame = app->pTime().pFrameCount();
    app->pHeadless()->pPointer().TapAt(frame + 2, ButtonAt("flight Button"));
    app->pLoop().RunFrames(90);
    EXPECT_EQ(board().pLeftBubbleAmount(), before);
    frame = app->pTime().pFrameCount();
    app->pHeadless()->pPointer().TapAt(frame + 2, ButtonAt("throw Button"));
    // A bubble that did not return to the spawner would show as one too many: with 42 on the board
    // the count has to be 48, and one left behind would make it 49.
    app->pLoop().RunFrames(300);
    // The dropped bubble fell off and the thrown one popped: both went back to the spawner.
    EXPECT_EQ(spawner().pBubbleCount(), static_cast<size_t>(before) + 6)
        << "the board, the four boosters and the cannon's two bubbles";
    // And back to the sandbox.
    frame = app->pTime().pFrameCount();
    app->pHeadless()->pPointer().TapAt(frame + 2, ButtonAt("back Button"));
    app->pLoop().RunFrames(5);
    EXPECT_EQ(app->pScenes().pActiveBuildIndex(), Tolva::Platform::Sandbox::BUILD_INDEX);
}

TEST_F(BubblesSceneTest, AFlownShotLandsWithItsCellColliderOnTheCellSoTheAimStopsAtIt) {
    OpenBubblesScene();
    // The cells occupied before the shot, so that the one it lands on can be told apart
    // afterwards.
    std::set<int> before;
    for (auto [index, cell] : board().pCurrentBoardDict()) before.insert(index);
    int64_t frame = app->pTime().pFrameCount();
    app->pHeadless()->pPointer().TapAt(frame + 2, ButtonAt("flight Button"));
    app->pLoop().RunFrames(90);
    // Stays -1 when no new cell is filled, which the assertion below catches before the index is
    // used.
    int landed = -1;
    for (auto [index, cell] : board().pCurrentBoardDict())
        if (!before.count(index)) landed = index;
    ASSERT_GE(landed, 0) << "the shot is on the board";

    // Every cell's collider stands on its cell, under the board's container, and is live.
    Transform& container = app->pScenes().pActiveScene()->FindObject("Bubbles")->transform();
    // Covers the bubbles the level loaded as well as the one that landed, so both ways onto the
    // board are held to the same rule.
    for (auto [index, cell] : board().pCurrentBoardDict()) {
        SCOPED_TRACE(index);
        BubbleCollider& collider = board().GetCollider(index);
        // Compared by address: a collider under another parent fails even if it happens to stand
        // in the right place.
        EXPECT_EQ(collider.pTransform().pParent(), &container);
        EXPECT_LT((collider.pTransform().GetPosition() - board().GetWorldPosition(index)).Length(), 1e-4f);
        EXPECT_EQ(collider.pIndexInBoard(), index);
        EXPECT_TRUE(collider.pEnableCollider());
    }

    // Aimed straight up and straight at the landed shot, the aim line ends on a cell's collider
    // where that cell is, not on a collider left where the pool parked it. A booster is loaded, so
    // the line passes the snipers' zones whatever the colours the cannon handed out.
    ASSERT_TRUE(BubblesScene::ResolveInventory(*app->pScenes().pActiveContainer()).LoadBooster(BubbleType::Bomb));
    Scene& scene = *app->pScenes().pActiveScene();
    const Vec3 cannon = scene.FindObject("Cannon")->transform().GetPosition();
    const CannonAimHandler& aim = BubblesScene::ResolveAim(*app->pScenes().pActiveContainer());
    // Half way to the landed cell gives the same direction as the cell itself, and the touch stays
    // between the cannon and the board.
    for (Vec3 towards : {cannon + Vec3{0, 3, 0}, cannon + (board().GetWorldPosition(landed) - cannon) * 0.5f}) {
        frame = app->pTime().pFrameCount();
        // The press is held through the six frames, and the hit is read before the release further
        // down, while the aim is live.
        app->pHeadless()->pPointer().PressAt(frame + 2, ScreenOf(towards));
        app->pLoop().RunFrames(6);
        const Collider2D* hit = aim.pHittedPoint().collider;
        ASSERT_NE(hit, nullptr);
        // The aim reports a collider and not a cell, so the cell is found by comparing addresses
        // over the board. The sentinel remains if the line ended on something else, such as a
        // wall.
        int hitCell = BubbleCollider::NOT_A_CELL;
        for (auto [index, cell] : board().pCurrentBoardDict())
            if (board().GetCollider(index).pCollider() == hit) hitCell = index;
        ASSERT_NE(hitCell, BubbleCollider::NOT_A_CELL) << "the line ends on a cell, not on " << hit->gameObject().pPath();
        if (const char* keep = std::getenv("GLIMMER_KEEP_FLIGHT_SCREENSHOT")) {
            ASSERT_TRUE(app->pBackend().SaveScreenshot(std::string(keep) + "-" + std::to_string(hitCell) + ".png"));
        }
        // The collider's own centre in the world, compared with where the board says the cell is.
        // Agreement here means that the shape the aim hits and the bubble the player sees are in
        // one place.
        const Vec2 centre = hit->pWorldCenter();
        EXPECT_LT((centre - board().GetWorldPosition(hitCell).XY()).Length(), 1e-4f)
            << "the line towards (" << towards.x << ", " << towards.y << ") ends at (" << centre.x << ", " << centre.y
            << "), the collider of cell " << hitCell << ", which is not there";
        // The pointer is let go before the next direction, so each pass starts with a press of its
        // own.
        frame = app->pTime().pFrameCount();
        app->pHeadless()->pPointer().ReleaseAt(frame + 1);
        app->pLoop().RunFrames(3);
    }
}

float DistanceToLeg(Vec2 p, const AimSection& leg) {
    float along = std::clamp(Vec2::Dot(p - leg.rootPosition, leg.direction), 0.0f, leg.length);
    return (leg.rootPosition + leg.direction * along - p).Length();
}

// Holds the pointer so that the path bounces once off the right wall, then looks for dots of the
// loaded bubble's colour on both legs, and at last checks that a release hides them.
TEST_F(BubblesSceneTest, HoldingThePointerDrawsTheAimBouncingOffTheWallInTheBubblesColour) {
    OpenBubblesScene();
    const CannonAimHandler& aim = BubblesScene::ResolveAim(*app->pScenes().pActiveContainer());
    EXPECT_EQ(aim.pShownDotCount(), 0) << "no dots before the pointer is down";
    // 35 degrees up to the right: the path meets the right wall below the board and comes back.
    Scene& scene = *app->pScenes().pActiveScene();
    GameObject* cannonObject = scene.FindObject("Cannon");
    ASSERT_NE(cannonObject, nullptr);
    const Vec3 from = cannonObject->transform().GetPosition();
    // 0.61 radians is about 35 degrees. Three units out, the touch lies about 2.46 to the right of
    // the cannon and 1.72 above it.
    const Vec3 touch = from + Vec3{3 * std::cos(0.61f), 3 * std::sin(0.61f), 0};
    int64_t frame = app->pTime().pFrameCount();
    app->pHeadless()->pPointer().PressAt(frame + 2, ScreenOf(touch));
    app->pLoop().RunFrames(40);

    // Fatal, because the two sections are indexed right below.
    ASSERT_GE(aim.pAimSections().size(), 2u) << "the path bounces";
    const AimSection& before = aim.pAimSections()[0];
    const AimSection& after = aim.pAimSections()[1];
    EXPECT_GT(before.targetPosition.x, 4.0f) << "off the right wall";
    ASSERT_GT(aim.pShownDotCount(), 10);

    const DrawList* drawn = app->pHeadless()->pLastFrame();
    ASSERT_NE(drawn, nullptr);
    Screen screen = app->pBackend().pScreen();
    OffscreenRenderer image(screen.width, screen.height);
    ASSERT_TRUE(image.pIsReady());
    image.Draw(*drawn);
    if (const char* keep = std::getenv("GLIMMER_KEEP_AIM_SCREENSHOT")) {
        ASSERT_TRUE(app->pBackend().SaveScreenshot(keep));
    }
    // Red dots, clear of the wall corner, on each leg.
    int redBefore = 0, redAfter = 0;
    // The point where the two legs meet.
    const Vec2 bounce = before.targetPosition;
    // The shown dots come first in the list, so the count bounds the loop; dots past it are in the
    // list but disabled.
    for (int i = 0; i < aim.pShownDotCount(); ++i) {
        const AimDot& dot = *aim.pDots()[static_cast<size_t>(i)];
        ASSERT_TRUE(dot.pEnable());
        const Vec3 p = dot.pPosition();
        const Vec2 flat{p.x, p.y};
        // Close to the bounce a dot lies near both legs and would count for each, so those within
        // half a unit are left out.
        if ((flat - bounce).Length() < 0.5f) continue;
        Rgb c = PixelAt(image, p + Vec3{0.02f, -0.04f, 0});
        // A dot that does not look red is passed over and not failed, as something else may be
        // drawn over it. The minimum counts below decide.
        if (c.r < 150 || c.g > 110 || c.b > 110) continue;
        // A dot has to lie within 0.05 units of a leg to count for it.
        if (DistanceToLeg(flat, before) < 0.05f) ++redBefore;
        if (DistanceToLeg(flat, after) < 0.05f) ++redAfter;
    }
    EXPECT_GE(redBefore, 3) << "red dots on the way to the wall";
    EXPECT_GE(redAfter, 3) << "red dots on the way back from it";

    // Released: the dots go.
    frame = app->pTime().pFrameCount();
    app->pHeadless()->pPointer().ReleaseAt(frame + 1);
    app->pLoop().RunFrames(3);
    // Goes through the whole list and not just the dots that were shown, so none may remain
    // enabled.
    for (const AimDot* dot : aim.pDots()) EXPECT_FALSE(dot->pEnable());
}

// The cannon's queue in the window: around the cannon, reloading along its arc after a shot, swapped
// by a tap on its slots, thrown out at the throw button. GLIMMER_KEEP_QUEUE_SCREENSHOT=<prefix> keeps
// the pictures (<prefix>-loaded.png, -reload.png, -swapped.png, -throw.png).
TEST_F(BubblesSceneTest, TheQueueSitsAroundTheCannonReloadsAlongItsArcSwapsOnATapAndIsThrownOut) {
    // The steps build on each other: the bubble followed through the reload is the one swapped
    // afterwards, and the count falls from 20 to 19 before the throw.
    OpenBubblesScene();
    Scene& scene = *app->pScenes().pActiveScene();
    CannonInventoryHandler& inventory = BubblesScene::ResolveInventory(*app->pScenes().pActiveContainer());
    const char* keep = std::getenv("GLIMMER_KEEP_QUEUE_SCREENSHOT");
    // Draws the last frame and hands the picture back for sampling, saving a screenshot too when a
    // prefix is set. It returns a value, so its checks are not fatal, and a null draw list is
    // skipped when drawing.
    auto picture = [&](const char* name) {
        const DrawList* drawn = app->pHeadless()->pLastFrame();
        EXPECT_NE(drawn, nullptr);
        Screen screen = app->pBackend().pScreen();
        auto image = std::make_unique<OffscreenRenderer>(screen.width, screen.height);
        if (drawn && image->pIsReady()) image->Draw(*drawn);
        if (keep) {
            EXPECT_TRUE(app->pBackend().SaveScreenshot(std::string(keep) + "-" + name + ".png"));
        }
        return image;
    };
    const Vec3 slot0 = scene.FindObject("Slot 0")->transform().GetPosition();
    const Vec3 slot1 = scene.FindObject("Slot 1")->transform().GetPosition();
    const Vec3 centre = scene.FindObject("Slot Centre")->transform().GetPosition();
    // The circle the queue moves along, taken from slot 0 and its centre; the reload is checked
    // against it.
    const float radius = (slot0 - centre).Length();

    // The level's scripted colours: red loaded, blue next, drawn where their slots are.
    ASSERT_EQ(inventory.pBubbleQueue().size(), 2u);
    // Kept as pointers so that the same two bubbles can be recognised after the queue has moved
    // them.
    BubbleFacade* red = inventory.pBubbleQueue()[0];
    BubbleFacade* blue = inventory.pBubbleQueue()[1];
    ASSERT_EQ(red->pBubbleColor(), BubbleColor::Red);
    ASSERT_EQ(blue->pBubbleColor(), BubbleColor::Blue);
    {
        auto image = picture("loaded");
        Rgb r = PixelAt(*image, slot0 + Vec3{0.1f, -0.2f, 0});
        EXPECT_TRUE(r.r > 150 && r.g < 110 && r.b < 110) << "slot 0 is " << r.r << "," << r.g << "," << r.b;
        // A smaller offset than for slot 0, because the bubble waiting in slot 1 is drawn smaller
        // and the sample has to stay on it.
        Rgb b = PixelAt(*image, slot1 + Vec3{0.05f, -0.12f, 0});
        EXPECT_TRUE(b.b > 150 && b.r < 110) << "slot 1 is " << b.r << "," << b.g << "," << b.b;
        EXPECT_EQ(scene.FindObject("Bubbles Left")->GetComponent<TextRenderer>()->GetText(), "20");
    }

    // The red one flies; the blue one swings up along the circle into slot 0, growing.
    int64_t frame = app->pTime().pFrameCount();
    app->pHeadless()->pPointer().TapAt(frame + 2, ButtonAt("flight Button"));
    // The tap falls on the second of these frames, so the reload has just begun.
    app->pLoop().RunFrames(4);
    ASSERT_TRUE(inventory.pIsReloading());
    app->pLoop().RunFrames(4);
    ASSERT_TRUE(inventory.pIsReloading()) << "still on its way";
    const Vec3 onTheWay = blue->pTransform().GetPosition();
    // The distance to the centre tells an arc from a straight line: a straight move between the
    // two slots would cut inside the circle and come out shorter than the radius.
    EXPECT_NEAR((onTheWay - centre).Length(), radius, 0.02f) << "on the arc";
    // Away from both ends too, since a bubble resting in a slot would also be at the right
    // distance.
    EXPECT_GT((onTheWay - slot0).Length(), 0.1f);
    EXPECT_GT((onTheWay - slot1).Length(), 0.1f);
    // Strictly between the scales of the two slots, so the growth goes with the movement and is
    // not a jump at either end.
    const float midScale = blue->pTransform().GetLocalScale().x;
    EXPECT_GT(midScale, inventory.pSettings().bubbleScaleArray[1]);
    EXPECT_LT(midScale, inventory.pSettings().bubbleScaleArray[0]);
    picture("reload");
    app->pLoop().RunFrames(30);
    ASSERT_FALSE(inventory.pIsShooting());
    // The same bubble as before, by address, and not a new one of the same colour.
    EXPECT_EQ(inventory.pBubbleQueue()[0], blue);
    EXPECT_LT((blue->pTransform().GetPosition() - slot0).Length(), 1e-4f);
    EXPECT_EQ(scene.FindObject("Bubbles Left")->GetComponent<TextRenderer>()->GetText(), "19");

    // A tap on slot 1 swaps: the sound plays and the next bubble comes down to slot 0.
    BubbleFacade* next = inventory.pBubbleQueue()[1];
    frame = app->pTime().pFrameCount();
    app->pHeadless()->pPointer().TapAt(frame + 2, ScreenOf(slot1));
    app->pLoop().RunFrames(30);
    EXPECT_EQ(inventory.pBubbleQueue()[0], next);
    EXPECT_EQ(inventory.pBubbleQueue()[1], blue);
    // The headless backend's audio device keeps a list of the effects played. The cast gives null
    // for another device, and the assertion stops before it is used.
    auto* audio = dynamic_cast<NullAudioDevice*>(&app->pBackend().pAudio());
    ASSERT_NE(audio, nullptr);
    // The list covers the App's whole run, so exactly one also means that neither the loading nor
    // the reload played the swap sound.
    EXPECT_EQ(std::count(audio->pPlayedEffects().begin(), audio->pPlayedEffects().end(), "Audio/Sfx/swap"), 1);
    picture("swapped");

    // The throw: the cannon's bubbles and one more per bubble left fly out, then it fills again.
    const size_t resting = spawner().pBubbleCount();
    frame = app->pTime().pFrameCount();
    app->pHeadless()->pPointer().TapAt(frame + 2, ButtonAt("throw Button"));
    app->pLoop().RunFrames(40);
    // If the cannon's two bubbles had gone and nothing followed, the count would be two lower.
    // Anything above that means new bubbles were made for the throw.
    EXPECT_GT(spawner().pBubbleCount(), resting - 2) << "new bubbles in the air";
    EXPECT_LT(inventory.pBubbleQuantity(), 19) << "counting down";
    picture("throw");
    app->pLoop().RunFrames(300);
    EXPECT_EQ(inventory.pBubbleQuantity(), 20) << "filled again";
    // Back to the number before the throw, so the bubbles thrown out were returned and the cannon
    // holds as many as before.
    EXPECT_EQ(spawner().pBubbleCount(), resting);
}

// Starts the App twice, first without the overlay and then with it, and fires three shots so that
// the fit search has something to report.
TEST_F(BubblesSceneTest, TheDebugOverlayShowsTheFrameTimeAndTheFitSearchsFindOnlyWhenAskedFor) {
    OpenBubblesScene();
    EXPECT_EQ(scene().FindObject("Debug Overlay Line"), nullptr) << "not without --debug-overlay";
    // Replaces the App, so the inventory and the overlay are resolved after this and not before.
    StartApp(true);
    app->pLoop().RunFrames(2);
    EXPECT_NE(scene().FindObject("Debug Overlay Line"), nullptr) << "the sandbox shows it too";
    OpenBubblesScene();
    CannonInventoryHandler& inventory = BubblesScene::ResolveInventory(*app->pScenes().pActiveContainer());
    for (int shot = 0; shot < 3; ++shot) {
        const int64_t frame = app->pTime().pFrameCount();
        app->pHeadless()->pPointer().TapAt(frame + 2, ButtonAt("flight Button"));
        app->pLoop().RunFrames(90);
        // A shot still under way would make the next tap on the button count for nothing certain,
        // so each has to have finished within its 90 frames.
        ASSERT_FALSE(inventory.pIsShooting());
    }
    const GUIDebug& debug = app->pScenes().pActiveContainer()->Resolve<GUIDebug>();
    ASSERT_TRUE(debug.pShown());
    const std::string text = debug.pOverlayText();
    // rfind from position 0 tests that the text starts with this. 16.7 ms is one frame at 60 per
    // second, rounded.
    EXPECT_EQ(text.rfind("frame 16.7 ms", 0), 0u) << text;
    EXPECT_EQ(text.find("state"), std::string::npos) << "no game state in a developer scene";
    ASSERT_FALSE(debug.pMessage().empty()) << "the third shot's search finds a fit on the showcase";
    EXPECT_NE(text.find("Spawn fit color"), std::string::npos) << text;
    if (const char* keep = std::getenv("GLIMMER_KEEP_OVERLAY_SCREENSHOT")) {
        ASSERT_TRUE(app->pBackend().SaveScreenshot(keep));
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
