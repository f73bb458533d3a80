/*
 * Checks that a coroutine can wait for a tween and resumes once the tween is over, whether it
 * finished or was killed. SetUp hooks the manager into the fixture's loop, so Frames advances the
 * tweens and the waiting tasks together.
 */
#include <gtest/gtest.h>

#include "platform/support/LoopFixture.h"
#include "platform/tweens/TweenAwait.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Platform {
namespace {

struct Alpha final : IAlphaTarget {
    float alpha = 1;
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

class TweenAwait : public Testing::LoopFixture {
protected:
    TweenManager tweens;
    void SetUp() override {
        loop.SetTweenStep([this](double s, double u) { tweens.Update(static_cast<float>(s), static_cast<float>(u)); });
    }
};

// The coroutine keeps references rather than copies, so the manager, target, clock and result must
// all outlive the wait.
Task<void> FadeThenMark(TweenManager& tweens, Alpha& target, const FrameTime& time, int64_t& doneAt) {
    co_await WaitForTween(tweens.Fade(target, 0, 0.5f));
    doneAt = time.pFrameCount();
}

TEST_F(TweenAwait, ATaskResumesAtTheUpdateAfterTheTweenFinished) {
    Alpha target;
    int64_t doneAt = -1;
    Task<void> t = FadeThenMark(tweens, target, time, doneAt);
    Frames(30);
    EXPECT_FLOAT_EQ(target.alpha, 0) << "0.5 s at 60 frames a second ends on frame 30";
    EXPECT_FALSE(t.pIsDone());
    Frames(1);
    EXPECT_TRUE(t.pIsDone());
    EXPECT_EQ(doneAt, 31);
}

// The handle is taken by value so that the coroutine frame holds its own copy across the
// suspension.
Task<void> AwaitHandle(Tween tween, bool& resumed) {
    co_await WaitForTween(tween);
    resumed = true;
}

TEST_F(TweenAwait, KillingTheTweenEndsTheWaitToo) {
    Alpha target;
    Tween fade = tweens.Fade(target, 0, 10).SetId("long_fade");
    bool resumed = false;
    Task<void> t = AwaitHandle(fade, resumed);
    // Three frames are far short of the 10 s fade, so only the kill can end the wait.
    Frames(3);
    EXPECT_EQ(tweens.KillById("long_fade"), 1);
    Frames(1);
    EXPECT_TRUE(resumed);
    EXPECT_GT(target.alpha, 0) << "killed, not completed";
}

}  // namespace
}  // namespace Tolva::Platform
