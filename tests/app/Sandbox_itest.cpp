/*
 * Integration tests that run the sandbox scene inside a headless App and check what it draws,
 * where things stand and which sounds it asks for. The fixture builds the app in a temporary
 * directory, registers and loads the scene, then starts it; the tests advance the loop by hand.
 * The picture test replays the last frame's draw list into an offscreen renderer and samples
 * pixels under world points. The input tests script pointer events for coming frames, run past
 * them, then read the scene and the list of played effects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "Sandbox.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/render/SpriteRecipes.h"
#include "platform/scene/Camera.h"
#include "platform/support/HeadlessSettings.h"

namespace Tolva::Platform {
namespace {

struct Rgb {
    int r, g, b;
};
// Drops the alpha byte and widens each channel to int, so sums of channels cannot wrap: 0xFF336699
// gives 51, 102, 153.
Rgb Unpack(uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)};
}

class SandboxScene : public ::testing::Test {
protected:
    SandboxScene() {
        // mkdtemp writes the unique suffix over the X's in place, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/glimmer-sandbox-XXXXXX";
        dir = mkdtemp(pattern);
        AppSettings s = Platform::Testing::HeadlessSettings(dir, 1);
        app = std::make_unique<App>(s, "");
        // The builder reads `app` through `this` when the scene is built, so `app` must be
        // assigned before the load below, and the registration must come before it too.
        app->pScenes().Register(Tolva::Platform::Sandbox::BUILD_INDEX, "sandbox", [this](SceneContext& ctx) {
            Sandbox::Install(ctx, app->pTweens(), app->pBackend().pAudio(), app->pPointer(), app->pBackend());
        });
        app->pScenes().LoadSceneNow(Tolva::Platform::Sandbox::BUILD_INDEX);
        app->Start();
    }
    ~SandboxScene() override {
        // The app goes first, so that it is destroyed while its directory still exists.
        app.reset();
        std::filesystem::remove_all(dir);
    }
    Vec2 ScreenOf(Vec3 world) {
        Camera* camera = app->pScenes().pActiveScene()->MainCamera();
        return camera->WorldToScreen(world, app->pBackend().pScreen());
    }
    // Pixel under a world point, reading the image top-down as the renderer stores it.
    Rgb PixelAt(const OffscreenRenderer& image, Vec3 world) {
        // Screen y grows upwards while image rows count from the top, hence the flip: in a picture
        // 100 pixels high, y 0 reads row 99 and y 99 reads row 0.
        Vec2 p = ScreenOf(world);
        int h = app->pBackend().pScreen().height;
        return Unpack(image.PixelAt(static_cast<int>(p.x), h - 1 - static_cast<int>(p.y)));
    }

    std::string dir;
    std::unique_ptr<App> app;
};

TEST_F(SandboxScene, TheOffscreenPictureShowsKnownSpritesWhereTheyStand) {
    app->pLoop().RunFrames(2);
    const DrawList* frame = app->pHeadless()->pLastFrame();
    ASSERT_NE(frame, nullptr);
    Screen screen = app->pBackend().pScreen();
    OffscreenRenderer image(screen.width, screen.height);
    ASSERT_TRUE(image.pIsReady());
    image.Draw(*frame);

    auto cells = Sandbox::GridLayout();
    auto at = [&](const std::string& sprite) {
        auto it = std::find_if(cells.begin(), cells.end(), [&](const Sandbox::SpriteCell& c) { return c.sprite == sprite; });
        EXPECT_NE(it, cells.end()) << sprite;
        return it->position;
    };
    struct Expect {
        const char* sprite;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        bool (*looksRight)(Rgb);
    };
    const std::vector<Expect> expects = {
        {"bubble_red", [](Rgb c) { return c.r > 150 && c.g < 110 && c.b < 110; }},
        {"bubble_green", [](Rgb c) { return c.g > 120 && c.r < 110 && c.b < 110; }},
        {"bubble_blue", [](Rgb c) { return c.b > 150 && c.r < 110; }},
        {"bubble_yellow", [](Rgb c) { return c.r > 170 && c.g > 140 && c.b < 110; }},
        {"white", [](Rgb c) { return c.r > 240 && c.g > 240 && c.b > 240; }},
    };
    // Between two cells there is only the dark clear colour: half a pitch along, which shrinks as
    // recipes are added; a sprite too big for its cell is drawn smaller, as the scene does.
    const float pitch = cells.front().pitch;
    // With a pitch of 1 the fit is 0.9, so a sprite 1.2 units across is scaled by 0.75 and one of
    // 0.8 keeps its size. A name without a recipe counts as one unit across.
    auto drawnScale = [&](const std::string& sprite) {
        const SpriteInfo* info = SpriteRecipes::Shared().Find(sprite);
        const float fit = std::min(1.1f, 0.9f * pitch);
        const float extent = info ? std::max(info->WorldHeight(), info->WorldWidth()) : 1.0f;
        return extent > fit ? fit / extent : 1.0f;
    };
    for (const auto& e : expects) {
        // Off the highlight, by the same share of the sprite however small the cells are.
        Rgb c = PixelAt(image, at(e.sprite) + Vec3{0.08f, -0.12f, 0} * drawnScale(e.sprite));
        EXPECT_TRUE(e.looksRight(c)) << e.sprite << " is " << c.r << "," << c.g << "," << c.b;
    }
    Rgb gap = PixelAt(image, at("bubble_blue") + Vec3{pitch / 2, 0, 0});
    EXPECT_LT(gap.r + gap.g + gap.b, 150) << gap.r << "," << gap.g << "," << gap.b;
    // The title text put light pixels at the top centre.
    int light = 0;
    // These are image coordinates, already top-down, so no flip is needed. More than 200 of the
    // 13600 pixels scanned must be light.
    for (int x = 100; x < 440; ++x)
        for (int y = 20; y < 60; ++y) {
            Rgb c = Unpack(image.PixelAt(x, y));
            if (c.r > 200 && c.g > 200 && c.b > 200) ++light;
        }
    EXPECT_GT(light, 200) << "title text";
}

TEST_F(SandboxScene, ATapMovesTheFingerBubbleAndPlaysAClick) {
    HeadlessBackend& headless = *app->pHeadless();
    // The tap is set for frame 3 before the loop runs, and four frames carry the scene past it.
    // The point uses the same upward y as ScreenOf, which is why both can be compared directly
    // below.
    headless.pPointer().TapAt(3, {120, 300});
    app->pLoop().RunFrames(4);
    GameObject* finger = app->pScenes().pActiveScene()->FindObject("finger");
    ASSERT_NE(finger, nullptr);
    Vec2 p = ScreenOf(finger->transform().GetPosition());
    EXPECT_NEAR(p.x, 120, 1);
    EXPECT_NEAR(p.y, 300, 1);
    const auto& played = headless.pNullAudio().pPlayedEffects();
    EXPECT_EQ(std::count(played.begin(), played.end(), "Audio/Sfx/click"), 1);
    EXPECT_EQ(headless.pNullAudio().pMusicClip(), "Audio/Music/music_1");
}

TEST_F(SandboxScene, TheButtonTakesItsTapAndTheUiTestSeesIt) {
    app->pLoop().RunFrames(1);
    GameObject* button = app->pScenes().pActiveScene()->FindObject("Sound Button");
    ASSERT_NE(button, nullptr);
    Vec2 p = ScreenOf(button->transform().GetPosition());
    EXPECT_TRUE(app->pUI().IsPointerOverUI(p));
    EXPECT_FALSE(app->pUI().IsPointerOverUI({20, 480})) << "open board area";
    // Press and release are scripted on separate frames, both still ahead after the single frame
    // run above; five more frames reach past the release.
    app->pHeadless()->pPointer().PressAt(3, p);
    app->pHeadless()->pPointer().ReleaseAt(5);
    app->pLoop().RunFrames(5);
    const auto& played = app->pHeadless()->pNullAudio().pPlayedEffects();
    EXPECT_EQ(std::count(played.begin(), played.end(), "Audio/Sfx/coin"), 1);
}

}  // namespace
}  // namespace Tolva::Platform
