#pragma once
// The main-thread scheduler behind Task<T>.
//
// A suspended task waits in exactly one place: a wait registered here (a frame
// yield, a delay, a predicate) at a frame point, or inside a child task it
// awaits. Each frame the loop calls RunPoint(point) at that point; every wait
// registered before the pass began is checked once, in registration order, and
// resumed when it is ready or its token is cancelled. A wait registered during
// a pass is first checked at the next pass of its point.
//
// Ownership: a task's root remembers the ambient Lifetime when it was created.
// When that lifetime has ended, the task is never resumed again: a detached
// (forgotten) root is destroyed, which unwinds its whole chain of awaited
// children; an owned task is simply left suspended for its owner to destroy. A
// root whose lifetime ends while it runs (it ended it itself) is destroyed when
// its step ends, never under its own feet.
//
// Predicates are user code: they may start and destroy tasks, and one that throws
// ends only its own task, with that error.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <vector>

#include "platform/core/Lifetime.h"
#include "platform/tasks/Cancellation.h"
#include "platform/time/FrameTime.h"

namespace Tolva::Platform {

enum class FramePoint : uint8_t {
    Update = 0,       // the update phase, before the services' ticks
    LateUpdate = 1,   // after the frame's updates and late ticks
    FixedUpdate = 2,  // each fixed (physics) step
};
inline constexpr int FRAME_POINT_COUNT = 3;

class Scheduler;
class WaitAwaiter;

namespace Detail {

struct TaskPromiseBase {
    std::coroutine_handle<> continuation;  // the parent awaiting this task, if any
    TaskPromiseBase* parent = nullptr;
    std::exception_ptr exception;
    bool exceptionObserved = false;
    bool detached = false;
    Scheduler* scheduler = nullptr;
    Lifetime lifetime;
    std::coroutine_handle<> self;
    TaskPromiseBase* prevDetached = nullptr;  // intrusive list of detached roots
    TaskPromiseBase* nextDetached = nullptr;

    TaskPromiseBase();
    TaskPromiseBase* Root() {
        TaskPromiseBase* p = this;
        while (p->parent) p = p->parent;
        return p;
    }
};

}  // namespace Detail

class Scheduler {
public:
    using ErrorHandler = std::function<void(std::exception_ptr, const std::string& what)>;

    explicit Scheduler(const FrameTime& time);
    ~Scheduler();  // destroys every task still pending
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler of the running main loop (or of a test's ScopedScheduler).
    static Scheduler* Current();

    // Checks every wait of this point once; called by the frame loop.
    void RunPoint(FramePoint point);
    // Destroys every detached task whose lifetime is `owner` or has ended. Runs by itself the
    // moment a lifetime with detached tasks ends, before its owner destroys anything else.
    void DropTasksOf(const Lifetime& owner);

    // Number of waits currently registered.
    size_t pPendingWaits() const { return _liveWaits; }
    // Number of detached (forgotten) tasks still running.
    size_t pDetachedTasks() const { return _detachedCount; }
    uint64_t pPassCount(FramePoint point) const { return _passes[static_cast<int>(point)]; }
    const FrameTime& pTime() const { return _time; }

    // An error that escapes a forgotten task (or a task destroyed without anyone reading
    // its error) goes here. The default writes it to the log.
    void SetUnobservedErrorHandler(ErrorHandler handler);
    void ReportUnobserved(std::exception_ptr error);

    // ---- used by awaiters and promises ----
    struct WaitSpec;
    void Register(WaitAwaiter& awaiter);
    void Unregister(WaitAwaiter& awaiter);
    void AddDetached(Detail::TaskPromiseBase* root);
    void RemoveDetached(Detail::TaskPromiseBase* root);

private:
    struct Slot {
        WaitAwaiter* awaiter = nullptr;
        uint32_t generation = 0;
    };
    struct Entry {
        uint32_t slot;
        uint32_t generation;
    };
    // A root the scheduler is resuming right now. If its lifetime ends during the step
    // (the task closes its own scope), it is destroyed once the step is over, not under
    // its own feet; `root` turns null if the task finishes during the step.
    struct Running {
        Detail::TaskPromiseBase* root;
        bool dropped = false;
    };
    bool IsReady(const WaitAwaiter& w) const;
    // Destroys a detached root now (true), or marks it to be destroyed when its running step ends.
    bool DropRoot(Detail::TaskPromiseBase* root);

    const FrameTime& _time;
    std::vector<Slot> _slots;
    std::vector<uint32_t> _freeSlots;
    std::vector<Entry> _queues[FRAME_POINT_COUNT];
    std::vector<Entry> _scratch;
    std::vector<Running> _running;  // a stack: a step may start tasks, never resume another root
    uint64_t _passes[FRAME_POINT_COUNT] = {};
    size_t _liveWaits = 0;
    Detail::TaskPromiseBase* _detachedHead = nullptr;
    size_t _detachedCount = 0;
    ErrorHandler _errorHandler;
    // Lifetimes with detached tasks that we asked to be told about when they end.
    std::vector<std::pair<Lifetime, uint64_t>> _watched;
    void Watch(const Lifetime& lifetime);
    friend class ScopedScheduler;
};

// Makes a scheduler current on this thread for the enclosing block (the app's run, a test).
class ScopedScheduler {
public:
    explicit ScopedScheduler(Scheduler& scheduler);
    ~ScopedScheduler();
    ScopedScheduler(const ScopedScheduler&) = delete;
    ScopedScheduler& operator=(const ScopedScheduler&) = delete;

private:
    Scheduler* _previous;
};

// What a wait waits for. Built by Yield(), DelayFrames(), Delay(), WaitUntil().
struct Scheduler::WaitSpec {
    enum class Kind : uint8_t { Passes, Time, Predicate } kind = Kind::Passes;
    FramePoint point = FramePoint::Update;
    uint64_t passes = 1;  // Passes: how many passes of `point` to wait
    double seconds = 0;   // Time: how long, on `base`
    TimeBase base = TimeBase::Scaled;
    std::function<bool()> predicate;  // Predicate: resume once it returns true
    CancellationToken token;
};

// The leaf awaiter of every wait. Lives in the suspended coroutine's frame; if the
// frame is destroyed while waiting, the destructor takes the wait off the scheduler.
class WaitAwaiter {
public:
    explicit WaitAwaiter(Scheduler::WaitSpec what) : _spec(std::move(what)) {}
    WaitAwaiter(const WaitAwaiter&) = delete;
    WaitAwaiter& operator=(const WaitAwaiter&) = delete;
    WaitAwaiter(WaitAwaiter&& o) noexcept : _spec(std::move(o._spec)) {}
    ~WaitAwaiter() {
        if (_registered) _scheduler->Unregister(*this);
    }

    bool await_ready() {
        if (_spec.token.pIsCancellationRequested()) {
            _cancelled = true;
            return true;
        }
        switch (_spec.kind) {
            case Scheduler::WaitSpec::Kind::Passes: return _spec.passes == 0;
            case Scheduler::WaitSpec::Kind::Predicate: return _spec.predicate();  // tested at once
            case Scheduler::WaitSpec::Kind::Time: return false;  // a delay always lasts to a later pass
        }
        return false;
    }

    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) {
        static_assert(std::is_base_of_v<Detail::TaskPromiseBase, Promise>,
                      "waits can only be awaited inside a Task coroutine");
        Detail::TaskPromiseBase& promise = handle.promise();
        _promise = &promise;
        _handle = handle;
        _scheduler = promise.scheduler ? promise.scheduler : Scheduler::Current();
        if (!_scheduler) throw std::logic_error("A task waited with no scheduler running");
        _scheduler->Register(*this);
    }

    void await_resume() const {
        if (_error) std::rethrow_exception(_error);
        if (_cancelled) throw OperationCanceledException();
    }

private:
    friend class Scheduler;
    Scheduler::WaitSpec _spec;
    Scheduler* _scheduler = nullptr;
    Detail::TaskPromiseBase* _promise = nullptr;
    std::coroutine_handle<> _handle;
    uint32_t _slot = 0;
    uint32_t _generation = 0;
    uint64_t _startPass = 0;
    double _targetTime = 0;
    bool _registered = false;
    bool _cancelled = false;
    std::exception_ptr _error;  // the predicate threw: the task resumes with that error
};

}  // namespace Tolva::Platform
