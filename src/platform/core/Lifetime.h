#pragma once
// Lifetimes: who owns a piece of running work.
//
// A LifetimeSource belongs to an owner (the project scope, a scene scope, an
// entity); the Lifetime values it hands out are cheap weak views that tell
// whether the owner is still there. Tasks, signal subscriptions and tweens
// remember the lifetime that was current when they were made; once that
// lifetime has ended they are dropped and never run again, so nothing resumes
// into a destroyed scene.
//
// The "current" lifetime is ambient on the main thread: a scope sets it while
// it initialises and ticks its services, the scheduler sets it while it resumes
// a task, the signal bus while it calls a handler. Code rarely names it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tolva::Platform {

namespace Detail {
struct LifetimeState {
    std::string name;
    bool ended = false;
    uint64_t id = 0;
    std::vector<std::pair<uint64_t, std::function<void()>>> onEnd;
    uint64_t nextCallback = 1;
};
}  // namespace Detail

class Lifetime {
public:
    // The lifetime that never ends (the process). Work owned by it lives until the app stops.
    static Lifetime Forever();
    // The ambient lifetime of the main thread (Forever() when none is set).
    static Lifetime Current();

    Lifetime() : Lifetime(Forever()) {}

    bool pIsAlive() const { return !_state->ended; }
    bool pIsForever() const { return _state->id == 0; }
    const std::string& pName() const { return _state->name; }
    uint64_t pId() const { return _state->id; }

    bool operator==(const Lifetime& o) const { return _state == o._state; }

    // Calls fn when the lifetime ends (at once if it already has). Returns a handle for RemoveOnEnd.
    uint64_t OnEnd(std::function<void()> fn) const;
    void RemoveOnEnd(uint64_t handle) const;

private:
    friend class LifetimeSource;
    friend class LifetimeGuard;
    explicit Lifetime(std::shared_ptr<Detail::LifetimeState> state) : _state(std::move(state)) {}
    std::shared_ptr<Detail::LifetimeState> _state;
};

class LifetimeSource {
public:
    explicit LifetimeSource(std::string name);
    ~LifetimeSource();  // ends the lifetime
    LifetimeSource(const LifetimeSource&) = delete;
    LifetimeSource& operator=(const LifetimeSource&) = delete;

    Lifetime pLifetime() const { return Lifetime(_state); }
    // Ends the lifetime now: end callbacks run in the order they were added. Idempotent.
    void End();
    bool pHasEnded() const { return _state->ended; }

private:
    std::shared_ptr<Detail::LifetimeState> _state;
};

// Makes a lifetime the ambient one for the enclosing block.
class LifetimeGuard {
public:
    explicit LifetimeGuard(const Lifetime& lifetime);
    ~LifetimeGuard();
    LifetimeGuard(const LifetimeGuard&) = delete;
    LifetimeGuard& operator=(const LifetimeGuard&) = delete;

private:
    Lifetime _previous;
};

}  // namespace Tolva::Platform
