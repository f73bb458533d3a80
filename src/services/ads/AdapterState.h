#pragma once
// Adapters keep what their SDK's events change in a state object the event handlers hold weakly:
// an event that arrives, on whatever thread, after its adapter has gone finds nothing to change.
#include <memory>

namespace Tolva::Glimmer {

// An SDK event handler that calls handle(state, event arguments...) while the state exists.
template <class State, class Handle>
auto WithState(const std::weak_ptr<State>& weak, Handle handle) {
    return [weak, handle](auto&&... args) {
        if (auto state = weak.lock()) handle(*state, args...);
    };
}

}  // namespace Tolva::Glimmer
