/*
 * Drives sequences frame by frame through a TweenManager and checks where the targets stand and on
 * which frame callbacks fire. A sequence is built by chaining children, intervals and callbacks
 * onto a timeline, and it then advances only through Step, which also counts frames. Mark turns
 * each callback into a "name@frame" entry in a shared list, so one comparison covers both order
 * and timing. The later tests change a sequence while it lives: killing it, completing it from its
 * own callback, removing a child's target, ending its lifetime or building it wrongly.
 */
#include <gtest/gtest.h>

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

// Googletest builds a new fixture for each test, so the manager, the target, the frame counter and
// the list of fired callbacks start afresh every time.
class SequenceTest : public ::testing::Test {
protected:
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Counted before the update, so a callback fired by the first update reports frame 1,
            // and one due at 1 s reports frame 60.
            ++frame;
            tweens.Update(FRAME, FRAME);
        }
    }
    // Records the frame a callback fired on.
    std::function<void()> Mark(std::string name) {
        // The name is copied, but the frame is read through this when the callback fires, not when
        // Mark is called. The fixture therefore has to outlive the callback.
        return [this, name] { fired.push_back(Format("{0}@{1}", name, frame)); };
    }

    TweenManager tweens;
    TweenTestObject obj;
    int frame = 0;
    std::vector<std::string> fired;
};

TEST_F(SequenceTest, AppendChainsJoinRunsAlongsideAndAnIntervalHolds) {
    // The timeline is MoveX and Fade together over 0..1 s, a hold until 1.5 s, then MoveY until
    // 2.5 s. Join shares the start of the child before it and adds no length, so the end falls on
    // frame 2.5 * 60 = 150.
    Sequence seq = tweens.CreateSequence()
                       .Append(tweens.MoveX(obj, 10, 1).SetEase(Ease::Linear))
                       .Join(tweens.Fade(obj, 0, 1).SetEase(Ease::Linear))
                       .AppendInterval(0.5f)
                       .Append(tweens.MoveY(obj, 5, 1).SetEase(Ease::Linear))
                       .OnComplete(Mark("done"));
    EXPECT_FLOAT_EQ(seq.pDuration(), 2.5f);
    Step(30);
    EXPECT_NEAR(obj.position.x, 5, 1e-3f);
    EXPECT_NEAR(obj.alpha, 0.5f, 1e-3f);
    EXPECT_EQ(obj.position.y, 0);
    Step(45);  // 1.25 s: inside the interval
    EXPECT_EQ(obj.position.x, 10);
    EXPECT_EQ(obj.alpha, 0.0f);
    EXPECT_EQ(obj.position.y, 0);
    Step(45);  // 2.0 s
    EXPECT_NEAR(obj.position.y, 2.5f, 1e-3f);
    Step(30);
    EXPECT_EQ(obj.position.y, 5);
    EXPECT_EQ(fired, (std::vector<std::string>{"done@150"}));
    EXPECT_FALSE(seq.pIsAlive());
    EXPECT_EQ(tweens.pActiveCount(), 0u) << "children go with their sequence";
}

TEST_F(SequenceTest, CallbacksFireOnTheFrameThatReachesThemAndInsertedTweensStartOnTime) {
    // Created before the sequence but placed at 1 s, so the test can tell whether the start value
    // is read at creation or when the child's turn comes.
    Tween late = tweens.MoveX(obj, 10, 0.5f).SetEase(Ease::Linear);
    tweens.CreateSequence()
        .InsertCallback(0, Mark("zero"))
        .InsertCallback(1.0f, Mark("one"))
        .Insert(1.0f, late)
        .AppendCallback(Mark("end"));
    Step(30);
    obj.position.x = 4;  // the inserted tween has not started: it must pick this up
    Step(29);
    EXPECT_EQ(obj.position.x, 4);
    Step(1);
    EXPECT_NEAR(obj.position.x, 4, 1e-3f);
    // 15 frames are 0.25 s, half of the child's 0.5 s, so x is half way from 4 to 10. A start
    // captured at creation would not give 7.
    Step(15);
    EXPECT_NEAR(obj.position.x, 7, 1e-3f);
    Step(30);
    EXPECT_EQ(obj.position.x, 10);
    EXPECT_EQ(fired, (std::vector<std::string>{"zero@1", "one@60", "end@90"}));
}

TEST_F(SequenceTest, RestartLoopsReplayTheWholeSequenceAndItsCallbacks) {
    int completed = 0;
    Sequence seq = tweens.CreateSequence()
                       .InsertCallback(0, Mark("start"))
                       .Append(tweens.MoveX(obj, 10, 0.5f).SetEase(Ease::Linear))
                       .Append(tweens.Fade(obj, 0, 0.5f).SetEase(Ease::Linear))
                       .AppendCallback(Mark("end"))
                       .SetLoops(3)
                       .OnComplete([&] { ++completed; });
    // One pass lasts 1 s, so 75 frames are 0.25 s into the second pass. That is half of the first
    // child's 0.5 s, hence x = 5.
    Step(75);  // a quarter into the second pass
    EXPECT_NEAR(obj.position.x, 5, 1e-3f) << "the first child replays";
    EXPECT_EQ(obj.alpha, 1.0f) << "the later child was put back on its start, not left faded";
    EXPECT_EQ(seq.pCompletedLoops(), 1);
    Step(105);
    // At frames 60 and 120 the end of one pass and the start of the next fall in the same update.
    // The callback at the end must fire first, then the one at time 0 of the new pass.
    EXPECT_EQ(fired,
              (std::vector<std::string>{"start@1", "end@60", "start@60", "end@120", "start@120", "end@180"}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(obj.position.x, 10);
    EXPECT_EQ(obj.alpha, 0.0f);
}

TEST_F(SequenceTest, YoyoPlaysForwardsThenBackwards) {
    // Each pass is 2 s long, so the whole run takes 240 frames. The callback at 0.5 s is crossed
    // once on the way out, at frame 30, and once on the way back, at 4 - 0.5 = 3.5 s, which is
    // frame 210.
    tweens.CreateSequence()
        .Append(tweens.MoveX(obj, 10, 1).SetEase(Ease::Linear))
        .Append(tweens.Fade(obj, 0, 1).SetEase(Ease::Linear))
        .InsertCallback(0.5f, Mark("half"))
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete(Mark("done"));
    Step(90);
    EXPECT_EQ(obj.position.x, 10);
    EXPECT_NEAR(obj.alpha, 0.5f, 1e-3f);
    Step(60);  // 2.5 s: back at sequence time 1.5
    EXPECT_NEAR(obj.alpha, 0.5f, 1e-3f);
    EXPECT_EQ(obj.position.x, 10);
    Step(60);  // sequence time 0.5
    // At sequence time 0.5 the fade lies wholly ahead again, so alpha must be back on its start
    // exactly while the move is half undone.
    EXPECT_EQ(obj.alpha, 1.0f);
    EXPECT_NEAR(obj.position.x, 5, 1e-3f);
    Step(30);
    EXPECT_EQ(obj.position.x, 0);
    EXPECT_EQ(obj.alpha, 1.0f);
    EXPECT_EQ(fired, (std::vector<std::string>{"half@30", "half@210", "done@240"}));
}

TEST_F(SequenceTest, KillLeavesEverythingWhereItIsAndKillCompleteFinishesIt) {
    TweenTestObject other;
    int childCompleted = 0;
    Sequence a = tweens.CreateSequence()
                     .SetId("a")
                     .Append(tweens.MoveX(obj, 10, 1).OnComplete([&] { ++childCompleted; }))
                     .AppendCallback(Mark("a-end"))
                     .OnComplete(Mark("a-done"));
    Sequence b = tweens.CreateSequence()
                     .Append(tweens.MoveX(other, 10, 1))
                     .Append(tweens.Fade(other, 0, 1))
                     .AppendCallback(Mark("b-end"))
                     .OnComplete(Mark("b-done"));
    Step(30);
    // The count is 1 although the sequence holds a child: the sequence is what carries the id, and
    // its child goes with it.
    EXPECT_EQ(tweens.KillById("a"), 1u);
    float x = obj.position.x;
    // Completing runs the part of the timeline not yet reached, so the fade that had not started
    // lands on its end and the callback at the end fires before OnComplete. Both are marked with
    // frame 30 because no update takes place in between.
    b.Kill(true);
    Step(60);
    EXPECT_EQ(obj.position.x, x);
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 10);
    EXPECT_EQ(childCompleted, 0);
    EXPECT_EQ(other.position.x, 10);
    EXPECT_EQ(other.alpha, 0.0f);
    EXPECT_EQ(fired, (std::vector<std::string>{"b-end@30", "b-done@30"}));
    EXPECT_FALSE(a.pIsAlive());
    EXPECT_EQ(tweens.pActiveCount(), 0u);
}

TEST_F(SequenceTest, ATweenInASequenceFollowsOnlyTheSequencesClock) {
    Tween child = tweens.MoveX(obj, 10, 1);
    Sequence seq = tweens.CreateSequence().SetDelay(1).Append(child);
    Step(30);
    EXPECT_EQ(obj.position.x, 0) << "on its own it would have moved by now";
    // Half of the 1 s delay has been used up here. Pausing freezes the rest of it, so the 90
    // frames after Play are 0.5 s of remaining delay plus the 1 s move.
    seq.Pause();
    EXPECT_FALSE(child.pIsPlaying());
    Step(60);
    EXPECT_EQ(obj.position.x, 0);
    {
        ScopedLogCapture capture;
        // A child has no clock of its own to stop, so pausing it through its own handle is refused
        // with an error and the sequence's timing stays as it was.
        child.Pause();
        EXPECT_TRUE(capture->Contains("belongs to a sequence", LogLevel::Error));
    }
    seq.Play();
    Step(90);
    EXPECT_EQ(obj.position.x, 10);
}

TEST_F(SequenceTest, ACallbackMayKillItsOwnSequenceOrStartAnother) {
    TweenTestObject other;
    // Declared before it is assigned because the callback captures it by reference. The callback
    // runs only inside an update, when the handle is already set.
    Sequence seq;
    seq = tweens.CreateSequence()
              .Append(tweens.MoveX(obj, 10, 1).SetEase(Ease::Linear))
              .InsertCallback(0.5f, [&] {
                  seq.Kill();
                  // This sequence is created during the update of frame 30 and is first advanced
                  // in the next one. Its 0.5 s therefore ends on frame 60, which the expected
                  // "next@60" pins down.
                  tweens.CreateSequence().Append(tweens.MoveX(other, 1, 0.5f)).AppendCallback(Mark("next"));
              })
              .InsertCallback(0.75f, Mark("never"));
    Step(30);
    float x = obj.position.x;
    // The move had already been written for frame 30 when the callback killed the sequence, so x
    // stays at the half-way value.
    EXPECT_NEAR(x, 5, 1e-3f);
    Step(60);
    EXPECT_EQ(obj.position.x, x);
    EXPECT_EQ(other.position.x, 1);
    EXPECT_EQ(fired, (std::vector<std::string>{"next@60"}));
}

TEST_F(SequenceTest, ALoopingSequenceWhoseCallbackCompletesItFinishes) {
    struct Case {
        const char* name;
        LoopType loops;
        bool byId;
    };
    const std::vector<Case> cases = {
        {"Complete, restart loops", LoopType::Restart, false},
        {"KillById complete, restart loops", LoopType::Restart, true},
        {"Complete, yoyo loops", LoopType::Yoyo, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fired.clear();
        int calls = 0;
        Sequence seq;
        // Finishes the sequence from inside its own callback, at the end of the first of four
        // passes. Completing has to run through the remaining timeline, which holds this same
        // callback, so without a guard against re-entry it would call itself again.
        auto finishSelf = [&] {
            ++calls;
            if (c.byId)
                tweens.KillById("pulse", true);
            else
                seq.Complete();
        };
        // The cases share one target, and a move starts from the value it finds, so x has to be
        // put back before each case.
        obj.position = {};
        seq = tweens.CreateSequence()
                  .SetId("pulse")
                  .Append(tweens.MoveX(obj, 10, 0.5f))
                  .AppendCallback(finishSelf)
                  .SetLoops(4, c.loops)
                  .OnComplete(Mark("done"));
        EXPECT_NO_THROW(Step(30));
        EXPECT_EQ(calls, 1) << "the running callback is not entered again";
        EXPECT_EQ(fired.size(), 1u);
        EXPECT_FALSE(seq.pIsAlive());
        // All four loops count as played. An even number of yoyo passes ends on the start, while
        // restart passes end on the end value.
        EXPECT_EQ(obj.position.x, c.loops == LoopType::Yoyo ? 0 : 10);
        EXPECT_EQ(tweens.pActiveCount(), 0u);
    }
}

TEST_F(SequenceTest, KillTargetTakesAChildOutAndTheSequenceRunsOn) {
    auto doomed = std::make_unique<TweenTestObject>();
    tweens.CreateSequence()
        .Append(tweens.MoveX(*doomed, 10, 1))
        .Join(tweens.MoveX(obj, 10, 1))
        .AppendCallback(Mark("end"));
    Step(10);
    // Only the child on this object is counted and removed. Its place in the timeline stays, so
    // the callback still fires at 1 s, on frame 60.
    EXPECT_EQ(tweens.KillTarget(doomed.get()), 1u);
    doomed.reset();
    Step(60);
    EXPECT_EQ(obj.position.x, 10);
    EXPECT_EQ(fired, (std::vector<std::string>{"end@60"}));
}

TEST_F(SequenceTest, AnEndedLifetimeDropsTheSequenceAndItsChildrenUntouched) {
    auto scene = std::make_unique<LifetimeSource>("scene");
    Lifetime seen;
    {
        // What is created while the guard stands belongs to the scene's lifetime. The updates
        // below run after the guard is gone, so the lifetime the callback sees must come from the
        // sequence itself.
        LifetimeGuard guard(scene->pLifetime());
        tweens.CreateSequence()
            .InsertCallback(0, [&] { seen = Lifetime::Current(); })
            .Append(tweens.MoveX(obj, 10, 1))
            .AppendCallback(Mark("end"));
    }
    Step(10);
    EXPECT_EQ(seen, scene->pLifetime()) << "callbacks run in the sequence's lifetime";
    // Counting writes also catches a setter that stores the value already there, which comparing
    // positions would miss.
    int writes = obj.writes;
    scene.reset();
    Step(60);
    EXPECT_EQ(obj.writes, writes);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(tweens.pActiveCount(), 0u);
}

TEST_F(SequenceTest, BuildingMistakesAreLoggedAndLeaveTheSequenceIntact) {
    Tween running = tweens.MoveY(obj, 3, 1);
    Sequence seq = tweens.CreateSequence().Append(tweens.MoveX(obj, 10, 1).SetEase(Ease::Linear));
    // One update starts both tweens, which the first two cases below need for their errors.
    Step(1);
    struct Case {
        std::string name;
        std::function<void()> act;
        std::string logged;
    };
    // Declared before the table because the lambdas capture it by reference and run later, in the
    // loop.
    TweenManager otherManager;
    const std::vector<Case> cases = {
        {"add after start", [&] { seq.Append(tweens.Fade(obj, 0, 1)); }, "has already started"},
        {"tween already running", [&] { tweens.CreateSequence().Append(running); }, "already runs on its own"},
        {"sequence in a sequence", [&] { tweens.CreateSequence().Append(tweens.CreateSequence()); },
         "sequences inside sequences are not supported"},
        {"other manager", [&] { tweens.CreateSequence().Join(otherManager.Fade(obj, 0, 1)); },
         "belongs to another TweenManager"},
        {"empty handle", [&] { tweens.CreateSequence().Insert(1, Tween{}); }, "belongs to another TweenManager"},
        {"negative time", [&] { tweens.CreateSequence().InsertCallback(-1, [] {}); }, "time -1"},
        {"empty callback", [&] { tweens.CreateSequence().AppendCallback(nullptr); }, "callback for Sequence"},
        {"endless child",
         [&] { tweens.CreateSequence().Append(tweens.Fade(obj, 0, 1).SetLoops(INFINITE_LOOPS)); },
         "loops endlessly, which a sequence cannot place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLogCapture capture;
        c.act();
        EXPECT_TRUE(capture->Contains(c.logged, LogLevel::Error))
            << (capture->Lines().empty() ? "nothing logged" : capture->Lines().back().text);
    }
    // With the single step above this makes 60 frames. The refused Append must have left the
    // running sequence's 1 s length and its move untouched.
    Step(59);
    EXPECT_EQ(obj.position.x, 10);
    EXPECT_TRUE(running.pIsDone());
}

}  // namespace
}  // namespace Tolva::Platform
