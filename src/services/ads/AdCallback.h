#pragma once
// A callback of the ad manager that callers attach handlers to: every attached handler is
// called, in the order attached. Handlers often detach themselves when called (a rewarded
// video's reward handler does), so a call walks the handlers attached when it began: one
// detached meanwhile is not called, one attached meanwhile waits for the next call.
// Main thread only.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Tolva::Glimmer {

template <class... Args>
class AdCallback {
public:
    using Handler = std::function<void(Args...)>;
    using HandlerId = uint64_t;

    HandlerId Add(Handler handler) {
        _handlers.push_back({++_lastId, std::move(handler)});
        return _lastId;
    }
    // Detaching twice, or what was never attached, is harmless.
    void Remove(HandlerId id) {
        std::erase_if(_handlers, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { _handlers.clear(); }
    bool pIsEmpty() const { return _handlers.empty(); }

    void Invoke(Args... args) {
        std::vector<HandlerId> due;
        due.reserve(_handlers.size());
        for (const Entry& e : _handlers) due.push_back(e.id);
        for (HandlerId id : due) {
            auto it = std::find_if(_handlers.begin(), _handlers.end(), [id](const Entry& e) { return e.id == id; });
            if (it == _handlers.end()) continue;
            Handler call = it->handler;  // the handler may detach itself while it runs
            call(args...);
        }
    }

private:
    struct Entry {
        HandlerId id;
        Handler handler;
    };
    std::vector<Entry> _handlers;
    HandlerId _lastId = 0;
};

}  // namespace Tolva::Glimmer
