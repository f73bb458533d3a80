/*
 * Pins down the easing curves by calling Evaluate directly. A sweep over ALL_EASES checks what
 * every curve must share at and just inside both ends, and a table compares chosen curves with
 * values worked out by hand. Two further tests cover curves that leave the 0..1 range and numbers
 * that name no ease. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/log/Log.h"
#include "platform/tweens/Ease.h"

namespace Tolva::Platform {
namespace {

TEST(Ease, EveryEaseStartsAtExactlyZeroAndEndsAtExactlyOne) {
    for (Ease ease : ALL_EASES) {
        SCOPED_TRACE(std::string(ToText(ease)));
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f) << "progress before the start clamps";
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f) << "progress past the end clamps";
        // Just inside the ends every curve must already be close to them: a
        // wrong constant or a broken branch shows up as a jump here. (The
        // circular curves are the steepest: sqrt(2e-4) = 0.014.)
        EXPECT_NEAR(Evaluate(ease, 1e-4f), 0.0f, 0.02f);
        EXPECT_NEAR(Evaluate(ease, 1.0f - 1e-4f), 1.0f, 0.02f);
        EXPECT_TRUE(std::isfinite(Evaluate(ease, 0.37f)));
    }
}

TEST(Ease, KnownMidpoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The in-out rows sit at quarter points because both halves meet at 0.5 whatever the power.
    // InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and at 0.75 it is 1 - 2 * 0.25^2 = 0.875.
    const std::vector<Case> cases = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        // Back overshoot s = 1.70158: OutBack(t) = 1 + (s+1)(t-1)^3 + s(t-1)^2.
        {Ease::OutBack, 0.5f, 1.0f - 2.70158f / 8.0f + 1.70158f / 4.0f},
        {Ease::InBack, 0.5f, 2.70158f / 8.0f - 1.70158f / 4.0f},
        // 2^-5 * sin((5 - 0.75) * 2pi/3) + 1
        {Ease::OutElastic, 0.5f, 1.0f + std::exp2(-5.0f) * std::sin(4.25f * 2.0f * 3.14159265f / 3.0f)},
        {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Format("{0}({1})", ToText(c.ease), c.t));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

// With the formulas above, OutBack(0.8) is 1 - 0.0216 + 0.0681 = 1.046, InBack(0.2) mirrors it at
// -0.046, and OutElastic(0.1) is 1 + 0.5 * sin(30 degrees) = 1.25.
TEST(Ease, BackAndElasticOvershoot) {
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1.0f);
}

TEST(Ease, UnknownValueIsLoggedAndTreatedAsLinear) {
    // The capture has to exist before Evaluate runs, or the error would be logged without being
    // recorded.
    ScopedLogCapture capture;
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(99), 0.3f), 0.3f);
    EXPECT_TRUE(capture->Contains("ease value 99 is not a known ease", LogLevel::Error));
    EXPECT_FALSE(IsKnownEase(static_cast<Ease>(99)));
    EXPECT_FALSE(IsKnownEase(static_cast<Ease>(-1)));
}

}  // namespace
}  // namespace Tolva::Platform
