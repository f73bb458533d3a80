/*
 * Drives coroutine tasks through a virtual frame loop and checks when they start, wait, resume,
 * fail and get destroyed. Small coroutines write marks into logs, counters or flags owned by the
 * test; the test starts them, steps the loop with Frames and compares the marks. Tasks run in the
 * caller up to their first real wait, so many expectations hold before a frame has run. Coroutines
 * take their result sinks by reference, so those variables must outlive the waiting task. Later
 * tests tie tasks to lifetimes and let tasks and predicates alter the scheduler while it is
 * working.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/support/LoopFixture.h"

namespace Tolva::Platform {
namespace {

using Testing::LoopFixture;
using Tasks = LoopFixture;

// Has no wait of its own, so an eager start carries it to completion before the call returns. It
// serves as the child that never suspends.
Task<int> Immediate(int v) { co_return v; }

// The name is taken by value because it is read again after the wait, when the caller's temporary
// is gone; the copy lives in the coroutine frame. The log is a reference and must outlive the
// task.
Task<void> RecordAround(std::vector<std::string>& log, std::string name) {
    log.push_back(name + ":start");
    co_await Yield();
    log.push_back(name + ":after-yield");
}

TEST_F(Tasks, StartsEagerlyAndRunsInTheCallerUntilItsFirstWait) {
    std::vector<std::string> log;
    Task<void> t = RecordAround(log, "a");
    log.push_back("caller");
    // "a:start" comes ahead of "caller" because the body ran inside the call; a lazily started
    // task would have left only "caller" here.
    EXPECT_EQ(log, (std::vector<std::string>{"a:start", "caller"}));
    EXPECT_FALSE(t.pIsDone());
    Frames(1);
    EXPECT_EQ(log.back(), "a:after-yield");
    EXPECT_TRUE(t.pIsDone());
}

TEST_F(Tasks, ASynchronousTaskIsDoneOnReturnAndItsValueIsReadable) {
    Task<int> t = Immediate(7);
    ASSERT_TRUE(t.pIsDone());
    EXPECT_EQ(t.Result(), 7);
}

// Adds 1 for each await of an already finished child, so the result equals n and a lost or
// repeated await would show in the sum.
Task<long> SumSynchronously(int n) {
    long sum = 0;
    for (int i = 0; i < n; ++i) sum += co_await Immediate(1);
    co_return sum;
}

// If continuing after a finished child cost a nested call each time, a million rounds would
// exhaust the stack. The task must also be done without a single frame.
TEST_F(Tasks, AMillionSynchronousAwaitsDoNotGrowTheStack) {
    Task<long> t = SumSynchronously(1'000'000);
    ASSERT_TRUE(t.pIsDone());
    EXPECT_EQ(t.Result(), 1'000'000);
}

// Only the innermost level waits; the levels above are suspended on their child. On the way back
// each adds 1, so Nested(2) gives 0, then 1, then 2, and the result proves that every level
// resumed once.
Task<int> Nested(int depth) {
    if (depth == 0) {
        co_await Yield();
        co_return 0;
    }
    int below = co_await Nested(depth - 1);
    co_return below + 1;
}

TEST_F(Tasks, ADeepChainOfSuspendedChildrenResumesToTheRoot) {
    Task<int> t = Nested(2000);
    EXPECT_FALSE(t.pIsDone());
    // One frame is enough for all 2000 levels, since the single Yield at the bottom is the only
    // wait on the loop and finished children resume their parents within the same step.
    Frames(1);
    ASSERT_TRUE(t.pIsDone());
    EXPECT_EQ(t.Result(), 2000);
}

// Holds a factory rather than a ready awaiter, so that the wait is created inside the coroutine
// when its case runs and not when the table is built.
struct WaitCase {
    const char* name;
    std::function<WaitAwaiter()> wait;
    int expectedFrame;  // frame on which the task resumes (the wait starts before frame 1)
};

// Reads the frame count only after the wait, so resumedAt keeps the caller's initial value for as
// long as the task is suspended. That is why callers start it at -1.
Task<void> WaitThenMark(std::function<WaitAwaiter()> wait, const FrameTime& time, int64_t& resumedAt) {
    co_await wait();
    resumedAt = time.pFrameCount();
}

TEST_F(Tasks, WaitsResumeOnTheExpectedFrame) {
    // 60 frames a second on the virtual clock.
    const std::vector<WaitCase> cases = {
        {"yield", [] { return Yield(); }, 1},
        {"delay frames 1", [] { return DelayFrames(1); }, 1},
        {"delay frames 5", [] { return DelayFrames(5); }, 5},
        {"delay 0 s lasts to the next frame", [] { return Delay(0); }, 1},
        {"delay 0.5 s scaled", [] { return Delay(0.5); }, 30},
        {"delay 1 s real", [] { return Delay(1.0, TimeBase::Real); }, 60},
        {"delay 1/60 s", [] { return Delay(1.0 / 60.0); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock runs on from case to case, so only the difference from the start is
        // comparable. At 60 frames a second, 0.5 s is 30 frames, and the 120 frames run per case
        // cover the longest wait of 60.
        int64_t start = time.pFrameCount();
        int64_t resumedAt = -1;
        Task<void> t = WaitThenMark(c.wait, time, resumedAt);
        Frames(120);
        ASSERT_TRUE(t.pIsDone());
        EXPECT_EQ(resumedAt - start, c.expectedFrame);
    }
}

// No frame runs in this test, so both tasks can only be done if their waits were already satisfied
// when first tested.
TEST_F(Tasks, DelayFramesZeroAndATruePredicateDoNotSuspend) {
    int64_t resumedAt = -1;
    Task<void> a = WaitThenMark([] { return DelayFrames(0); }, time, resumedAt);
    EXPECT_TRUE(a.pIsDone());
    Task<void> b = WaitThenMark([] { return WaitUntil([] { return true; }); }, time, resumedAt);
    EXPECT_TRUE(b.pIsDone()) << "WaitUntil tests its predicate at once";
}

// The first check happens as the wait starts, then one follows per frame: 1 + 3 = 4. Opening the
// gate does nothing by itself; the check in frame 4 sees it and resumes the task there.
TEST_F(Tasks, WaitUntilTestsThePredicateOncePerFrame) {
    int checks = 0;
    bool open = false;
    auto pred = [&] {
        ++checks;
        return open;
    };
    int64_t resumedAt = -1;
    Task<void> t = WaitThenMark([&] { return WaitUntil(pred); }, time, resumedAt);
    EXPECT_EQ(checks, 1);
    Frames(3);
    EXPECT_EQ(checks, 4);
    open = true;
    Frames(1);
    EXPECT_TRUE(t.pIsDone());
    EXPECT_EQ(resumedAt, 4);
}

// A delay of 0.1 s is 6 frames at normal speed. With scale 0 the scaled delay gains nothing in 30
// frames while the real one runs out; once the scale is back at 1, 10 frames are enough for the
// scaled one too.
TEST_F(Tasks, ScaledDelaysStopWithTheTimeScaleAndRealOnesDoNot) {
    time.SetTimeScale(0);
    int64_t scaledAt = -1, realAt = -1;
    Task<void> scaled = WaitThenMark([] { return Delay(0.1); }, time, scaledAt);
    Task<void> real = WaitThenMark([] { return Delay(0.1, TimeBase::Real); }, time, realAt);
    Frames(30);
    EXPECT_FALSE(scaled.pIsDone());
    EXPECT_TRUE(real.pIsDone());
    time.SetTimeScale(1);
    Frames(10);
    EXPECT_TRUE(scaled.pIsDone());
}

Task<void> YieldAt(FramePoint point, std::vector<std::string>& log, std::string name) {
    co_await Yield(point);
    log.push_back(name);
}

// Writes one label per stage callback into the log that the tasks also use, so the interleaving of
// stages and tasks can be read from one sequence.
struct OrderStage : IFrameStage {
    std::vector<std::string>& log;
    explicit OrderStage(std::vector<std::string>& l) : log(l) {}
    void OnInput() override { log.push_back("input"); }
    void OnFixedUpdate() override { log.push_back("fixed"); }
    void OnUpdate() override { log.push_back("tick"); }
    void OnLateUpdate() override { log.push_back("late tick"); }
    void OnDraw() override { log.push_back("draw"); }
    void OnFrameEnd() override { log.push_back("end"); }
};

TEST_F(Tasks, AFrameRunsItsPhasesAndTaskPointsInOrder) {
    std::vector<std::string> log;
    OrderStage stage(log);
    loop.AddStage(stage);
    loop.SetTweenStep([&](double, double) { log.push_back("tweens"); });
    // Makes the fixed step as long as one frame, so that the single frame below holds exactly one
    // fixed update and "fixed" appears once.
    time.SetFixedDeltaTime(1.0 / 60.0);
    // The tasks start in the order update, late, fixed, which differs from the order they resume
    // in. The expected log therefore depends on the frame points and not on registration.
    Task<void> u = YieldAt(FramePoint::Update, log, "task@update");
    Task<void> l = YieldAt(FramePoint::LateUpdate, log, "task@late");
    Task<void> f = YieldAt(FramePoint::FixedUpdate, log, "task@fixed");
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"input", "task@fixed", "fixed", "task@update", "tick", "tweens",
                                             "late tick", "task@late", "draw", "end"}));
}

// The first LateUpdate wait starts during the update of frame 1, before that point is reached, so
// it ends in the same frame. The second starts at the LateUpdate point itself and has to wait for
// the one in frame 2.
Task<void> UpdateThenLate(std::vector<std::string>& log, const FrameTime& time) {
    co_await Yield();
    log.push_back("update " + std::to_string(time.pFrameCount()));
    co_await Yield(FramePoint::LateUpdate);
    log.push_back("late " + std::to_string(time.pFrameCount()));
    co_await Yield(FramePoint::LateUpdate);
    log.push_back("late " + std::to_string(time.pFrameCount()));
}

TEST_F(Tasks, AWaitForALaterPointOfTheSameFrameResumesInThatFrame) {
    std::vector<std::string> log;
    Task<void> t = UpdateThenLate(log, time);
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"update 1", "late 1", "late 2"}));
}

// Two flags tell the outcomes apart: finished if the delay ran out, cancelled if it threw. Because
// the exception is caught here, the task then ends normally.
Task<void> CatchCancel(CancellationToken token, bool& cancelled, bool& finished) {
    try {
        co_await Delay(10.0, token);
        finished = true;
    } catch (const OperationCanceledException&) {
        cancelled = true;
    }
}

// The delay would take 600 frames, so ending in the third can only come from the cancellation.
// Cancel does not resume the task from within the call; the exception is thrown when the loop next
// checks the wait.
TEST_F(Tasks, CancellingAWaitEndsItWithACancellationTheOwnerCanCatch) {
    CancellationTokenSource cts;
    bool cancelled = false, finished = false;
    Task<void> t = CatchCancel(cts.Token(), cancelled, finished);
    Frames(2);
    cts.Cancel();
    EXPECT_FALSE(cancelled) << "cancellation is observed at the wait's next check";
    Frames(1);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(t.pIsDone());
}

// The token is already cancelled when the wait begins, so the exception is thrown and caught
// during the eager start and no frame is needed.
TEST_F(Tasks, AWaitOnAnAlreadyCancelledTokenThrowsWithoutSuspending) {
    CancellationTokenSource cts;
    cts.Cancel();
    bool cancelled = false, finished = false;
    Task<void> t = CatchCancel(cts.Token(), cancelled, finished);
    EXPECT_TRUE(t.pIsDone());
    EXPECT_TRUE(cancelled);
}

// The predicate never holds, so the wait cannot succeed; a cancelled token ends it with an
// exception that leaves the coroutine.
Task<void> WaitForever(CancellationToken token) { co_await WaitUntil([] { return false; }, token); }

TEST_F(Tasks, SourcesReplaceLinkAndFollowTheirOwner) {
    CancellationTokenSource cts;
    // Taken before Replace, this token stays bound to the old source, while a later call to Token
    // returns one of the new source.
    CancellationToken old = cts.Token();
    cts.Replace();
    EXPECT_TRUE(old.pIsCancellationRequested()) << "replace cancels the old source";
    EXPECT_FALSE(cts.Token().pIsCancellationRequested());

    CancellationTokenSource parent;
    CancellationTokenSource linked = CancellationTokenSource::CreateLinked({parent.Token()});
    parent.Cancel();
    EXPECT_TRUE(linked.pIsCancellationRequested());

    // Held by pointer so that the test can end the lifetime by destroying its owner. That cancels
    // the source at once, but the waiting task only notices in the next frame, and ends as
    // cancelled because WaitForever catches nothing.
    auto owner = std::make_unique<LifetimeSource>("popup");
    CancellationTokenSource owned(owner->pLifetime());
    Task<void> t = WaitForever(owned.Token());
    owner.reset();
    EXPECT_TRUE(owned.pIsCancellationRequested());
    Frames(1);
    EXPECT_TRUE(t.pIsCanceled());
}

// Yields before throwing, so the error arises inside a frame, after the caller has forgotten or
// awaited the task.
Task<void> Throws() {
    co_await Yield();
    throw std::runtime_error("board cell without its entity");
}

// A forgotten task has no owner to ask for its result. The scheduler counts it as detached until
// it ends, and its error goes to the log instead of out of Frames.
TEST_F(Tasks, AnErrorEscapingAForgottenTaskIsLoggedWithItsMessage) {
    ScopedLogCapture capture;
    Throws().Forget();
    EXPECT_EQ(scheduler.pDetachedTasks(), 1u);
    Frames(1);
    EXPECT_EQ(scheduler.pDetachedTasks(), 0u);
    EXPECT_TRUE(capture->Contains("board cell without its entity", LogLevel::Error));
}

TEST_F(Tasks, AForgottenTaskEndedByCancellationIsNotAnError) {
    ScopedLogCapture capture;
    CancellationTokenSource cts;
    WaitForever(cts.Token()).Forget();
    cts.Cancel();
    Frames(1);
    EXPECT_EQ(scheduler.pDetachedTasks(), 0u);
    // "Unobserved" begins the message logged for an escaped error, so its absence shows that a
    // cancellation is dropped silently.
    EXPECT_FALSE(capture->Contains("Unobserved", LogLevel::Error));
}

TEST_F(Tasks, TheUnobservedErrorHandlerCanBeReplaced) {
    std::string seen;
    // The handler receives the bare exception text, without the "Unobserved task error" prefix
    // that the default one logs.
    scheduler.SetUnobservedErrorHandler([&](std::exception_ptr, const std::string& what) { seen = what; });
    Throws().Forget();
    Frames(1);
    EXPECT_EQ(seen, "board cell without its entity");
}

// The child fails a frame later, while this coroutine is suspended in the try block. Its error is
// rethrown at the co_await, so an ordinary catch handles it.
Task<void> ParentCatches(bool& caught) {
    try {
        co_await Throws();
    } catch (const std::runtime_error&) {
        caught = true;
    }
}

TEST_F(Tasks, AChildErrorReachesTheAwaitingParent) {
    bool caught = false;
    ParentCatches(caught).Forget();
    Frames(1);
    EXPECT_TRUE(caught);
}

// Counts destructions. As a local of a coroutine it dies with the coroutine frame, whether the
// body ran to its end or the frame was destroyed during a wait, which makes freed frames
// countable.
struct Probe {
    int& destroyed;
    ~Probe() { ++destroyed; }
};

// The probe is built before the wait, so a task destroyed while waiting raises destroyed but not
// resumed. The tests tell a dropped task from a finished one by these two counters.
Task<void> TouchesScene(std::shared_ptr<int> sceneState, int& resumed, int& destroyed) {
    Probe probe{destroyed};
    co_await Delay(1.0);
    ++resumed;
    ++*sceneState;  // would be a use-after-free if the scene were gone
}

TEST_F(Tasks, ATaskNeverResumesAfterItsScopeEndsAndItsFrameIsFreed) {
    int resumed = 0, destroyed = 0;
    auto scene = std::make_unique<LifetimeSource>("scene");
    {
        // Tasks started inside this block belong to the scene's lifetime. The guard only sets the
        // ambient lifetime for the block; the tasks go on waiting after it closes.
        LifetimeGuard ambient(scene->pLifetime());
        for (int i = 0; i < 3; ++i) TouchesScene(std::make_shared<int>(0), resumed, destroyed).Forget();
    }
    EXPECT_EQ(scheduler.pDetachedTasks(), 3u);
    scheduler.DropTasksOf(scene->pLifetime());
    scene.reset();
    // Checked before any frame runs: dropping must free the frames immediately. The 120 frames
    // afterwards go well past the 1 s delay, so a wait left behind would show up in resumed.
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(scheduler.pDetachedTasks(), 0u);
    EXPECT_EQ(scheduler.pPendingWaits(), 0u);
    Frames(120);
    EXPECT_EQ(resumed, 0);
}

TEST_F(Tasks, AnOwnedTaskOfAnEndedLifetimeIsNeverResumed) {
    int resumed = 0, destroyed = 0;
    auto scene = std::make_unique<LifetimeSource>("scene");
    // Declared outside the guard's block because the task must outlive it, and optional so that
    // the test can choose when to destroy it.
    std::optional<Task<void>> owned;
    {
        LifetimeGuard ambient(scene->pLifetime());
        owned.emplace(TouchesScene(std::make_shared<int>(0), resumed, destroyed));
    }
    // Ending the lifetime stops the wait for good, but the owner still holds the task object. The
    // test resets it afterwards and expects the probe to be destroyed exactly once.
    scene->End();
    Frames(120);
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(scheduler.pPendingWaits(), 0u);
    owned.reset();
    EXPECT_EQ(destroyed, 1);
}

Task<void> ProjectWork(int& resumed) {
    co_await Delay(0.5, TimeBase::Real);
    ++resumed;
}

// Here End alone must destroy the detached tasks, without a call to DropTasksOf and without a
// frame.
TEST_F(Tasks, EndingALifetimeDestroysItsForgottenTasksAtOnce) {
    int resumed = 0, destroyed = 0;
    auto scene = std::make_unique<LifetimeSource>("scene");
    {
        LifetimeGuard ambient(scene->pLifetime());
        TouchesScene(std::make_shared<int>(0), resumed, destroyed).Forget();
        TouchesScene(std::make_shared<int>(0), resumed, destroyed).Forget();
    }
    scene->End();  // no frame runs in between: the owner may destroy its objects right after this
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(scheduler.pDetachedTasks(), 0u);
}

// The task starts with no guard in place, so neither dropping the scene's tasks nor ending the
// scene may touch it. Its 0.5 s wait ends after 30 of the 60 frames.
TEST_F(Tasks, ProjectWideTasksOutliveASceneThatEnds) {
    int resumed = 0;
    ProjectWork(resumed).Forget();  // ambient lifetime: forever
    LifetimeSource scene("scene");
    scheduler.DropTasksOf(scene.pLifetime());
    scene.End();
    Frames(60);
    EXPECT_EQ(resumed, 1);
}

// The eager start registers the wait at once, hence the count of 1. The task's destructor must
// remove that entry, or the scheduler would later resume a freed frame.
TEST_F(Tasks, DestroyingAnOwnedTaskWhileItWaitsTakesItsWaitOff) {
    int resumed = 0, destroyed = 0;
    {
        Task<void> t = TouchesScene(std::make_shared<int>(0), resumed, destroyed);
        EXPECT_EQ(scheduler.pPendingWaits(), 1u);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(scheduler.pPendingWaits(), 0u);
    Frames(120);
    EXPECT_EQ(resumed, 0);
}

// Both levels would raise resumed, but only the child holds a Probe, so destroyed counts one per
// chain.
Task<void> NestedScene(std::shared_ptr<int> state, int& resumed, int& destroyed) {
    co_await TouchesScene(state, resumed, destroyed);
    ++resumed;
}

TEST_F(Tasks, ASchedulerDestroyedWithPendingTasksFreesThemAll) {
    int resumed = 0, destroyed = 0;
    {
        FrameTime t2;
        Scheduler s2(t2);
        // Makes s2 the scheduler that new tasks register with. Locals are destroyed in reverse
        // order, so this scope ends first, then s2 with its ten pending chains, and last the clock
        // s2 was built on.
        ScopedScheduler use(s2);
        for (int i = 0; i < 10; ++i) NestedScene(std::make_shared<int>(0), resumed, destroyed).Forget();
        EXPECT_EQ(s2.pDetachedTasks(), 10u);
    }
    EXPECT_EQ(destroyed, 10);
    EXPECT_EQ(resumed, 0);
}

Task<void> Tagged(std::vector<int>& order, int tag, int frames) {
    co_await DelayFrames(frames);
    order.push_back(tag);
}

// All three tasks are already running when WhenAll gets them. Their delays of 3, 1 and 2 frames
// make the tags arrive as 2, 3, 1, and the closing 0 shows that the parent resumed after the last
// of them.
Task<void> AllThenMark(std::vector<int>& order) {
    std::vector<Task<void>> all;
    all.push_back(Tagged(order, 1, 3));
    all.push_back(Tagged(order, 2, 1));
    all.push_back(Tagged(order, 3, 2));
    co_await WhenAll(std::move(all));
    order.push_back(0);
}

TEST_F(Tasks, WhenAllWaitsForEveryTask) {
    std::vector<int> order;
    Task<void> t = AllThenMark(order);
    Frames(2);
    EXPECT_FALSE(t.pIsDone());
    Frames(1);
    EXPECT_TRUE(t.pIsDone());
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1, 0}));
}

Task<void> FailAfter(int frames) {
    co_await DelayFrames(frames);
    throw std::runtime_error("failed at " + std::to_string(frames));
}

// The failures come in frames 1 and 2, the slow task ends in frame 3. An error must not cut the
// others short, so tag 5 still arrives, and the exception surfaces only when the result is read.
TEST_F(Tasks, WhenAllRethrowsTheFirstErrorAfterAllFinish) {
    std::vector<int> order;
    Task<void> t = WhenAll(FailAfter(1), Tagged(order, 5, 3), FailAfter(2));
    Frames(2);
    EXPECT_FALSE(t.pIsDone()) << "still waiting for the slow task";
    Frames(1);
    ASSERT_TRUE(t.pIsDone());
    EXPECT_EQ(order, (std::vector<int>{5}));
    EXPECT_THROW(t.Result(), std::runtime_error);
}

// Doubling the value (21 becomes 42) shows that the body went on after the await and did not just
// pass the source's result through.
Task<int> AwaitSource(TaskCompletionSource<int>& source) {
    int v = co_await source.GetTask();
    co_return v * 2;
}

TEST_F(Tasks, ACompletionSourceFinishesItsTaskAtTheNextUpdate) {
    TaskCompletionSource<int> source;
    Task<int> t = AwaitSource(source);
    Frames(3);
    EXPECT_FALSE(t.pIsDone());
    EXPECT_TRUE(source.TrySetResult(21));
    // A source can be completed once: the second attempt reports false and the first value stands,
    // as the 42 below confirms.
    EXPECT_FALSE(source.TrySetResult(1));
    Frames(1);
    ASSERT_TRUE(t.pIsDone());
    EXPECT_EQ(t.Result(), 42);
}

Task<void> WaitOn(bool& flag, int& count) {
    co_await WaitUntil([&flag] { return flag; });
    ++count;
}

// Moves the predicate into the wait. Whatever it captures by reference must stay valid until the
// wait has ended.
Task<void> WaitFor(std::function<bool()> pred) { co_await WaitUntil(std::move(pred)); }

TEST_F(Tasks, APredicateMayDestroyAnotherWaitingTask) {
    int count = 0;
    bool flag = false;
    auto victim = std::make_unique<Task<void>>(WaitOn(flag, count));
    bool killed = false;
    // Captures by reference, so the copies made for each wait share the same killed flag and
    // victim. The flag limits it to one kill until the test clears it.
    auto killer = [&] {
        if (!killed) {
            killed = true;
            victim.reset();
        }
        return true;
    };
    // The killer is checked after the victim in the same pass, and kills it; the next
    // pass must not touch the victim's freed wait.
    Task<void> k = WaitFor(killer);
    EXPECT_TRUE(k.pIsDone()) << "its predicate held at once";
    // Arms the killer again for a second victim. Starting k3 tests the killer at once, which
    // destroys that victim before a frame runs; k2 then finds killed set at its next check. The
    // count stays 0 because no victim ever resumes.
    killed = false;
    victim = std::make_unique<Task<void>>(WaitOn(flag, count));
    Task<void> k2 = WaitFor([&] { return killed; });
    Task<void> k3 = WaitFor(killer);
    Frames(2);
    EXPECT_TRUE(k2.pIsDone());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(scheduler.pPendingWaits(), 0u);
}

TEST_F(Tasks, TenThousandPendingTasksResumeInRegistrationOrder) {
    std::vector<int> order;
    std::vector<Task<void>> tasks;
    // Every task waits for the same frame, so only the order of registration can decide who
    // resumes first.
    for (int i = 0; i < 10000; ++i) tasks.push_back(Tagged(order, i, 1));
    Frames(1);
    ASSERT_EQ(order.size(), 10000u);
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(order[static_cast<size_t>(i)], i);
}

// ---- re-entrancy: what a task and a predicate may do to themselves ----

Task<void> CloseOwnScope(LifetimeSource& scope, std::vector<std::string>& log, int& destroyed) {
    Probe probe{destroyed};
    co_await Yield();
    // The task ends the lifetime it belongs to while its own body is running. Its frame may only
    // be destroyed once the step is over, here at the next co_await.
    scope.End();
    std::string step = "rest of the step";  // runs in the task's own frame, which must still exist
    log.push_back(step);
    co_await Yield();
    log.push_back("resumed");
}

// Has no second wait, so the step ends by returning and the frame must be freed there, exactly
// once.
Task<void> CloseOwnScopeAndReturn(LifetimeSource& scope, std::vector<std::string>& log, int& destroyed) {
    Probe probe{destroyed};
    co_await Yield();
    scope.End();
    std::string step = "rest of the step";
    log.push_back(step);
}

// The lifetime is ended by the awaited child, so the whole chain has to go: "parent resumed" must
// never reach the log.
Task<void> AwaitCloseOwnScope(LifetimeSource& scope, std::vector<std::string>& log, int& destroyed) {
    co_await CloseOwnScope(scope, log, destroyed);
    log.push_back("parent resumed");
}

TEST_F(Tasks, AForgottenTaskThatEndsItsOwnLifetimeFinishesItsStepAndNeverResumes) {
    using Starter = Task<void> (*)(LifetimeSource&, std::vector<std::string>&, int&);
    const std::vector<std::pair<const char*, Starter>> cases = {
        {"the root ends it", &CloseOwnScope},
        {"a child it awaits ends it", &AwaitCloseOwnScope},
        {"it ends it and returns", &CloseOwnScopeAndReturn},
    };
    for (const auto& [name, start] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::string> log;
        int destroyed = 0;
        LifetimeSource popup("popup");
        {
            LifetimeGuard ambient(popup.pLifetime());
            start(popup, log, destroyed).Forget();
        }
        Frames(1);
        EXPECT_EQ(log, (std::vector<std::string>{"rest of the step"}));
        EXPECT_EQ(destroyed, 1) << "destroyed at the wait that ends its step, or as it returns";
        EXPECT_EQ(scheduler.pDetachedTasks(), 0u);
        EXPECT_EQ(scheduler.pPendingWaits(), 0u);
        // Further frames would expose a wait that had survived the end of the lifetime, as a
        // second log entry.
        Frames(3);
        EXPECT_EQ(log.size(), 1u);
    }
}

Task<void> YieldOnce(int& resumed) {
    co_await Yield();
    ++resumed;
}

TEST_F(Tasks, APredicateMayStartWaitingTasks) {
    // Starting tasks from a predicate grows the scheduler's slot table while that
    // predicate's own wait is being checked (ASan: the check must not hold on to it).
    int resumed = 0;
    std::vector<Task<void>> started;
    int checks = 0;
    // Its first check comes as the wait starts, the second in frame 1, where it spawns 200 tasks,
    // and the third in frame 2, where it holds. Tasks spawned during the pass of frame 1 resume in
    // frame 2.
    auto spawner = [&] {
        if (++checks == 2)
            for (int i = 0; i < 200; ++i) started.push_back(YieldOnce(resumed));
        return checks >= 3;
    };
    Task<void> t = WaitFor(spawner);
    Frames(1);
    EXPECT_EQ(started.size(), 200u);
    EXPECT_EQ(resumed, 0) << "tasks started during a pass wait for the next one";
    Frames(1);
    EXPECT_EQ(resumed, 200);
    EXPECT_TRUE(t.pIsDone());
}

// False when first tested, then throws.
std::function<bool()> ThrowsOnItsSecondCheck() {
    // The count is shared because std::function may be copied on its way into the wait, and the
    // copies must go on counting together.
    auto checks = std::make_shared<int>(0);
    return [checks]() -> bool {
        if (++*checks > 1) throw std::runtime_error("popup view missing");
        return false;
    };
}

TEST_F(Tasks, AThrowingPredicateEndsOnlyItsOwnTaskWithItsError) {
    ScopedLogCapture capture;
    std::vector<int> order;
    // The two ordinary tasks are registered around the throwing ones, so they show that waits both
    // before and after the error are still served. Each throwing predicate fails in frame 1: the
    // forgotten task's error is logged, the owned one's is kept for Result.
    Task<void> before = Tagged(order, 1, 2);
    WaitFor(ThrowsOnItsSecondCheck()).Forget();
    Task<void> owned = WaitFor(ThrowsOnItsSecondCheck());
    Task<void> after = Tagged(order, 2, 2);
    EXPECT_NO_THROW(Frames(1));
    EXPECT_EQ(scheduler.pDetachedTasks(), 0u);
    EXPECT_TRUE(capture->Contains("Unobserved task error: popup view missing", LogLevel::Error));
    ASSERT_TRUE(owned.pIsDone());
    EXPECT_THROW(owned.Result(), std::runtime_error);
    EXPECT_NO_THROW(Frames(1));
    EXPECT_EQ(order, (std::vector<int>{1, 2})) << "the other waits of that pass still ran";
}

TEST_F(Tasks, ALinkedSourceLetsGoOfItsParentsWhenDisposedOrDestroyed) {
    CancellationTokenSource parent;
    // Tokens declared out here outlast their sources, so they can still be asked about
    // cancellation after a source is gone.
    CancellationToken disposedToken, destroyedToken, liveToken;
    CancellationTokenSource disposed = CancellationTokenSource::CreateLinked({parent.Token()});
    disposedToken = disposed.Token();
    disposed.Dispose();
    {
        CancellationTokenSource gone = CancellationTokenSource::CreateLinked({parent.Token()});
        destroyedToken = gone.Token();
    }
    CancellationTokenSource live = CancellationTokenSource::CreateLinked({parent.Token()});
    // The link must follow the move: cancelling the parent has to reach the new object, not the
    // one moved from.
    CancellationTokenSource moved = std::move(live);
    liveToken = moved.Token();
    parent.Cancel();
    EXPECT_FALSE(disposedToken.pIsCancellationRequested()) << "a disposed source is no longer linked";
    EXPECT_FALSE(destroyedToken.pIsCancellationRequested()) << "a destroyed source is no longer linked";
    EXPECT_TRUE(liveToken.pIsCancellationRequested()) << "a moved source keeps its link";
}

}  // namespace
}  // namespace Tolva::Platform
