#include "platform/core/Lifetime.h"

#include <atomic>

namespace Tolva::Platform {
namespace {

std::shared_ptr<Detail::LifetimeState> MakeForever() {
    auto s = std::make_shared<Detail::LifetimeState>();
    s->name = "forever";
    s->id = 0;
    return s;
}

const std::shared_ptr<Detail::LifetimeState>& ForeverState() {
    static const std::shared_ptr<Detail::LifetimeState> state = MakeForever();
    return state;
}

std::atomic<uint64_t> g_nextId{1};

}  // namespace

static thread_local std::shared_ptr<Detail::LifetimeState> t_current;

Lifetime Lifetime::Forever() { return Lifetime(ForeverState()); }

Lifetime Lifetime::Current() { return t_current ? Lifetime(t_current) : Forever(); }

uint64_t Lifetime::OnEnd(std::function<void()> fn) const {
    if (_state->ended) {
        fn();
        return 0;
    }
    if (_state->id == 0) return 0;  // forever never ends: nothing to remember
    uint64_t handle = _state->nextCallback++;
    _state->onEnd.emplace_back(handle, std::move(fn));
    return handle;
}

void Lifetime::RemoveOnEnd(uint64_t handle) const {
    auto& list = _state->onEnd;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first == handle) {
            if (_state->ended) it->second = nullptr;  // End() is walking the list: blank it, don't shift it
            else list.erase(it);
            return;
        }
    }
}

LifetimeSource::LifetimeSource(std::string name) : _state(std::make_shared<Detail::LifetimeState>()) {
    _state->name = std::move(name);
    _state->id = g_nextId.fetch_add(1);
}

LifetimeSource::~LifetimeSource() { End(); }

void LifetimeSource::End() {
    if (_state->ended) return;
    _state->ended = true;
    // Walk in place so a callback may remove a later one. Nothing can be added now:
    // OnEnd on an ended lifetime runs its callback at once.
    auto& list = _state->onEnd;
    for (size_t i = 0; i < list.size(); ++i) {
        std::function<void()> fn = std::move(list[i].second);
        list[i].second = nullptr;
        if (fn) fn();
    }
    list.clear();
}

LifetimeGuard::LifetimeGuard(const Lifetime& lifetime) : _previous(Lifetime::Current()) {
    if (_previous._state != lifetime._state) t_current = lifetime.pIsForever() ? nullptr : lifetime._state;
}

LifetimeGuard::~LifetimeGuard() {
    if (t_current != _previous._state) t_current = _previous.pIsForever() ? nullptr : _previous._state;
}

}  // namespace Tolva::Platform
