/*
 * Opens the SDL backend on SDL's dummy video driver and compares its pictures, pixel by pixel,
 * with those the headless backend makes from the same DrawList. Both sides write PNG files into a
 * folder of the test's own, which are then loaded back and counted for differences. Further tests
 * check that a frame equal to the one on screen is skipped until the window asks for a redraw, and
 * that a missing display gives a null backend and a log line. SDL_VIDEODRIVER must be set before
 * TryCreate, as SDL picks its driver when video is initialised.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/log/Log.h"

namespace Tolva::Platform {
namespace {

class SdlBackendTest : public ::testing::Test {
protected:
    // The process id and the test's name keep runs side by side out of each other's files. The
    // name can be read in a member initialiser because the fixture is constructed while its test
    // is already current.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("glimmer_sdl_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Converts whatever format the PNG loads as into ARGB8888, so that pixels of two files can be
    // compared as plain integers. A file that does not load gives an empty vector and leaves w and
    // h as the caller set them.
    static std::vector<uint32_t> LoadArgb(const std::string& path, int& w, int& h) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) return {};
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        w = s->w;
        h = s->h;
        std::vector<uint32_t> px(static_cast<size_t>(w) * h);
        // Copied row by row because a surface's pitch may be larger than w * 4; one copy of the
        // whole block would then take padding for pixels.
        for (int y = 0; y < h; ++y)
            std::memcpy(px.data() + static_cast<size_t>(y) * w, static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                        static_cast<size_t>(w) * 4);
        SDL_FreeSurface(s);
        return px;
    }
    // Pixels whose colour differs between two PNGs; every pixel when the sizes differ.
    static size_t DifferingPixels(const std::string& pathA, const std::string& pathB) {
        int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
        std::vector<uint32_t> a = LoadArgb(pathA, w1, h1), b = LoadArgb(pathB, w2, h2);
        // The + 1 keeps the result above zero even when neither file loads: max(0, 0) + 1 is 1, so
        // two unreadable pictures do not pass as equal.
        if (a.size() != b.size() || a.empty()) return std::max(a.size(), b.size()) + 1;
        size_t differing = 0;
        // The mask drops the alpha byte, so 0xFF102030 and 0x00102030 count as the same colour.
        // Each comparison adds 0 or 1.
        for (size_t i = 0; i < a.size(); ++i) differing += (a[i] & 0xFFFFFFu) != (b[i] & 0xFFFFFFu);
        return differing;
    }
    // Gives an equal list on each call, which the tests rely on when they rebuild a frame. The
    // items run diagonally: the first stands at (-2, 1) unturned, the last at (2, -1) turned by
    // 80.
    static DrawList Scene() {
        DrawList list;
        const char* names[] = {"bubble_red", "bubble_green", "shield_ice", "panel", "star"};
        for (int i = 0; i < 5; ++i) {
            DrawItem it;
            it.sprite = names[i];
            it.center = {-2.0f + i, 1.0f - 0.5f * i};
            it.size = {1, 1};
            it.rotation = 20.0f * i;
            list.items.push_back(it);
        }
        return list;
    }
};

TEST_F(SdlBackendTest, OnTheDummyVideoDriverItOpensAndDrawsWhatHeadlessDraws) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::unique_ptr<IBackend> backend = SdlBackend::TryCreate();
    ASSERT_NE(backend, nullptr);
    EXPECT_STREQ(backend->pName(), "sdl");
    EXPECT_EQ(backend->pScreen().width, 540);
    EXPECT_EQ(backend->pScreen().height, 960);

    PointerSample pointer;
    BackendEvents events;
    backend->PumpEvents(pointer, events);
    EXPECT_FALSE(events.quitRequested);
    EXPECT_FALSE(pointer.down);

    DrawList list = Scene();
    backend->Present(list);
    std::string windowShot = (dir / "window.png").string();
    ASSERT_TRUE(backend->SaveScreenshot(windowShot));
    backend->pAudio().PlayEffect("Audio/Sfx/bubblePop");

    HeadlessBackend headless;
    headless.Present(list);
    std::string headlessShot = (dir / "headless.png").string();
    ASSERT_TRUE(headless.SaveScreenshot(headlessShot));

    // Only the size is wanted here. Both start at 0, so a file that fails to load fails the two
    // checks below.
    int w1 = 0, h1 = 0;
    LoadArgb(windowShot, w1, h1);
    EXPECT_EQ(w1, 540);
    EXPECT_EQ(h1, 960);
    EXPECT_EQ(DifferingPixels(windowShot, headlessShot), 0u)
        << "the window and the headless screenshot should be the same picture";

    // At the end of the run the window goes at once; the last frame can still be written.
    auto& sdl = static_cast<SdlBackend&>(*backend);
    EXPECT_TRUE(sdl.pWindowShown());
    backend->CloseWindow();
    EXPECT_FALSE(sdl.pWindowShown());
    std::string closedShot = (dir / "closed.png").string();
    ASSERT_TRUE(backend->SaveScreenshot(closedShot));
    EXPECT_EQ(DifferingPixels(closedShot, headlessShot), 0u);
}

TEST_F(SdlBackendTest, AFrameEqualToTheOneOnScreenIsNotDrawnAgainUntilTheWindowNeedsIt) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::unique_ptr<IBackend> made = SdlBackend::TryCreate();
    ASSERT_NE(made, nullptr);
    auto& backend = static_cast<SdlBackend&>(*made);
    PointerSample pointer;
    BackendEvents events;

    DrawList frame = Scene();
    EXPECT_TRUE(backend.PresentFrame(frame)) << "the first frame is always drawn";
    EXPECT_TRUE(frame.items.empty()) << "the list was swapped with the (empty) earlier one, not copied";
    // The window's own start-up events (shown, exposed) ask for a redraw.
    backend.PumpEvents(pointer, events);
    // PresentFrame swapped the list's contents away, so the frame is built again before each call.
    // The result goes unchecked: this call only settles the start-up redraw, so that the steps
    // begin from a frame already on screen.
    frame = Scene();
    backend.PresentFrame(frame);

    // One frame in a sequence: each step depends on what the steps before it left on screen, so
    // their order matters. The last flag is the result expected of PresentFrame.
    struct Step {
        const char* what;
        bool exposeFirst;
        bool moveOne;
        bool drawn;
    };
    bool moved = false;  // from the step that moves it on, the second item stands a little to the right
    for (const Step& step : {Step{"the same frame again", false, false, false},
                             Step{"one item moved", false, true, true},
                             Step{"that frame again", false, false, false},
                             Step{"the same frame after the window was exposed", true, false, true},
                             Step{"and once more", false, false, false}}) {
        SCOPED_TRACE(step.what);
        if (step.exposeFirst) {
            // A hand-made expose event stands in for the window system. It must be queued before
            // PumpEvents, which is where the backend learns of it.
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_EXPOSED;
            SDL_PushEvent(&e);
        }
        backend.PumpEvents(pointer, events);
        frame = Scene();
        if (step.moveOne) moved = true;
        if (moved) frame.items[1].center.x += 0.25f;
        // Taken just before the call, so the difference shows this frame alone: the counter must
        // agree with the returned value.
        const int64_t presented = backend.pPresentedFrames();
        EXPECT_EQ(backend.PresentFrame(frame), step.drawn);
        EXPECT_EQ(backend.pPresentedFrames() - presented, step.drawn ? 1 : 0);
    }

    // A screenshot after skipped frames is the last frame drawn, as the headless one pictures it.
    std::string windowShot = (dir / "window.png").string();
    ASSERT_TRUE(backend.SaveScreenshot(windowShot));
    // Rebuilt to match the last steps: the second item moves from x = -1 to -0.75.
    DrawList expected = Scene();
    expected.items[1].center.x += 0.25f;
    HeadlessBackend headless;
    headless.Present(expected);
    std::string headlessShot = (dir / "headless.png").string();
    ASSERT_TRUE(headless.SaveScreenshot(headlessShot));
    EXPECT_EQ(DifferingPixels(windowShot, headlessShot), 0u);
}

TEST_F(SdlBackendTest, WithNoDisplayItReturnsNothingAndSaysWhy) {
    // SDL finds no driver of this name, so its video initialisation fails as it would on a machine
    // without a display.
    setenv("SDL_VIDEODRIVER", "no_such_video_driver", 1);
    ScopedLogCapture cap;
    EXPECT_EQ(SdlBackend::TryCreate(), nullptr);
    EXPECT_TRUE(cap->Contains("SDL backend: no display", LogLevel::Error));
}

}  // namespace
}  // namespace Tolva::Platform
