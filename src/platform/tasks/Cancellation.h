#pragma once
// Cancellation: a source that an owner keeps per running task, and tokens the
// task's waits watch. A wait whose token is cancelled ends its task with an
// OperationCanceledException at the wait's next check (its next frame point),
// which the task may catch to clean up.
//
// Owners follow one pattern: keep a CancellationTokenSource per task, Replace()
// it (cancel + dispose the old one, start a fresh one) when the task starts
// again, and cancel it when their state or scene ends. A source may be linked
// to a Lifetime: it is cancelled when that lifetime ends.
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Lifetime.h"

namespace Tolva::Platform {

class OperationCanceledException : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was canceled."; }
};

namespace Detail {
struct CancellationState {
    bool cancelled = false;
    std::vector<std::shared_ptr<CancellationState>> children;  // linked sources cancelled with this one
    void Cancel() {
        if (cancelled) return;
        cancelled = true;
        auto kids = std::move(children);
        children.clear();
        for (auto& k : kids) k->Cancel();
    }
};
}  // namespace Detail

class CancellationToken {
public:
    CancellationToken() = default;  // the token that is never cancelled
    static CancellationToken None() { return {}; }

    bool pIsCancellationRequested() const { return _state && _state->cancelled; }
    bool pCanBeCancelled() const { return static_cast<bool>(_state); }
    void ThrowIfCancellationRequested() const {
        if (pIsCancellationRequested()) throw OperationCanceledException();
    }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<Detail::CancellationState> s) : _state(std::move(s)) {}
    std::shared_ptr<Detail::CancellationState> _state;
};

class CancellationTokenSource {
public:
    CancellationTokenSource() : _state(std::make_shared<Detail::CancellationState>()) {}
    // Cancelled when owner ends (or at once if it already has).
    explicit CancellationTokenSource(const Lifetime& owner) : CancellationTokenSource() { LinkTo(owner); }
    // Cancelled when any of the parents is cancelled. Disposing or destroying it unlinks it, so a
    // long-lived parent does not collect the sources linked to it.
    static CancellationTokenSource CreateLinked(std::initializer_list<CancellationToken> parents) {
        CancellationTokenSource source;
        for (const auto& p : parents) {
            if (!p._state) continue;
            if (p._state->cancelled) {
                source._state->Cancel();
            } else {
                p._state->children.push_back(source._state);
                source._parents.push_back(p._state);
            }
        }
        return source;
    }

    CancellationTokenSource(CancellationTokenSource&& o) noexcept { *this = std::move(o); }
    CancellationTokenSource& operator=(CancellationTokenSource&& o) noexcept {
        if (this != &o) {
            Unlink();
            _state = std::move(o._state);
            _owner = o._owner;
            _linked = o._linked;
            _ownerHandle = o._ownerHandle;
            _parents = std::move(o._parents);
            o._parents.clear();
            o._ownerHandle = 0;
            o._linked = false;  // the owner callback holds the state, not the object, so it moves freely
        }
        return *this;
    }
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;
    ~CancellationTokenSource() { Unlink(); }

    CancellationToken Token() const { return _state ? CancellationToken(_state) : CancellationToken(); }
    bool pIsCancellationRequested() const { return _state && _state->cancelled; }

    void Cancel() {
        if (_state) _state->Cancel();
    }
    // Lets go of the source: its tokens keep whatever state they have; later Cancel() calls do nothing.
    void Dispose() {
        Unlink();
        _state.reset();
    }
    bool pIsDisposed() const { return !_state; }
    // Cancel and dispose the current source, then start a fresh one (same owner link, if any).
    void Replace() {
        bool linked = _linked;
        Lifetime owner = _owner;
        Cancel();
        Dispose();
        _state = std::make_shared<Detail::CancellationState>();
        if (linked) LinkTo(owner);
    }
    void CancelAndDispose() {
        Cancel();
        Dispose();
    }

private:
    void LinkTo(const Lifetime& owner) {
        _owner = owner;
        _linked = true;
        std::weak_ptr<Detail::CancellationState> weak = _state;
        _ownerHandle = owner.OnEnd([weak] {
            if (auto s = weak.lock()) s->Cancel();
        });
    }
    void Unlink() {
        if (_linked && _ownerHandle) _owner.RemoveOnEnd(_ownerHandle);
        _ownerHandle = 0;
        _linked = false;
        for (const auto& weak : _parents)
            if (auto parent = weak.lock(); parent && _state) std::erase(parent->children, _state);
        _parents.clear();
    }

    std::shared_ptr<Detail::CancellationState> _state;
    Lifetime _owner;
    bool _linked = false;
    uint64_t _ownerHandle = 0;
    std::vector<std::weak_ptr<Detail::CancellationState>> _parents;  // sources we are linked to
};

}  // namespace Tolva::Platform
