#include <gtest/gtest.h>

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

}  // namespace
}  // namespace Tolva::Platform
