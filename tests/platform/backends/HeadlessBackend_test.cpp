/*
 * Runs HeadlessBackend on scripted pointer, focus and quit steps and compares the outcome frame by
 * frame, then checks that its screenshots are real PNG files. Each pumped frame yields a raw
 * PointerSample that goes on into PointerState, so the pointer tests cover both classes together.
 * Frames count from 1, and a step has to be scheduled before the frame it names has run. The
 * screenshot tests work in a temporary directory that their fixture creates before each test and
 * removes after it.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/log/Log.h"
#include "platform/support/Pixels.h"

namespace Tolva::Platform {
namespace {

using Testing::Argb;

// Pumps one frame and feeds the pointer the game reads.
struct Frame {
    HeadlessBackend& backend;
    PointerState pointer;
    BackendEvents events;
    // The sample is new on each call, but events is the same object every time. Tests that compare
    // flags per frame rely on PumpEvents resetting them: focusLost set on frame 4 has to read
    // false again on frame 5.
    void Run() {
        PointerSample sample;
        backend.PumpEvents(sample, events);
        pointer.Advance(sample);
    }
};

struct Expect {
    int64_t frame;
    int touches;
    TouchPhase phase;
    Vec2 position;
};

// Plays the given number of frames and compares those that have a script entry. Entries must be in
// rising frame order with one per frame, because next moves on only when its entry matches; an
// entry out of order blocks all later ones, and the final check on next reports that.
void Check(Frame& f, const std::vector<Expect>& script, int64_t frames) {
    size_t next = 0;
    for (int64_t i = 1; i <= frames; ++i) {
        f.Run();
        ASSERT_EQ(f.backend.pFrame(), i);
        if (next < script.size() && script[next].frame == i) {
            const Expect& e = script[next++];
            SCOPED_TRACE("frame " + std::to_string(i));
            ASSERT_EQ(f.pointer.pTouchCount(), e.touches);
            // With no touch expected, the phase and position in the entry are mere fillers and are
            // not compared.
            if (e.touches) {
                EXPECT_EQ(f.pointer.GetTouch(0).phase, e.phase);
                EXPECT_EQ(f.pointer.GetTouch(0).position, e.position);
            }
        }
    }
    EXPECT_EQ(next, script.size()) << "some expectations were never reached";
}

TEST(HeadlessBackend, ThePointerFollowsItsScriptFrameByFrame) {
    HeadlessBackend backend;
    backend.pPointer().PressAt(10, {100, 200});
    backend.pPointer().MoveTo(12, {150, 260});
    backend.pPointer().ReleaseAt(15);
    Frame f{backend};
    // The release on frame 15 still counts as one touch, in phase Ended at the last position; the
    // count drops to 0 on frame 16. Frames without a step in between, such as 11 and 14, report
    // Stationary.
    Check(f,
          {{9, 0, TouchPhase::Began, {}},
           {10, 1, TouchPhase::Began, {100, 200}},
           {11, 1, TouchPhase::Stationary, {100, 200}},
           {12, 1, TouchPhase::Moved, {150, 260}},
           {14, 1, TouchPhase::Stationary, {150, 260}},
           {15, 1, TouchPhase::Ended, {150, 260}},
           {16, 0, TouchPhase::Began, {}}},
          16);
    EXPECT_EQ(backend.pPointer().pPendingSteps(), 0u);
}

TEST(HeadlessBackend, ATapInOneFrameBeginsThenEnds) {
    HeadlessBackend backend;
    backend.pPointer().TapAt(3, {40, 50});
    // Press and release on the same frame is a tap too.
    backend.pPointer().PressAt(6, {60, 70});
    backend.pPointer().ReleaseAt(6);
    Frame f{backend};
    // Both taps take two frames. The press and release scripted for frame 6 come out as Began on 6
    // and Ended on 7, so a game that looks once per frame sees both phases.
    Check(f,
          {{3, 1, TouchPhase::Began, {40, 50}},
           {4, 1, TouchPhase::Ended, {40, 50}},
           {5, 0, TouchPhase::Began, {}},
           {6, 1, TouchPhase::Began, {60, 70}},
           {7, 1, TouchPhase::Ended, {60, 70}}},
          7);
}

TEST(HeadlessBackend, LosingFocusIsReportedAndCancelsAHeldTouch) {
    HeadlessBackend backend;
    backend.pPointer().PressAt(2, {10, 10});
    backend.LoseFocusAt(4);
    backend.GainFocusAt(6);
    backend.QuitAt(8);
    Frame f{backend};
    for (int i = 1; i <= 8; ++i) {
        f.Run();
        SCOPED_TRACE(i);
        EXPECT_EQ(f.events.focusLost, i == 4);
        EXPECT_EQ(f.events.focusGained, i == 6);
        EXPECT_EQ(f.events.quitRequested, i == 8);
        // No release is scripted. The lost focus alone turns the held touch into a Canceled one on
        // frame 4, and by frame 5 nothing is held.
        if (i == 4) {
            ASSERT_EQ(f.pointer.pTouchCount(), 1);
            EXPECT_EQ(f.pointer.GetTouch(0).phase, TouchPhase::Canceled);
        }
        if (i == 5) {
            EXPECT_FALSE(f.pointer.pHeld());
        }
    }
}

TEST(HeadlessBackend, StepsForFramesAlreadyRunAreRefusedWithALogLine) {
    HeadlessBackend backend;
    Frame f{backend};
    f.Run();
    f.Run();
    ScopedLogCapture cap;
    backend.pPointer().PressAt(2, {1, 1});
    backend.LoseFocusAt(1);
    EXPECT_TRUE(cap->Contains("PressAt at frame 2 ignored", LogLevel::Error));
    EXPECT_TRUE(cap->Contains("LoseFocusAt at frame 1 ignored", LogLevel::Error));
    // One more frame shows that the refused steps were dropped, not put off until the next frame.
    f.Run();
    EXPECT_EQ(f.pointer.pTouchCount(), 0);
    EXPECT_FALSE(f.events.focusLost);
}

class HeadlessScreenshotTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("glimmer_shot_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The bubble keeps the default centre. The screenshot test looks for red in the middle pixel,
    // so it depends on that default landing in the middle of the screen.
    static DrawList RedBubbleList() {
        DrawList list;
        DrawItem bubble;
        bubble.sprite = "bubble_red";
        bubble.size = {2, 2};
        list.items.push_back(bubble);
        return list;
    }
};

TEST_F(HeadlessScreenshotTest, AScreenshotIsAPngOfTheScreenSizeShowingTheLastFrame) {
    struct Case {
        int width, height;
    };
    for (Case c : {Case{540, 960}, Case{300, 400}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        HeadlessOptions options;
        options.screen.width = c.width;
        options.screen.height = c.height;
        HeadlessBackend backend(options);
        EXPECT_EQ(backend.pScreen().width, c.width);
        // An empty frame goes first, so the red pixel below proves that the second frame is the
        // one saved.
        backend.Present(DrawList{});
        backend.Present(RedBubbleList());
        std::string path = (dir / "shot.png").string();
        ASSERT_TRUE(backend.SaveScreenshot(path));

        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(argb, nullptr);
        EXPECT_EQ(argb->w, c.width);
        EXPECT_EQ(argb->h, c.height);
        // The pitch is in bytes, so the row is found through a byte pointer before the cast to
        // pixels. At 540x960 this reads row 480, column 270.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            (argb->h / 2) * argb->pitch);
        EXPECT_TRUE(Argb(row[argb->w / 2]).IsReddish()) << Argb(row[argb->w / 2]);
        SDL_FreeSurface(argb);
    }
}

TEST_F(HeadlessScreenshotTest, NoFrameOrNoWritablePathFailsWithALogLine) {
    HeadlessBackend backend;
    ScopedLogCapture cap;
    EXPECT_FALSE(backend.SaveScreenshot((dir / "early.png").string()));
    EXPECT_TRUE(cap->Contains("no frame has been presented", LogLevel::Error));
    backend.Present(RedBubbleList());
    // SetUp creates only dir, so the folder in this path does not exist and the write must fail.
    // The log line has to name the path.
    std::string bad = (dir / "missing_dir" / "shot.png").string();
    EXPECT_FALSE(backend.SaveScreenshot(bad));
    EXPECT_TRUE(cap->Contains(bad, LogLevel::Error));
    // The null audio device records what it was asked to play.
    backend.pAudio().PlayEffect("Audio/Sfx/click");
    EXPECT_EQ(backend.pNullAudio().pPlayedEffects().size(), 1u);
}

}  // namespace
}  // namespace Tolva::Platform
