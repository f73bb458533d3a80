#pragma once
// A callback of the ad manager that callers attach handlers to: every attached handler is
// called, in the order attached. Handlers often detach themselves when called (a rewarded
// video's reward handler does), so a call walks the handlers attached when it began: one
// detached meanwhile is not called, one attached meanwhile waits for the next call.
//
// Each handler belongs to an owner's lifetime (the ambient one when it was attached, as a signal
// subscription does): it is detached when that lifetime ends, and it runs with its owner's
// lifetime ambient. The manager lives for the whole run while the scenes that attach handlers
// come and go, so a scene that ends leaves nothing behind that points into it.
// Main thread only.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Lifetime.h"

namespace Tolva::Glimmer {

template <class... Args>
class AdCallback {
public:
    using Handler = std::function<void(Args...)>;
    using HandlerId = uint64_t;

    AdCallback() = default;
    ~AdCallback() { Clear(); }
    AdCallback(const AdCallback&) = delete;
    AdCallback& operator=(const AdCallback&) = delete;
    // Moving takes the handlers along: their owners' end callbacks follow the list, not the object.
    AdCallback(AdCallback&& other) : _handlers(std::exchange(other._handlers, NewList())), _lastId(other._lastId) {}
    AdCallback& operator=(AdCallback&& other) {
        if (this == &other) return *this;
        Clear();
        _handlers = std::exchange(other._handlers, NewList());
        _lastId = other._lastId;
        return *this;
    }

    // Attaches `handler` for as long as `owner` lives. An owner that has already ended attaches
    // nothing (the id is still a valid one to detach).
    HandlerId Add(Handler handler, Tolva::Platform::Lifetime owner = Tolva::Platform::Lifetime::Current()) {
        const HandlerId id = ++_lastId;
        if (!owner.pIsAlive()) return id;
        std::weak_ptr<List> list = _handlers;
        const uint64_t onEnd = owner.OnEnd([list, id] {
            if (auto handlers = list.lock()) Detach(*handlers, id, false);
        });
        _handlers->push_back({id, std::move(handler), std::move(owner), onEnd});
        return id;
    }
    // Detaching twice, or what was never attached, is harmless.
    void Remove(HandlerId id) { Detach(*_handlers, id, true); }
    void Clear() {
        List all;
        all.swap(*_handlers);
        for (const Entry& e : all) e.owner.RemoveOnEnd(e.onEnd);
    }
    bool pIsEmpty() const { return _handlers->empty(); }
    size_t pCount() const { return _handlers->size(); }

    void Invoke(Args... args) {
        std::vector<HandlerId> due;
        due.reserve(_handlers->size());
        for (const Entry& e : *_handlers) due.push_back(e.id);
        for (HandlerId id : due) {
            auto it = std::find_if(_handlers->begin(), _handlers->end(), [id](const Entry& e) { return e.id == id; });
            if (it == _handlers->end() || !it->owner.pIsAlive()) continue;
            // Copies: the handler may detach itself, or end its owner, while it runs.
            Handler call = it->handler;
            const Tolva::Platform::Lifetime owner = it->owner;
            Tolva::Platform::LifetimeGuard ambient(owner);
            call(args...);
        }
    }

private:
    struct Entry {
        HandlerId id;
        Handler handler;
        Tolva::Platform::Lifetime owner;
        uint64_t onEnd;  // the owner's end callback that detaches this handler
    };
    using List = std::vector<Entry>;

    static std::shared_ptr<List> NewList() { return std::make_shared<List>(); }
    static void Detach(List& handlers, HandlerId id, bool forgetEndCallback) {
        auto it = std::find_if(handlers.begin(), handlers.end(), [id](const Entry& e) { return e.id == id; });
        if (it == handlers.end()) return;
        if (forgetEndCallback) it->owner.RemoveOnEnd(it->onEnd);
        handlers.erase(it);
    }

    // Shared with the owners' end callbacks, which hold it weakly.
    std::shared_ptr<List> _handlers = NewList();
    HandlerId _lastId = 0;
};

}  // namespace Tolva::Glimmer
