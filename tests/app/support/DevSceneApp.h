#pragma once
// The game's App, headless, with the sandbox and the developer scenes registered, for tests that
// open a developer scene by tapping its button and look at what it draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "BubblesScene.h"
#include "EffectsScene.h"
#include "Sandbox.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/scene/Camera.h"
#include "platform/support/HeadlessSettings.h"
#include "contracts/GlobalData.h"

namespace Tolva::Glimmer::Testing {

struct Rgb {
    int r, g, b;
    // Overall brightness from 0 to 765, for comparing two pixels whatever their hue.
    int Sum() const { return r + g + b; }
};

class DevSceneApp : public ::testing::Test {
protected:
    // `install` binds project services before the first scene is built and the app starts.
    explicit DevSceneApp(const std::function<void(Tolva::Platform::App&)>& install = {},
                         const std::string& network = "offline") {
        // The run-wide flags (the level starts the interstitial rule counts among them) live for the
        // process: each test starts, and leaves the next, at the values of a fresh start.
        GlobalData::ResetForTests();
        char pattern[] = "/tmp/glimmer-devscene-XXXXXX";
        dir = mkdtemp(pattern);
        // The source tree's assets, wherever the tests are built.
        Tolva::Platform::AppSettings s = Tolva::Platform::Testing::HeadlessSettings(dir, 3, GLIMMER_TEST_ASSET_ROOT);
        s.network = network;
        app = std::make_unique<Tolva::Platform::App>(s, "");
        if (install) install(*app);
        app->pScenes().Register(Tolva::Platform::Sandbox::BUILD_INDEX, "sandbox", [this](Tolva::Platform::SceneContext& ctx) {
            Tolva::Platform::Sandbox::Install(ctx, app->pTweens(), app->pBackend().pAudio(), app->pPointer(),
                                              app->pBackend());
        });
        app->pScenes().Register(BubblesScene::BUILD_INDEX, "bubbles",
                                [this](Tolva::Platform::SceneContext& ctx) { BubblesScene::Install(ctx, app->pBackend()); });
        app->pScenes().Register(EffectsScene::BUILD_INDEX, "effects", [this](Tolva::Platform::SceneContext& ctx) {
            EffectsScene::Install(ctx, app->pBackend());
        });
        app->pScenes().LoadSceneNow(Tolva::Platform::Sandbox::BUILD_INDEX);
        app->Start();
    }
    ~DevSceneApp() override {
        app.reset();
        GlobalData::ResetForTests();
        std::filesystem::remove_all(dir);
    }

    // Refers to the scene active at the time of the call. Fetch it again after a tap that may
    // change scenes instead of keeping the reference.
    Tolva::Platform::Scene& scene() { return *app->pScenes().pActiveScene(); }
    Tolva::Platform::Container& scope() { return *app->pScenes().pActiveContainer(); }
    Tolva::Platform::Vec2 ScreenOf(Tolva::Platform::Vec3 world) {
        return scene().MainCamera()->WorldToScreen(world, app->pBackend().pScreen());
    }
    Tolva::Platform::Vec2 ButtonAt(const std::string& name) {
        Tolva::Platform::GameObject* button = scene().FindObject(name);
        // A missing button fails the test but does not stop it, so the return below avoids the
        // null pointer and gives a default position.
        EXPECT_NE(button, nullptr) << name;
        return button ? ScreenOf(button->transform().GetPosition()) : Tolva::Platform::Vec2{};
    }
    // Taps the button "<label> Button" of the active scene and runs `frames` frames.
    void Tap(const std::string& label, int frames = 4) {
        const int64_t frame = app->pTime().pFrameCount();
        // The tap is set two frames ahead, at the button's position now. With the count at 10 it
        // falls on frame 12, and the default four frames bring the count to 14. A smaller frames
        // value can return before the tap has had its effect.
        app->pHeadless()->pPointer().TapAt(frame + 2, ButtonAt(label + " Button"));
        app->pLoop().RunFrames(frames);
    }
    // The last frame drawn, rendered as the window would show it.
    std::unique_ptr<Tolva::Platform::OffscreenRenderer> Picture(const char* keepVariable = nullptr) {
        const Tolva::Platform::Screen screen = app->pBackend().pScreen();
        auto image = std::make_unique<Tolva::Platform::OffscreenRenderer>(screen.width, screen.height);
        const Tolva::Platform::DrawList* frame = app->pHeadless()->pLastFrame();
        EXPECT_NE(frame, nullptr);
        // Returns the undrawn image, not null, so callers may dereference the result even after a
        // failure.
        if (!image->pIsReady() || !frame) return image;
        image->Draw(*frame);
        // Writes a file only if the named environment variable is set, and its value is the path.
        // The screenshot comes from the backend, not from the image rendered here.
        if (const char* keep = keepVariable ? std::getenv(keepVariable) : nullptr) app->pBackend().SaveScreenshot(keep);
        return image;
    }
    Rgb PixelAt(const Tolva::Platform::OffscreenRenderer& image, Tolva::Platform::Vec3 world) {
        const Tolva::Platform::Vec2 p = ScreenOf(world);
        // The image stores its top row first while screen y starts at the bottom, so y is flipped.
        // A point outside the screen gives coordinates outside the image, so pass points the
        // camera shows.
        const uint32_t argb =
            image.PixelAt(static_cast<int>(p.x), app->pBackend().pScreen().height - 1 - static_cast<int>(p.y));
        return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                static_cast<int>(argb & 0xFF)};
    }

    std::string dir;
    std::unique_ptr<Tolva::Platform::App> app;
};

}  // namespace Tolva::Glimmer::Testing
