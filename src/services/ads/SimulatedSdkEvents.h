#pragma once
// What the simulated SDKs' ad objects share.
//
// SimulatedSdkEvents: an object's event handlers. They are set on the main thread and called on
// the network's thread, so a handler is copied out under a lock and called outside it: one
// replaced or cleared meanwhile is not torn, and a handler may clear them all.
//
// SimulatedAdObject: one ad of an SDK (a banner view, an interstitial, a rewarded video) for one
// ad unit, loaded through its network, flagged loaded by a filled answer, and discarded (destroyed
// or disposed, in the SDK's words) for good, after which it reports nothing.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "services/ads/SimulatedAdNetwork.h"

namespace Tolva::Glimmer {

template <class Events>
class SimulatedSdkEvents {
public:
    void Set(Events events) {
        std::lock_guard lock(_mutex);
        _events = std::move(events);
    }
    void Clear() { Set(Events{}); }

    template <class Handler, class... Args>
    void Fire(Handler Events::*member, Args&&... args) const {
        Handler handler;
        {
            std::lock_guard lock(_mutex);
            handler = _events.*member;
        }
        if (handler) handler(std::forward<Args>(args)...);
    }

private:
    mutable std::mutex _mutex;
    Events _events;
};

template <class Self, class Events>
class SimulatedAdObject : public std::enable_shared_from_this<Self> {
public:
    void SetEvents(Events events) { _events.Set(std::move(events)); }

protected:
    SimulatedAdObject(SimulatedAdNetwork& network, std::string unitId)
        : _network(network), _unitId(std::move(unitId)) {}

    bool pLoadedAndKept() const { return _loaded && !_discarded; }
    void Discard() {
        _discarded = true;
        _loaded = false;
        _events.Clear();
    }
    // Loads through the network: a fill sets the loaded flag and fires `loaded`, anything else
    // fires `failed` with the network's error.
    template <class Loaded, class Failed>
    void LoadAs(SimulatedAdKind kind, Loaded Events::*loaded, Failed Events::*failed) {
        if (_discarded) return;
        std::weak_ptr<Self> weak = this->weak_from_this();
        _network.Load(kind, _unitId, [weak, loaded, failed](bool filled, const std::string& error) {
            auto self = weak.lock();
            if (!self || self->_discarded) return;
            self->_loaded = filled;
            if (filled)
                self->_events.Fire(loaded);
            else
                self->_events.Fire(failed, error);
        });
    }
    // A report that fires `member` while the object is there and not discarded.
    template <class Handler>
    std::function<void()> Reporter(Handler Events::*member) {
        std::weak_ptr<Self> weak = this->weak_from_this();
        return [weak, member] {
            if (auto self = weak.lock(); self && !self->_discarded) self->_events.Fire(member);
        };
    }
    // The same for an event that carries the network's error text.
    template <class Handler>
    std::function<void(const std::string&)> ErrorReporter(Handler Events::*member) {
        std::weak_ptr<Self> weak = this->weak_from_this();
        return [weak, member](const std::string& error) {
            if (auto self = weak.lock(); self && !self->_discarded) self->_events.Fire(member, error);
        };
    }

    SimulatedAdNetwork& _network;
    const std::string _unitId;
    std::atomic<bool> _loaded{false};
    std::atomic<bool> _discarded{false};
    SimulatedSdkEvents<Events> _events;
};

}  // namespace Tolva::Glimmer
