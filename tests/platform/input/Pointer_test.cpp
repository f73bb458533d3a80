/*
 * Feeds a pointer state one sample per frame and checks the touch, button and wheel values derived
 * from it. Each result depends on the samples before it, so a test keeps one state and advances it
 * in frame order. Samples are written out by hand, except in the wheel test, where a script
 * produces them by frame number.
 */
#include <gtest/gtest.h>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/input/Pointer.h"

namespace Tolva::Platform {
namespace {

struct Step {
    PointerSample sample;
    int touches;
    TouchPhase phase;  // of the first touch, when there is one
    bool pressed, held, released;
};

TEST(Pointer, PhasesFollowAPressMoveHoldRelease) {
    const std::vector<Step> steps = {
        {{false, {0, 0}}, 0, TouchPhase::Began, false, false, false},
        {{true, {10, 20}}, 1, TouchPhase::Began, true, true, false},
        {{true, {12, 20}}, 1, TouchPhase::Moved, false, true, false},
        {{true, {12, 20}}, 1, TouchPhase::Stationary, false, true, false},
        {{false, {15, 25}}, 1, TouchPhase::Ended, false, false, true},
        {{false, {15, 25}}, 0, TouchPhase::Began, false, false, false},
    };
    // Shared by all steps, since a phase comes from comparing samples: (10, 20) to (12, 20) is
    // Moved, and (12, 20) again is Stationary.
    PointerState p;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const Step& s = steps[i];
        p.Advance(s.sample);
        ASSERT_EQ(p.pTouchCount(), s.touches);
        if (s.touches) {
            EXPECT_EQ(p.GetTouch(0).phase, s.phase);
        }
        EXPECT_EQ(p.pPressedThisFrame(), s.pressed);
        EXPECT_EQ(p.pHeld(), s.held);
        EXPECT_EQ(p.pReleasedThisFrame(), s.released);
    }
}

TEST(Pointer, AQuickTapInsideOneFrameStillBeginsAndEnds) {
    PointerState p;
    // The pointer is up when sampled, and only the last flag tells of the press. The touch
    // therefore begins in this frame and ends in the next one, although both samples say up.
    PointerSample tap{false, {5, 5}, false, true};
    p.Advance(tap);
    ASSERT_EQ(p.pTouchCount(), 1);
    EXPECT_EQ(p.GetTouch(0).phase, TouchPhase::Began);
    p.Advance(PointerSample{false, {5, 5}});
    ASSERT_EQ(p.pTouchCount(), 1);
    EXPECT_EQ(p.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(p.pReleasedThisFrame());
    p.Advance(PointerSample{false, {5, 5}});
    EXPECT_EQ(p.pTouchCount(), 0);
}

TEST(Pointer, ACanceledTouchEndsAsCanceledAndEachPressGetsANewFinger) {
    PointerState p;
    p.Advance({true, {1, 1}});
    int first = p.GetTouch(0).fingerId;
    p.Advance({false, {1, 1}, true});
    ASSERT_EQ(p.pTouchCount(), 1);
    EXPECT_EQ(p.GetTouch(0).phase, TouchPhase::Canceled);
    p.Advance({true, {2, 2}});
    EXPECT_NE(p.GetTouch(0).fingerId, first);
}

// The wheel counts for the frame whose sample carried it, also in the frame that ends a quick
// tap (the pointer's early way out) and while the finger is down; a script's turns in one frame add up.
TEST(Pointer, TheWheelTurnsOnlyInTheFrameOfItsSample) {
    ScriptedPointer script;
    script.WheelAt(2, 1);
    script.TapAt(3, {5, 5});
    script.WheelAt(4, -0.5f);
    script.WheelAt(4, -1);
    script.PressAt(6, {5, 5});
    script.WheelAt(6, 2);
    // Indexed by frame - 1. Frame 4 adds its two turns, -0.5 + -1 = -1.5, and frame 5 is back at 0
    // because nothing carries over. These values are exact in binary, so plain equality works.
    const float expected[] = {0, 1, 0, -1.5f, 0, 2, 0};
    PointerState p;
    for (int64_t frame = 1; frame <= 7; ++frame) {
        SCOPED_TRACE(frame);
        PointerSample sample;
        script.Sample(frame, sample);
        p.Advance(sample);
        EXPECT_EQ(p.pWheel(), expected[frame - 1]);
    }
    // The press at frame 6 has no release in the script, so it must still be held after frame 7.
    EXPECT_TRUE(p.pHeld()) << "the wheel leaves the finger alone";
}

}  // namespace
}  // namespace Tolva::Platform
