#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "BubblesScene.h"
#include "Sandbox.h"
#include "board/Board.h"
#include "bubbles/BubbleSpawner.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/scene/Camera.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

struct Rgb {
    int r, g, b;
};

class BubblesSceneTest : public ::testing::Test {
protected:
    BubblesSceneTest() {
        char pattern[] = "/tmp/glimmer-bubbles-XXXXXX";
        dir = mkdtemp(pattern);
        AppSettings s;
        s.backend = AppSettings::BackendChoice::Headless;
        s.dataDir = dir;
        s.seed = 3;
        s.logLevel = "error";
        app = std::make_unique<App>(s, "");
        app->pScenes().Register(0, "sandbox", [this](SceneContext& ctx) {
            Sandbox::Install(ctx, app->pTweens(), app->pBackend().pAudio(), app->pPointer(), app->pBackend());
        });
        app->pScenes().Register(1, "bubbles", [this](SceneContext& ctx) { BubblesScene::Install(ctx, app->pBackend()); });
        app->pScenes().LoadSceneNow(0);
        app->Start();
    }
    ~BubblesSceneTest() override {
        app.reset();
        std::filesystem::remove_all(dir);
    }
    Vec2 ScreenOf(Vec3 world) {
        return app->pScenes().pActiveScene()->MainCamera()->WorldToScreen(world, app->pBackend().pScreen());
    }
    Vec2 ButtonAt(const char* name) {
        GameObject* button = app->pScenes().pActiveScene()->FindObject(name);
        EXPECT_NE(button, nullptr) << name;
        return button ? ScreenOf(button->transform().GetPosition()) : Vec2{};
    }
    // Taps the sandbox's button and waits until the bubbles scene has built its board.
    void OpenBubblesScene() {
        int64_t frame = app->pTime().pFrameCount();
        app->pHeadless()->pPointer().PressAt(frame + 2, ButtonAt("Bubbles Button"));
        app->pHeadless()->pPointer().ReleaseAt(frame + 4);
        app->pLoop().RunFrames(6);
        ASSERT_EQ(app->pScenes().pActiveBuildIndex(), 1);
        app->pLoop().RunFrames(30);
    }
    Board& board() { return app->pScenes().pActiveContainer()->Resolve<Board>(); }
    BubbleSpawner& spawner() { return app->pScenes().pActiveContainer()->Resolve<BubbleSpawner>(); }
    Rgb PixelAt(const OffscreenRenderer& image, Vec3 world) {
        Vec2 p = ScreenOf(world);
        uint32_t argb = image.PixelAt(static_cast<int>(p.x), app->pBackend().pScreen().height - 1 - static_cast<int>(p.y));
        return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)};
    }

    std::string dir;
    std::unique_ptr<App> app;
};

TEST_F(BubblesSceneTest, TheLoadedLevelShowsEveryBubbleKindShieldHalfColourAndBooster) {
    OpenBubblesScene();
    const DrawList* frame = app->pHeadless()->pLastFrame();
    ASSERT_NE(frame, nullptr);
    std::set<std::string> drawn;
    for (const DrawItem& item : frame->items)
        if (item.kind == DrawItem::Kind::Sprite) drawn.insert(item.sprite);
    for (const char* sprite :
         {"bubble_blue", "bubble_darkblue", "bubble_green", "bubble_yellow", "bubble_red", "bubble_violet", "bubble_metal",
          "bubble_diamond", "bubble_blackhole", "bubble_sniper", "sniper_eye", "half_blue", "half_darkblue", "half_green",
          "half_yellow", "half_red", "half_violet", "shield_chain", "shield_double_chain", "shield_slime", "shield_water",
          "shield_ice", "booster_lightning", "booster_bomb", "booster_rainbow", "booster_fireball", "cannon"})
        EXPECT_TRUE(drawn.count(sprite)) << sprite << " is not drawn";
    EXPECT_EQ(board().pLeftBubbleAmount(), 42);

    Screen screen = app->pBackend().pScreen();
    OffscreenRenderer image(screen.width, screen.height);
    ASSERT_TRUE(image.pIsReady());
    image.Draw(*frame);
    ASSERT_TRUE(app->pBackend().SaveScreenshot(dir + "/bubbles.png"));
    if (const char* keep = std::getenv("GLIMMER_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(dir + "/bubbles.png", keep, std::filesystem::copy_options::overwrite_existing);

    // Distinct kinds look distinct where they stand: sample below the highlight of each sprite.
    struct Expect {
        int x, y;
        const char* what;
        bool (*looksRight)(Rgb);
    };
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
    // Every booster stands in its slot with its idle effect playing.
    for (int slot = 0; slot < 4; ++slot) {
        Rgb c = PixelAt(image, {BubblesScene::BoosterX(slot), BubblesScene::BOOSTER_ROW_Y, 0});
        EXPECT_GT(c.r + c.g + c.b, 150) << "booster " << slot;
    }
}

TEST_F(BubblesSceneTest, TheButtonsDropACellAndFlyAShotOntoTheBoard) {
    OpenBubblesScene();
    int before = board().pLeftBubbleAmount();
    int64_t frame = app->pTime().pFrameCount();
    app->pHeadless()->pPointer().TapAt(frame + 2, ButtonAt("drop Button"));
    app->pLoop().RunFrames(4);
    EXPECT_EQ(board().pLeftBubbleAmount(), before - 1);
    frame = app->pTime().pFrameCount();
    app->pHeadless()->pPointer().TapAt(frame + 2, ButtonAt("flight Button"));
    app->pLoop().RunFrames(90);
    EXPECT_EQ(board().pLeftBubbleAmount(), before);
    frame = app->pTime().pFrameCount();
    app->pHeadless()->pPointer().TapAt(frame + 2, ButtonAt("throw Button"));
    app->pLoop().RunFrames(300);
    // The dropped bubble fell off and the thrown one popped: both went back to the spawner.
    EXPECT_EQ(spawner().pBubbleCount(), static_cast<size_t>(before) + 4) << "the board and the four boosters";
    // And back to the sandbox.
    frame = app->pTime().pFrameCount();
    app->pHeadless()->pPointer().TapAt(frame + 2, ButtonAt("back Button"));
    app->pLoop().RunFrames(5);
    EXPECT_EQ(app->pScenes().pActiveBuildIndex(), 0);
}

}  // namespace
}  // namespace Tolva::Glimmer
