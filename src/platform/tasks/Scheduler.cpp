#include "platform/tasks/Scheduler.h"

#include "platform/log/Log.h"
#include "platform/tasks/Task.h"

namespace Tolva::Platform {
namespace {
thread_local Scheduler* t_current = nullptr;
constexpr double TIME_EPSILON = 1e-9;
}  // namespace

namespace Detail {
TaskPromiseBase::TaskPromiseBase() : scheduler(Scheduler::Current()), lifetime(Lifetime::Current()) {}
}  // namespace Detail

Scheduler::Scheduler(const FrameTime& time) : _time(time) {
    _errorHandler = [](std::exception_ptr, const std::string& what) {
        Log::Error("Unobserved task error: " + what);
    };
}

Scheduler::~Scheduler() {
    // Destroy what is still pending so nothing leaks; each destroyed chain takes its
    // own waits off through the awaiters' destructors.
    ScopedScheduler current(*this);
    while (_detachedHead) {
        Detail::TaskPromiseBase* root = _detachedHead;
        RemoveDetached(root);
        root->self.destroy();
    }
    for (Slot& slot : _slots) {
        if (slot.awaiter) slot.awaiter->_registered = false;  // owned tasks outlive us: forget them
    }
    for (auto& [lifetime, handle] : _watched) lifetime.RemoveOnEnd(handle);
}

void Scheduler::Watch(const Lifetime& lifetime) {
    if (lifetime.pIsForever() || !lifetime.pIsAlive()) return;
    for (auto& w : _watched)
        if (w.first == lifetime) return;
    uint64_t id = lifetime.pId();
    uint64_t handle = lifetime.OnEnd([this, id] {
        for (size_t i = 0; i < _watched.size(); ++i) {
            if (_watched[i].first.pId() == id) {
                Lifetime ended = _watched[i].first;
                _watched.erase(_watched.begin() + static_cast<long>(i));
                DropTasksOf(ended);
                return;
            }
        }
    });
    _watched.emplace_back(lifetime, handle);
}

Scheduler* Scheduler::Current() { return t_current; }

ScopedScheduler::ScopedScheduler(Scheduler& scheduler) : _previous(t_current) { t_current = &scheduler; }
ScopedScheduler::~ScopedScheduler() { t_current = _previous; }

void Scheduler::SetUnobservedErrorHandler(ErrorHandler handler) { _errorHandler = std::move(handler); }

void Scheduler::ReportUnobserved(std::exception_ptr error) {
    if (!error) return;
    std::string what;
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        Log::Trace("A forgotten task ended by cancellation.");
        return;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown error";
    }
    if (_errorHandler) _errorHandler(error, what);
}

void Scheduler::Register(WaitAwaiter& w) {
    uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(_slots.size());
        _slots.push_back({});
    }
    Slot& s = _slots[slot];
    s.awaiter = &w;
    ++s.generation;
    w._slot = slot;
    w._generation = s.generation;
    w._registered = true;
    int point = static_cast<int>(w._spec.point);
    w._startPass = _passes[point];
    if (w._spec.kind == WaitSpec::Kind::Time) w._targetTime = _time.Now(w._spec.base) + w._spec.seconds;
    _queues[point].push_back({slot, s.generation});
    ++_liveWaits;
}

void Scheduler::Unregister(WaitAwaiter& w) {
    if (!w._registered) return;
    w._registered = false;
    Slot& s = _slots[w._slot];
    if (s.awaiter == &w && s.generation == w._generation) {
        s.awaiter = nullptr;
        ++s.generation;
        _freeSlots.push_back(w._slot);
        --_liveWaits;
    }
}

bool Scheduler::IsReady(const WaitAwaiter& w) const {
    int point = static_cast<int>(w._spec.point);
    switch (w._spec.kind) {
        case WaitSpec::Kind::Passes: return _passes[point] - w._startPass >= w._spec.passes;
        case WaitSpec::Kind::Time:
            return _passes[point] > w._startPass && _time.Now(w._spec.base) + TIME_EPSILON >= w._targetTime;
        case WaitSpec::Kind::Predicate: return w._spec.predicate();
    }
    return false;
}

void Scheduler::RunPoint(FramePoint point) {
    ScopedScheduler current(*this);
    int index = static_cast<int>(point);
    ++_passes[index];
    // Walk a snapshot: waits registered while we resume others land in the live queue
    // and are first looked at next pass.
    std::vector<Entry> pass = std::move(_queues[index]);
    _queues[index] = std::move(_scratch);
    _queues[index].clear();
    // A predicate or a resumed task may register waits, which can move _slots: look the
    // slot up again after running any of their code, never keep a reference across it.
    auto stillThere = [this](const Entry& e) {
        const Slot& s = _slots[e.slot];
        return s.awaiter && s.generation == e.generation;
    };
    for (size_t i = 0; i < pass.size(); ++i) {
        Entry e = pass[i];
        if (!stillThere(e)) continue;  // already gone
        WaitAwaiter& w = *_slots[e.slot].awaiter;
        Detail::TaskPromiseBase* root = w._promise->Root();
        if (!root->lifetime.pIsAlive()) {
            if (root->detached) {
                DropRoot(root);  // unwinds the chain; its awaiters unregister themselves
            } else {
                Unregister(w);  // its owner will destroy it; it must never run again
            }
            continue;
        }
        bool cancelled = w._spec.token.pIsCancellationRequested();
        bool ready = cancelled;
        std::exception_ptr error;
        if (!ready) {
            if (w._spec.kind == WaitSpec::Kind::Predicate) {
                LifetimeGuard ambient(root->lifetime);  // the predicate is the task's own code
                try {
                    ready = IsReady(w);
                } catch (...) {
                    error = std::current_exception();  // ends this task with it, and nothing else
                    ready = true;
                }
            } else {
                ready = IsReady(w);
            }
        }
        // The predicate may have destroyed this very wait (it is user code); check again.
        if (!stillThere(e)) continue;
        if (!ready) {
            _queues[index].push_back(e);
            continue;
        }
        w._cancelled = cancelled;
        w._error = error;
        Unregister(w);
        LifetimeGuard ambient(root->lifetime);
        _running.push_back({root});
        w._handle.resume();
        Running step = _running.back();
        _running.pop_back();
        if (step.root && step.dropped) DropRoot(step.root);
    }
    pass.clear();
    _scratch = std::move(pass);  // reuse the buffer next pass: no allocation per frame
}

bool Scheduler::DropRoot(Detail::TaskPromiseBase* root) {
    for (Running& r : _running) {
        if (r.root == root) {
            r.dropped = true;  // its step is on the stack: destroyed when the step ends
            return false;
        }
    }
    RemoveDetached(root);
    root->self.destroy();
    return true;
}

void Scheduler::DropTasksOf(const Lifetime& owner) {
    ScopedScheduler current(*this);
    bool found = true;
    while (found) {
        found = false;
        for (Detail::TaskPromiseBase* p = _detachedHead; p; p = p->nextDetached) {
            if (p->lifetime != owner && p->lifetime.pIsAlive()) continue;
            if (!DropRoot(p)) continue;  // running: still listed until its step ends
            found = true;
            break;  // destruction may have changed the list: start over
        }
    }
}

void Scheduler::AddDetached(Detail::TaskPromiseBase* root) {
    Watch(root->lifetime);
    root->prevDetached = nullptr;
    root->nextDetached = _detachedHead;
    if (_detachedHead) _detachedHead->prevDetached = root;
    _detachedHead = root;
    ++_detachedCount;
}

void Scheduler::RemoveDetached(Detail::TaskPromiseBase* root) {
    if (root->prevDetached) root->prevDetached->nextDetached = root->nextDetached;
    else if (_detachedHead == root) _detachedHead = root->nextDetached;
    else return;  // not in the list
    if (root->nextDetached) root->nextDetached->prevDetached = root->prevDetached;
    root->prevDetached = root->nextDetached = nullptr;
    root->detached = false;
    --_detachedCount;
    for (Running& r : _running)
        if (r.root == root) r.root = nullptr;  // finished (or destroyed) during its own step
}

Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr first;
    for (auto& t : tasks) {
        try {
            co_await t;
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace Tolva::Platform
