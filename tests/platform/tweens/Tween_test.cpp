/*
 * Covers single tweens from creation to removal: which value they start from, the exact frame they
 * finish on, loops, delays, pausing, killing and stale handles. Each test builds tweens on a test
 * object through the shared manager, advances time with Step or direct updates, and compares the
 * object, the callbacks and the handle. A tween reads its start at its first active update, so
 * several tests change the object between creation and the first step. The later tests cover
 * changes made during an update, ended lifetimes, throwing callbacks and rejected input.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Lifetime.h"
#include "platform/log/Log.h"
#include "platform/tweens/TweenManager.h"
#include "platform/tweens/support/TweenTestObject.h"

namespace Tolva::Platform {
namespace {

using Testing::FRAME;
using Testing::TweenTestObject;

class TweenTest : public ::testing::Test {
protected:
    // Passes the same delta as scaled and as real time, so a tween's time base makes no difference
    // here. A test that needs the two clocks to differ calls Update itself.
    void Step(int frames, float dt = FRAME) {
        for (int i = 0; i < frames; ++i) tweens.Update(dt, dt);
    }

    TweenManager tweens;
    TweenTestObject obj;
};

// ---- every property ---------------------------------------------------------------

struct PropertyCase {
    // One row for each way of making a tween. The label goes into the trace, so a failure names
    // the property.
    std::string name;
    // Each row must make a 1 s tween with the default ease, since the test that walks the table
    // counts on both.
    std::function<Tween(TweenManager&, TweenTestObject&)> make;
    // Widens numbers and 2D values to a Vec3, with zeros in the unused parts, so that one
    // comparison serves every property.
    std::function<Vec3(const TweenTestObject&)> read;
    std::function<void(TweenTestObject&, Vec3)> write;
    Vec3 start;  // written after creation, before the first update
    // Axes the tween does not drive repeat their start value: MoveX from {2, 3, 4} ends at {8, 3,
    // 4}, which also proves that y and z were left alone.
    Vec3 end;
};

std::vector<PropertyCase> PropertyCases() {
    using M = TweenManager;
    using O = TweenTestObject;
    return {
        {"MoveTo", [](M& m, O& o) { return m.MoveTo(o, {4, -2, 1}, 1); },
         [](const O& o) { return o.position; }, [](O& o, Vec3 v) { o.position = v; }, {1, 1, 1}, {4, -2, 1}},
        {"MoveX", [](M& m, O& o) { return m.MoveX(o, 8, 1); },
         [](const O& o) { return o.position; }, [](O& o, Vec3 v) { o.position = v; }, {2, 3, 4}, {8, 3, 4}},
        {"MoveY", [](M& m, O& o) { return m.MoveY(o, -6, 1); },
         [](const O& o) { return o.position; }, [](O& o, Vec3 v) { o.position = v; }, {2, 3, 4}, {2, -6, 4}},
        {"LocalMoveTo", [](M& m, O& o) { return m.LocalMoveTo(o, {0.3f, 0.7f, 0}, 1); },
         [](const O& o) { return o.localPosition; }, [](O& o, Vec3 v) { o.localPosition = v; }, {-1, 0, 0},
         {0.3f, 0.7f, 0}},
        {"LocalMoveY", [](M& m, O& o) { return m.LocalMoveY(o, 0.7f, 1); },
         [](const O& o) { return o.localPosition; }, [](O& o, Vec3 v) { o.localPosition = v; }, {5, 0.1f, 2},
         {5, 0.7f, 2}},
        {"ScaleUniform", [](M& m, O& o) { return m.ScaleTo(o, 1.3f, 1); },
         [](const O& o) { return o.scale; }, [](O& o, Vec3 v) { o.scale = v; }, {0.1f, 0.1f, 0.1f},
         {1.3f, 1.3f, 1.3f}},
        {"ScaleVector", [](M& m, O& o) { return m.ScaleTo(o, Vec3{2, 0.5f, 1}, 1); },
         [](const O& o) { return o.scale; }, [](O& o, Vec3 v) { o.scale = v; }, {1, 1, 1}, {2, 0.5f, 1}},
        {"RotateZ", [](M& m, O& o) { return m.RotateZ(o, 270, 1); },
         [](const O& o) { return Vec3(o.rotation, 0); }, [](O& o, Vec3 v) { o.rotation = v.x; }, {-90, 0},
         {270, 0}},
        {"Fade", [](M& m, O& o) { return m.Fade(o, 0.1f, 1); },
         [](const O& o) { return Vec3(o.alpha, 0); }, [](O& o, Vec3 v) { o.alpha = v.x; }, {0.7f, 0}, {0.1f, 0}},
        {"FillTo", [](M& m, O& o) { return m.FillTo(o, 0.7f, 1); },
         [](const O& o) { return Vec3(o.fill, 0); }, [](O& o, Vec3 v) { o.fill = v.x; }, {0.1f, 0}, {0.7f, 0}},
        {"AnchoredMoveTo", [](M& m, O& o) { return m.AnchoredMoveTo(o, {120, -40}, 1); },
         [](const O& o) { return Vec3(o.anchored); }, [](O& o, Vec3 v) { o.anchored = v.XY(); }, {10, 10},
         {120, -40}},
        {"AnchoredMoveX", [](M& m, O& o) { return m.AnchoredMoveX(o, 33, 1); },
         [](const O& o) { return Vec3(o.anchored); }, [](O& o, Vec3 v) { o.anchored = v.XY(); }, {10, 10},
         {33, 10}},
        {"AnchoredMoveY", [](M& m, O& o) { return m.AnchoredMoveY(o, 33, 1); },
         [](const O& o) { return Vec3(o.anchored); }, [](O& o, Vec3 v) { o.anchored = v.XY(); }, {10, 10},
         {10, 33}},
        {"Float",
         [](M& m, O& o) {
             // Both lambdas hold a reference to the object, so it has to live for as long as the
             // tween may run.
             return m.Float([&o] { return o.fill; }, [&o](float v) { o.fill = v; }, 0.9f, 1);
         },
         [](const O& o) { return Vec3(o.fill, 0); }, [](O& o, Vec3 v) { o.fill = v.x; }, {0.2f, 0}, {0.9f, 0}},
    };
}

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(TweenTest, EveryPropertyStartsFromItsValueAtStartAndLandsExactlyOnTheCompletingFrame) {
    for (const PropertyCase& c : PropertyCases()) {
        SCOPED_TRACE(c.name);
        // A new object for each row keeps one property's leftovers out of the next, while the
        // manager is shared, so the final count also shows that every row cleaned up.
        TweenTestObject o;
        bool completed = false;
        Tween t = c.make(tweens, o).OnComplete([&] { completed = true; });
        // Changed after creation: the tween must start from this, not from what was there before.
        c.write(o, c.start);
        Step(30);
        // OutQuad at half time is 0.75, so MoveX from 2 to 8 stands at 2 + 6 * 0.75 = 6.5. A
        // linear default would give 5 and fail.
        ExpectNear(c.read(o), Lerp(c.start, c.end, Evaluate(Ease::OutQuad, 0.5f)), 1e-3f);
        Step(29);
        EXPECT_FALSE(completed);
        // At 59 of 60 frames OutQuad is 1 - (1/60)^2 = 0.9997, close to the end but still distinct
        // from it, so a tween that lands one frame early is caught.
        EXPECT_NE(c.read(o), c.end);
        Step(1);
        EXPECT_TRUE(completed) << "sixty 1/60 s steps finish a 1 s tween";
        EXPECT_EQ(c.read(o), c.end) << "bit-exact end value";
        EXPECT_FALSE(t.pIsAlive());
        EXPECT_TRUE(t.pIsDone());
    }
    EXPECT_EQ(tweens.pActiveCount(), 0u);
}

TEST_F(TweenTest, FrameDeltasThatDoNotSumExactlyStillFinishOnTheLastFrame) {
    struct Case {
        float duration;
        float dt;
        int frames;
    };
    // Steps such as 0.1 have no exact float form, so their sum can fall a hair short of the
    // duration. Without some tolerance the tween would need one frame more than the count given
    // here.
    for (Case c : std::vector<Case>{{1, 1.0f / 60, 60}, {1, 1.0f / 144, 144}, {0.7f, 0.1f, 7}, {2.1f, 0.7f, 3},
                                    {0.3f, 0.1f, 3}}) {
        SCOPED_TRACE(Format("{0} s in {1} steps", c.duration, c.frames));
        // The callback captures frame by reference and so records the update it fired in. A value
        // of 0 left in completedOn means that it did not fire at all.
        int completedOn = 0, frame = 0;
        tweens.MoveX(obj, 1, c.duration).OnComplete([&] { completedOn = frame; });
        // Runs one update beyond the expected last one, so a late finish shows up as frames + 1
        // instead of as no finish.
        for (frame = 1; frame <= c.frames + 1; ++frame) tweens.Update(c.dt, c.dt);
        EXPECT_EQ(completedOn, c.frames);
    }
}

TEST_F(TweenTest, SingleAxisMovesOnTheSameObjectCombine) {
    // Each move writes only its own axis. If MoveX wrote back a whole position captured at its
    // start, it would undo what MoveY does.
    tweens.MoveX(obj, 10, 1).SetEase(Ease::Linear);
    tweens.MoveY(obj, 20, 0.5f).SetEase(Ease::Linear);
    Step(30);
    EXPECT_NEAR(obj.position.x, 5, 1e-3f);
    EXPECT_EQ(obj.position.y, 20);
    Step(30);
    EXPECT_EQ(obj.position, Vec3(10, 20, 0));
}

TEST_F(TweenTest, DelayedTweenCapturesItsStartWhenTheDelayEnds) {
    Tween t = tweens.MoveX(obj, 10, 1).SetDelay(0.5f).SetEase(Ease::Linear);
    Step(15);
    obj.position.x = 4;  // during the delay
    int writes = obj.writes;
    Step(14);
    EXPECT_EQ(obj.writes, writes) << "a waiting tween leaves the target alone";
    // The first of these frames completes the 30 frames of delay and captures 4 as the start. The
    // other 30 are half of the 1 s move: 4 + 6 * 0.5 = 7.
    Step(1 + 30);
    EXPECT_NEAR(obj.position.x, 7, 1e-3f) << "half way from 4 to 10";
    EXPECT_NEAR(t.pElapsed(), 0.5f, 1e-4f) << "elapsed counts from the end of the delay";
    EXPECT_FLOAT_EQ(t.pDuration(), 1.0f);
}

TEST_F(TweenTest, FromAndRelativeSetTheStartAndEnd) {
    obj.position = {1, 1, 0};
    // A relative end is an offset from the start: {1, 1, 0} plus {2, 0, 0} gives {3, 1, 0}.
    tweens.MoveTo(obj, {2, 0, 0}, 1).SetRelative();
    tweens.Fade(obj, 0.5f, 1).From(0.0f);
    // From and SetRelative combine, with the offset added to the From value and not to the scale
    // the object had: 0.5 + 2 = 2.5.
    tweens.ScaleTo(obj, 2, 1).From(0.5f).SetRelative();
    Step(60);
    EXPECT_EQ(obj.position, Vec3(3, 1, 0));
    EXPECT_EQ(obj.alpha, 0.5f);
    EXPECT_EQ(obj.scale, Vec3(2.5f, 2.5f, 2.5f));
}

TEST_F(TweenTest, RelativeRotationWithEndlessRestartLoopsSpinsAndWraps) {
    // Each loop replays from the start angle, so the angle stays within one
    // turn of the start instead of growing for as long as the spinner lives.
    obj.rotation = 30;
    Tween spin = tweens.RotateZ(obj, -360, 1).SetRelative().SetEase(Ease::Linear).SetLoops(INFINITE_LOOPS);
    // Two whole turns are dropped by the restarts, and the remaining quarter takes 90 degrees off
    // the start of 30, giving -60.
    Step(135);  // 2.25 turns
    EXPECT_NEAR(obj.rotation, 30 - 90, 1e-2f);
    EXPECT_EQ(spin.pCompletedLoops(), 2);
    // The extremes are tracked over the next ten turns, since looking at the end alone would miss
    // an angle that strays in between.
    float lowest = obj.rotation, highest = obj.rotation;
    for (int i = 0; i < 600; ++i) {
        Step(1);
        lowest = std::min(lowest, obj.rotation);
        highest = std::max(highest, obj.rotation);
    }
    EXPECT_TRUE(spin.pIsPlaying());
    EXPECT_GE(lowest, 30 - 360 - 1e-3f);
    EXPECT_LE(highest, 30 + 1e-3f);
    EXPECT_LT(lowest, -300) << "it keeps turning";
}

TEST_F(TweenTest, YoyoGoesOutAndComesBack) {
    int completed = 0;
    // Two loops of 1 s make 120 frames. x is 10 at frame 60, 5 at frame 90 on the way back, and
    // OnComplete may fire only on frame 120, once for the whole run and not for each loop.
    tweens.MoveX(obj, 10, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completed; });
    Step(60);
    EXPECT_EQ(obj.position.x, 10);
    Step(30);
    EXPECT_NEAR(obj.position.x, 5, 1e-3f);
    Step(29);
    EXPECT_EQ(completed, 0);
    Step(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(obj.position.x, 0) << "an even number of yoyo loops ends exactly on the start";
}

TEST_F(TweenTest, RestartLoopsReplayAndCompleteAfterTheLast) {
    int completed = 0;
    Tween t = tweens.FillTo(obj, 1, 0.5f).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] { ++completed; });
    // 45 frames are 0.75 s, so one 0.5 s loop is complete and the second is half way. The third
    // ends on frame 90, which the steps of 44 and 1 below single out.
    Step(45);  // 1.5 loops
    EXPECT_NEAR(obj.fill, 0.5f, 1e-3f);
    EXPECT_EQ(t.pCompletedLoops(), 1);
    Step(44);
    EXPECT_EQ(completed, 0);
    Step(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(obj.fill, 1.0f);
}

TEST_F(TweenTest, KillByIdStopsWhereItIsWithoutCompleting) {
    int completed = 0, killed = 0;
    // Two tweens share the id but only this one has an OnKill, so the expected number of kill
    // callbacks is 1 although two tweens are removed.
    tweens.MoveX(obj, 10, 1).SetId("drop").OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    tweens.Fade(obj, 0, 1).SetId("drop").OnComplete([&] { ++completed; });
    Tween other = tweens.FillTo(obj, 1, 1).SetId("keep");
    Step(30);
    EXPECT_EQ(tweens.KillById("drop"), 2u);
    // A second call finds nothing, as killed tweens stop matching their id at once, without
    // waiting for an update.
    EXPECT_EQ(tweens.KillById("drop"), 0u);
    float x = obj.position.x, alpha = obj.alpha;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 10);
    Step(60);
    EXPECT_EQ(obj.position.x, x) << "left mid-way";
    EXPECT_EQ(obj.alpha, alpha);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(obj.fill, 1.0f) << "other ids run on";
    EXPECT_FALSE(other.pIsAlive());
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    int completed = 0, killed = 0;
    Tween a = tweens.MoveX(obj, 10, 1).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    tweens.Fade(obj, 0.25f, 1).SetId("fade").SetAutoKill(false).OnComplete([&] { ++completed; });
    Step(10);
    // Completing writes the end value and runs OnComplete and OnKill inside this call, so the
    // checks below need no further step.
    a.Kill(true);
    EXPECT_EQ(obj.position.x, 10);
    EXPECT_EQ(tweens.KillById("fade", true), 1u);
    EXPECT_EQ(obj.alpha, 0.25f);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(tweens.pActiveCount(), 0u) << "Kill(true) removes even a tween kept by SetAutoKill(false)";
}

TEST_F(TweenTest, KillTargetStopsEveryTweenOnTheObject) {
    auto doomed = std::make_unique<TweenTestObject>();
    TweenTestObject survivor, third;
    tweens.MoveTo(*doomed, {1, 1, 1}, 1);
    tweens.Fade(*doomed, 0, 1);  // made through IAlphaTarget, which sits at another address in the object
    tweens.AnchoredMoveX(*doomed, 5, 1);
    tweens.MoveX(survivor, 5, 1);
    Tween thirdFade = tweens.Fade(third, 0, 1);
    Step(5);
    EXPECT_EQ(tweens.KillTarget(doomed.get()), 3u) << "the whole object's address";
    // A target can be named by the address of the whole object or by that of the interface the
    // tween was made through. The two can differ in an object with several bases, so both have to
    // match.
    EXPECT_EQ(tweens.KillTarget(static_cast<IAlphaTarget*>(&third)), 1u) << "the interface it was made with";
    EXPECT_FALSE(thirdFade.pIsAlive());
    doomed.reset();
    Step(60);  // the sanitizer build fails here if anything still touches the dead object
    EXPECT_EQ(survivor.position.x, 5);
}

TEST_F(TweenTest, PauseHoldsAndRestartReplaysFromTheStartWithItsDelay) {
    // Timeline: frames 1 to 30 wait and frames 31 to 90 move.
    Tween t = tweens.MoveX(obj, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    Step(60);  // 0.5 s waiting + 0.5 s moving
    EXPECT_NEAR(obj.position.x, 5, 1e-3f);
    t.Pause();
    EXPECT_FALSE(t.pIsPlaying());
    Step(60);
    EXPECT_NEAR(obj.position.x, 5, 1e-3f);
    t.Play();
    Step(15);
    EXPECT_NEAR(obj.position.x, 7.5f, 1e-3f);
    // Restart writes the start value immediately, without waiting for an update, and puts the
    // delay back. The 29 + 61 frames below are again 0.5 s of waiting and 1 s of moving.
    t.Restart();
    EXPECT_EQ(obj.position.x, 0) << "back at the start at once";
    Step(29);
    EXPECT_EQ(obj.position.x, 0) << "waits its delay again";
    Step(61);
    EXPECT_EQ(obj.position.x, 10);
}

TEST_F(TweenTest, AutoKillOffKeepsACompletedTweenForRestart) {
    int completed = 0;
    // With auto-kill off the tween completes but stays in the manager. The handle is then alive
    // and done at the same time, so pIsDone must not be read as meaning that the tween is gone.
    Tween t = tweens.Fade(obj, 0, 0.5f).SetAutoKill(false).OnComplete([&] { ++completed; });
    Step(30);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(t.pIsAlive());
    EXPECT_TRUE(t.pIsComplete());
    EXPECT_TRUE(t.pIsDone());
    EXPECT_FALSE(t.pIsPlaying());
    Step(30);
    EXPECT_EQ(completed, 1) << "a completed tween stays put";
    // Restarting clears the completed state and puts alpha back on its start, so OnComplete can
    // fire a second time.
    t.Restart();
    EXPECT_FALSE(t.pIsDone());
    EXPECT_EQ(obj.alpha, 1.0f);
    Step(30);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(obj.alpha, 0.0f);
}

TEST_F(TweenTest, CompleteOnAnEndlessTweenFinishesItsCurrentLoop) {
    int completed = 0;
    Tween t = tweens.MoveX(obj, 10, 1).SetEase(Ease::Linear).SetLoops(INFINITE_LOOPS, LoopType::Yoyo)
                  .OnComplete([&] { ++completed; });
    Step(90);  // half way back
    // An endless tween has no last loop to jump to, so completing it finishes the one in progress.
    // At 1.5 s that is the second loop, which runs from 10 back to 0.
    t.Complete();
    EXPECT_EQ(obj.position.x, 0) << "the backward loop ends on the start";
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.pIsAlive());
}

TEST_F(TweenTest, StaleHandlesNeverReachTheTweenThatReusesTheSlot) {
    // A tween of zero length still needs one update before it is done.
    Tween old = tweens.MoveX(obj, 1, 0);
    Step(1);
    EXPECT_TRUE(old.pIsDone());
    Tween fresh = tweens.MoveY(obj, 10, 1);
    // The old handle's slot may now belong to the new tween. These calls must recognise that their
    // own tween is gone and leave the new one playing.
    old.Kill();
    old.Pause();
    old.Complete();
    EXPECT_TRUE(fresh.pIsPlaying());
    EXPECT_NE(old, fresh);
    // A handle that was never given a tween counts as done, so code that waits on it does not wait
    // for ever, and killing it does nothing.
    Tween empty;
    EXPECT_TRUE(empty.pIsDone());
    empty.Kill(true);
    ScopedLogCapture capture;
    old.SetEase(Ease::Linear);
    EXPECT_TRUE(capture->Contains("Tween.SetEase: the tween is no longer alive", LogLevel::Warning));
}

TEST_F(TweenTest, TweensAdvanceInCreationOrderEvenInReusedSlots) {
    std::vector<std::string> order;
    // The name is copied into the callback because the parameter is gone when it runs, while the
    // list is shared by reference.
    auto note = [&](std::string name) { return [&order, name] { order.push_back(name); }; };
    Tween a = tweens.MoveX(obj, 1, 1).OnUpdate(note("a"));
    tweens.MoveY(obj, 1, 1).OnUpdate(note("b"));
    a.Kill();
    Step(1);
    tweens.Fade(obj, 0, 1).OnUpdate(note("c"));  // takes a's old slot
    tweens.FillTo(obj, 1, 1).OnUpdate(note("d"));
    // Drops what the first step recorded, so only the order within the next update is compared.
    order.clear();
    Step(1);
    // Visiting tweens by slot would put c first, because it sits where a used to be. The expected
    // list follows creation order instead.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "d"}));
}

TEST_F(TweenTest, CallbacksMayCreateAndKillTweensDuringUpdate) {
    std::vector<std::string> done;
    // Declared outside the callback so that the handle made during the update can still be checked
    // after it.
    Tween created;
    tweens.MoveX(obj, 1, 0.5f).OnComplete([&] {
        done.push_back("a");
        tweens.KillById("b");
        created = tweens.FillTo(obj, 1, 1);
        // Growing the storage may move the tweens while one of them is running its callback, so an
        // update that held a pointer or reference across the call would be left with a stale one.
        for (int i = 0; i < 100; ++i) tweens.Fade(obj, 0, 1).SetId("burst");  // forces storage to grow
    });
    tweens.MoveY(obj, 1, 0.5f).SetId("b").OnComplete([&] { done.push_back("b"); });
    // The callback reads self by reference, which works because it first runs in an update, after
    // the assignment. The tween then removes itself shortly after 0.25 s, in the middle of its own
    // update.
    Tween self = tweens.ScaleTo(obj, 2, 1).OnUpdate([&] {
        if (self.pElapsed() > 0.25f) self.Kill();
    });
    tweens.RotateZ(obj, 90, 0.5f).OnComplete([&] { done.push_back("c"); });
    Step(30);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "c"})) << "b was killed before its turn; c still ran";
    EXPECT_FALSE(self.pIsAlive());
    EXPECT_EQ(obj.rotation, 90);
    EXPECT_EQ(obj.fill, 0.0f) << "created during the update: not advanced in it";
    EXPECT_TRUE(created.pIsPlaying());
    Step(1);
    EXPECT_GT(obj.fill, 0.0f);
    EXPECT_EQ(tweens.KillById("burst"), 100u);
}

TEST_F(TweenTest, ATweenWhoseLifetimeEndedIsDroppedWithoutTouchingAnything) {
    auto scene = std::make_unique<LifetimeSource>("scene");
    bool called = false;
    Tween t;
    {
        LifetimeGuard guard(scene->pLifetime());
        // Both callbacks set the same flag: once the lifetime has ended, neither completing nor
        // being killed may be reported.
        t = tweens.MoveX(obj, 10, 1).OnComplete([&] { called = true; }).OnKill([&] { called = true; });
    }
    Step(10);
    int writes = obj.writes;
    // Only the lifetime ends here, and nobody kills the tween. The next update has to notice this
    // before it writes to the target or calls anything.
    scene.reset();
    Step(1);
    EXPECT_EQ(obj.writes, writes);
    EXPECT_FALSE(called);
    EXPECT_TRUE(t.pIsDone());
    EXPECT_EQ(tweens.pActiveCount(), 0u);
}

TEST_F(TweenTest, NoCallbackRunsAndNoTargetIsTouchedOnceTheLifetimeEnded) {
    // Whoever kills the tween after its scope ended (a destroyed object's listener, a
    // service's own clean-up), the scope's objects are gone: nothing may run.
    struct Case {
        const char* name;
        std::function<void(TweenManager&, TweenTestObject&, Tween&)> kill;
    };
    const std::vector<Case> cases = {
        {"KillTarget", [](TweenManager& m, TweenTestObject& o, Tween&) { m.KillTarget(&o); }},
        {"KillById complete", [](TweenManager& m, TweenTestObject&, Tween&) { m.KillById("popup", true); }},
        {"KillAll complete", [](TweenManager& m, TweenTestObject&, Tween&) { m.KillAll(true); }},
        {"handle Kill complete", [](TweenManager&, TweenTestObject&, Tween& t) { t.Kill(true); }},
        {"handle Complete", [](TweenManager&, TweenTestObject&, Tween& t) { t.Complete(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> called;
        // Kept outside the inner block so that the handle outlives the scene and can be used to
        // kill the tween afterwards.
        Tween t;
        {
            LifetimeSource scene("scene");
            // Declared after the scene and therefore destroyed before it, so the ambient lifetime
            // is restored first and the scene's lifetime ends last.
            LifetimeGuard guard(scene.pLifetime());
            t = tweens.MoveX(obj, 10, 1)
                    .SetId("popup")
                    .OnUpdate([&] { called.push_back("update"); })
                    .OnComplete([&] { called.push_back("complete"); })
                    .OnKill([&] { called.push_back("kill"); });
            Step(10);
            // Forgets the updates recorded while the scene was alive, so any entry left in the
            // list comes from a call after its end.
            called.clear();
        }
        int writes = obj.writes;
        c.kill(tweens, obj, t);
        EXPECT_EQ(called, std::vector<std::string>{});
        EXPECT_EQ(obj.writes, writes);
        // The count is checked after one more update, so the tween may stay in the manager until
        // then.
        Step(1);
        EXPECT_EQ(tweens.pActiveCount(), 0u);
    }
}

TEST_F(TweenTest, AnErrorInACallbackIsLoggedEndsThatTweenAndTheOthersGoOn) {
    struct Case {
        const char* name;
        std::function<Tween(TweenManager&, TweenTestObject&)> make;
        // Set only where the failing callback does not run by itself in the first update. OnKill
        // needs someone to kill the tween.
        std::function<void(TweenManager&)> afterFirstUpdate;
    };
    auto fail = [] { throw std::runtime_error("reward view gone"); };
    // Each row makes one callback or setter throw by a different route. The zero duration makes
    // OnComplete fire in the first update, and the callback at time 0 does the same for the
    // sequence.
    const std::vector<Case> cases = {
        {"OnUpdate", [=](TweenManager& m, TweenTestObject& o) { return m.MoveX(o, 1, 0.5f).OnUpdate(fail); }, {}},
        {"OnComplete", [=](TweenManager& m, TweenTestObject& o) { return m.MoveX(o, 1, 0).OnComplete(fail); }, {}},
        {"OnKill", [=](TweenManager& m, TweenTestObject& o) { return m.MoveX(o, 1, 0.5f).SetId("k").OnKill(fail); },
         [](TweenManager& m) { m.KillById("k"); }},
        {"a sequence callback",
         [=](TweenManager& m, TweenTestObject& o) {
             return m.CreateSequence().Append(m.MoveX(o, 1, 0.5f)).InsertCallback(0, fail);
         },
         {}},
        {"a Float setter",
         [](TweenManager& m, TweenTestObject&) {
             return m.Float([] { return 0.0f; }, [](float) { throw std::runtime_error("reward view gone"); }, 1, 0.5f);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLogCapture capture;
        TweenTestObject faulty, other;
        Tween broken = c.make(tweens, faulty);
        // Created after the failing tween and so updated after it. If the exception escaped the
        // broken one, this tween would miss its turn and would not reach 2 on frame 30.
        Tween fine = tweens.MoveX(other, 2, 0.5f).SetEase(Ease::Linear);
        EXPECT_NO_THROW(Step(1));
        if (c.afterFirstUpdate) {
            EXPECT_NO_THROW(c.afterFirstUpdate(tweens));
        }
        // The exception's own text must reach the log, not merely a note that something failed.
        EXPECT_TRUE(capture->Contains("reward view gone", LogLevel::Error));
        EXPECT_FALSE(broken.pIsAlive());
        Step(29);
        EXPECT_EQ(other.position.x, 2) << "the engine kept going";
        EXPECT_FALSE(fine.pIsAlive());
        EXPECT_EQ(tweens.pActiveCount(), 0u);
    }
}

TEST_F(TweenTest, CallbacksRunWithTheTweensLifetimeAsTheAmbientOne) {
    LifetimeSource scene("scene");
    // Collects the ambient lifetime of each callback. The guard is gone before the first step, so
    // the scene's lifetime can only come from the tween.
    std::vector<Lifetime> seen;
    {
        LifetimeGuard guard(scene.pLifetime());
        tweens.MoveX(obj, 1, 0.1f)
            .OnUpdate([&] { seen.push_back(Lifetime::Current()); })
            .OnComplete([&] { seen.push_back(Lifetime::Current()); });
    }
    Step(6);
    // Stops the test if too few callbacks ran, as the loop below would pass on an empty list.
    ASSERT_GE(seen.size(), 2u);
    for (const Lifetime& l : seen) EXPECT_EQ(l, scene.pLifetime());
    // The tween's lifetime is ambient only during its callbacks, and whatever was current before
    // must be back afterwards.
    EXPECT_TRUE(Lifetime::Current().pIsForever());
}

TEST_F(TweenTest, RealTimeTweensIgnoreTheTimeScale) {
    TweenTestObject other;
    Tween scaled = tweens.MoveX(obj, 10, 1);
    Tween real = tweens.MoveX(other, 10, 1).SetTimeBase(TimeBase::Real);
    // The first argument is scaled time and the second real time, so only the tween on the real
    // time base moves.
    for (int i = 0; i < 60; ++i) tweens.Update(0, FRAME);  // game paused: time scale 0
    EXPECT_EQ(obj.position.x, 0);
    EXPECT_TRUE(scaled.pIsPlaying());
    EXPECT_EQ(other.position.x, 10);
    EXPECT_TRUE(real.pIsDone());
}

TEST_F(TweenTest, BezierPathFollowsTheCurveInThreeDimensionsAtEvenSpeed) {
    const Vec3 p0{0, 0, 0}, p1{0, 4, 2}, p2{6, 4, 2}, p3{6, 0, 0};
    // Far away from the curve on purpose: the path runs from p0 and takes no start from the
    // object's position.
    obj.position = {100, 100, 100};
    tweens.BezierPath(obj, p0, p1, p2, p3, 1).SetEase(Ease::Linear);
    std::vector<Vec3> points;
    for (int i = 0; i < 60; ++i) {
        Step(1);
        points.push_back(obj.position);
    }
    EXPECT_EQ(points.back(), p3);
    float shortest = 1e9f, longest = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        float d = Vec3::Distance(points[i - 1], points[i]);
        shortest = std::min(shortest, d);
        longest = std::max(longest, d);
    }
    // Using time directly as the curve parameter would fail here. The speed would be 3 * |p1 - p0|
    // = 13.4 at the ends but 9 in the middle, a ratio of about 1.5, so the tween has to advance by
    // length along the curve.
    EXPECT_LT(longest / shortest, 1.05f) << "steps along the curve are nearly equal";
    // The path is symmetric about its middle, so half the time is half the length: B(0.5).
    ExpectNear(points[29], {3, 3, 1.5f}, 0.02f);
}

TEST_F(TweenTest, BadInputIsLoggedAndHarmless) {
    struct Case {
        std::string name;
        std::function<void(TweenManager&, TweenTestObject&)> act;
        std::string logged;
    };
    // Captured by value in the rows that use it, as a NaN must be caught both in an end value and
    // in a delta.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The expected texts include the offending value and, where there is one, the tween's kind and
    // id, so a message that loses these details fails too.
    const std::vector<Case> cases = {
        {"negative duration", [](auto& m, auto& o) { m.MoveX(o, 1, -2); }, "MoveX: duration -2"},
        {"non-finite end", [nan](auto& m, auto& o) { EXPECT_TRUE(m.MoveTo(o, {nan, 0, 0}, 1).pIsDone()); },
         "MoveTo: end value"},
        {"alpha out of range", [](auto& m, auto& o) { m.Fade(o, 2, 1); }, "alpha 2 is outside 0..1"},
        {"empty float setter", [](auto& m, auto&) { m.Float([] { return 0.0f; }, nullptr, 1, 1); },
         "getter and the setter must both be set"},
        {"zero loops", [](auto& m, auto& o) { m.MoveX(o, 1, 1).SetId("x").SetLoops(0); },
         "count 0 on MoveX tween 'x'"},
        {"endless zero-length", [](auto& m, auto& o) { m.MoveX(o, 1, 0).SetLoops(-1); }, "cannot loop endlessly"},
        {"negative delay", [](auto& m, auto& o) { m.Fade(o, 0, 1).SetDelay(-1); }, "delay -1"},
        {"bad ease", [](auto& m, auto& o) { m.Fade(o, 0, 1).SetEase(static_cast<Ease>(42)); },
         "ease value 42 is not a known ease"},
        {"wrong From type", [](auto& m, auto& o) { m.MoveTo(o, {}, 1).From(1.0f); },
         "does not take a single number"},
        {"bad delta", [nan](auto& m, auto&) { m.Update(nan, -1); }, "scaled delta time NaN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each row, so that an error logged by an earlier row cannot satisfy a
        // later one.
        ScopedLogCapture capture;
        c.act(tweens, obj);
        EXPECT_TRUE(capture->Contains(c.logged, LogLevel::Error))
            << (capture->Lines().empty() ? "nothing logged" : capture->Lines().back().text);
    }
    // The rows share one manager and some may leave a tween behind, so all are cleared before the
    // count is checked.
    tweens.KillAll();
    EXPECT_EQ(tweens.pActiveCount(), 0u);
}

TEST_F(TweenTest, FromAfterTheStartIsRejected) {
    Tween t = tweens.MoveX(obj, 10, 1);
    Step(1);
    ScopedLogCapture capture;
    // The chain goes on after the first refusal, so both calls log their own error.
    t.From(5.0f).SetRelative();
    EXPECT_TRUE(capture->Contains("Tween.From: MoveX tween has already started", LogLevel::Error));
    EXPECT_TRUE(capture->Contains("Tween.SetRelative: MoveX tween has already started", LogLevel::Error));
    Step(59);
    // Still the absolute end from the original call, so neither refused setting changed the
    // running tween.
    EXPECT_EQ(obj.position.x, 10);
}

}  // namespace
}  // namespace Tolva::Platform
