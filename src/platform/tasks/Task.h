#pragma once
// Task<T>: the game's asynchronous operations, as C++20 coroutines.
//
// Rules (docs/architecture.md has the reasons):
//  * A task starts eagerly: calling a coroutine runs it in the caller until its
//    first wait. A state may therefore change state from inside its EnterState.
//  * A task resumes only on the main thread, at the frame point of its wait.
//  * Start work and let it run with `Forget()`; an error escaping a forgotten task
//    goes to the scheduler's unobserved-error handler (the log). A cancelled
//    forgotten task ends quietly.
//  * Destroying a Task that has not finished destroys its coroutine (and every
//    child it awaits): that is cancellation without resumption.
//  * A task never resumes once the Lifetime that was ambient when its root began
//    has ended. A task may end that lifetime itself: it runs on to its next wait
//    (or its return) and is destroyed there; only its own locals are safe meanwhile.
//  * A WaitUntil predicate that throws ends its task with that error.
//  * g++ 12: never put co_await inside `?:` or in a full-expression with an inline
//    lambda that captures by value or init-capture; never inside a braced initializer.
#include <coroutine>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "platform/tasks/Scheduler.h"

namespace Tolva::Platform {

template <class T = void>
class Task;

namespace Detail {

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept {
        TaskPromiseBase& p = handle.promise();
        if (p.continuation) return p.continuation;  // resume the parent that awaits us
        if (p.detached) {
            Scheduler* scheduler = p.scheduler;
            std::exception_ptr error = p.exception;
            if (scheduler) scheduler->RemoveDetached(&p);
            handle.destroy();
            if (error && scheduler) scheduler->ReportUnobserved(error);
        }
        return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

template <class T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    Task<T> get_return_object();
    std::suspend_never initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    void unhandled_exception() { exception = std::current_exception(); }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    Task<void> get_return_object();
    std::suspend_never initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
};

}  // namespace Detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = Detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : _handle(h) {}
    Task(Task&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Release();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Release(); }

    bool pIsValid() const { return static_cast<bool>(_handle); }
    bool pIsDone() const { return !_handle || _handle.done(); }
    bool pIsFaulted() const { return _handle && _handle.done() && _handle.promise().exception; }
    bool pIsCanceled() const {
        if (!pIsFaulted()) return false;
        try {
            std::rethrow_exception(_handle.promise().exception);
        } catch (const OperationCanceledException&) {
            return true;
        } catch (...) {
            return false;
        }
    }

    // Lets the task run on by itself. Its error, if any, goes to the unobserved-error handler.
    void Forget() {
        if (!_handle) return;
        Handle h = std::exchange(_handle, {});
        auto& p = h.promise();
        if (h.done()) {
            std::exception_ptr error = p.exceptionObserved ? nullptr : p.exception;
            Scheduler* scheduler = p.scheduler ? p.scheduler : Scheduler::Current();
            h.destroy();
            if (error) Report(scheduler, error);
            return;
        }
        p.detached = true;
        Scheduler* scheduler = p.scheduler ? p.scheduler : Scheduler::Current();
        p.scheduler = scheduler;
        if (scheduler) scheduler->AddDetached(&p);
    }

    // The result of a finished task (rethrows its error). For tests and synchronous callers.
    decltype(auto) Result() {
        if (!_handle || !_handle.done()) throw std::logic_error("Task.Result read before the task finished");
        auto& p = _handle.promise();
        p.exceptionObserved = true;
        if (p.exception) std::rethrow_exception(p.exception);
        if constexpr (!std::is_void_v<T>) return std::move(*p.value);
    }

    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class Promise>
        void await_suspend(std::coroutine_handle<Promise> parent) noexcept {
            auto& p = child.promise();
            p.continuation = parent;
            p.parent = &parent.promise();
        }
        T await_resume() {
            if (!child) throw std::logic_error("awaited an empty Task");
            auto& p = child.promise();
            p.continuation = {};
            p.parent = nullptr;
            p.exceptionObserved = true;
            if (p.exception) std::rethrow_exception(p.exception);
            if constexpr (!std::is_void_v<T>) return std::move(*p.value);
        }
    };
    Awaiter operator co_await() & noexcept { return Awaiter{_handle}; }
    Awaiter operator co_await() && noexcept { return Awaiter{_handle}; }

private:
    static void Report(Scheduler* scheduler, std::exception_ptr error) {
        if (scheduler) scheduler->ReportUnobserved(error);
    }
    void Release() {
        if (!_handle) return;
        Handle h = std::exchange(_handle, {});
        auto& p = h.promise();
        std::exception_ptr error = (h.done() && !p.exceptionObserved) ? p.exception : nullptr;
        Scheduler* scheduler = p.scheduler ? p.scheduler : Scheduler::Current();
        h.destroy();
        if (error) Report(scheduler, error);
    }

    Handle _handle;
};

namespace Detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() {
    auto h = std::coroutine_handle<TaskPromise<T>>::from_promise(*this);
    self = h;
    return Task<T>(h);
}
inline Task<void> TaskPromise<void>::get_return_object() {
    auto h = std::coroutine_handle<TaskPromise<void>>::from_promise(*this);
    self = h;
    return Task<void>(h);
}
}  // namespace Detail

// ---- waits -------------------------------------------------------------------------

// Resumes at the next pass of `point` (the next frame's update by default).
inline WaitAwaiter Yield(FramePoint point = FramePoint::Update, CancellationToken token = {}) {
    Scheduler::WaitSpec s;
    s.kind = Scheduler::WaitSpec::Kind::Passes;
    s.point = point;
    s.passes = 1;
    s.token = std::move(token);
    return WaitAwaiter(std::move(s));
}
inline WaitAwaiter Yield(CancellationToken token) { return Yield(FramePoint::Update, std::move(token)); }
inline WaitAwaiter NextFrame(CancellationToken token = {}) { return Yield(FramePoint::Update, std::move(token)); }

// Resumes after `frames` passes of `point`; 0 frames does not suspend.
inline WaitAwaiter DelayFrames(int frames, CancellationToken token = {}, FramePoint point = FramePoint::Update) {
    Scheduler::WaitSpec s;
    s.kind = Scheduler::WaitSpec::Kind::Passes;
    s.point = point;
    s.passes = frames > 0 ? static_cast<uint64_t>(frames) : 0;
    s.token = std::move(token);
    return WaitAwaiter(std::move(s));
}

// Resumes at the first pass of `point` at which `seconds` have passed on `base`.
// A delay always lasts at least until the next pass, even when seconds <= 0.
inline WaitAwaiter Delay(double seconds, TimeBase base = TimeBase::Scaled, CancellationToken token = {},
                         FramePoint point = FramePoint::Update) {
    Scheduler::WaitSpec s;
    s.kind = Scheduler::WaitSpec::Kind::Time;
    s.point = point;
    s.seconds = seconds;
    s.base = base;
    s.token = std::move(token);
    return WaitAwaiter(std::move(s));
}
inline WaitAwaiter Delay(double seconds, CancellationToken token) {
    return Delay(seconds, TimeBase::Scaled, std::move(token));
}

// Resumes once predicate() is true. The predicate is tested at once (no suspension
// when it already holds), then once at every pass of `point`.
inline WaitAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token = {},
                             FramePoint point = FramePoint::Update) {
    Scheduler::WaitSpec s;
    s.kind = Scheduler::WaitSpec::Kind::Predicate;
    s.point = point;
    s.predicate = std::move(predicate);
    s.token = std::move(token);
    return WaitAwaiter(std::move(s));
}
inline WaitAwaiter WaitWhile(std::function<bool()> predicate, CancellationToken token = {},
                             FramePoint point = FramePoint::Update) {
    auto negated = [p = std::move(predicate)] { return !p(); };
    return WaitUntil(std::move(negated), std::move(token), point);
}

// Waits for every task; if any failed, rethrows the first error after all have finished.
Task<void> WhenAll(std::vector<Task<void>> tasks);

template <class... Tasks>
Task<void> WhenAll(Task<void> first, Tasks... rest) {
    std::vector<Task<void>> all;
    all.reserve(1 + sizeof...(Tasks));
    all.push_back(std::move(first));
    (all.push_back(std::move(rest)), ...);
    return WhenAll(std::move(all));
}

// A task completed by hand, e.g. from a signal handler or a callback.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : _state(std::make_shared<State>()) {}

    bool TrySetResult()
        requires std::is_void_v<T>
    {
        if (_state->done) return false;
        _state->done = true;
        return true;
    }
    template <class U>
    bool TrySetResult(U&& v)
        requires(!std::is_void_v<T>)
    {
        if (_state->done) return false;
        _state->value.emplace(std::forward<U>(v));
        _state->done = true;
        return true;
    }
    bool TrySetException(std::exception_ptr e) {
        if (_state->done) return false;
        _state->error = std::move(e);
        _state->done = true;
        return true;
    }
    bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledException())); }
    bool pIsDone() const { return _state->done; }

    // Finishes at the first pass of the update point after the source is set (at once if it already is).
    Task<T> GetTask(CancellationToken token = {}) const { return Await(_state, std::move(token)); }

private:
    struct State {
        bool done = false;
        std::conditional_t<std::is_void_v<T>, char, std::optional<std::conditional_t<std::is_void_v<T>, char, T>>> value{};
        std::exception_ptr error;
    };
    static Task<T> Await(std::shared_ptr<State> state, CancellationToken token) {
        std::function<bool()> isDone = [state] { return state->done; };
        co_await WaitUntil(std::move(isDone), std::move(token));
        if (state->error) std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) co_return std::move(*state->value);
    }
    std::shared_ptr<State> _state;
};

}  // namespace Tolva::Platform
