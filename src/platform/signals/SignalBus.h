#pragma once
// The signal bus: services and popups talk by firing small records.
//
//   auto sub = bus.Subscribe<CoinChanged>([this](const CoinChanged& s) { ... });
//   bus.Fire(CoinChanged{120});
//   bus.Unsubscribe(sub);
//
// Fire calls every subscriber of that record type at once, on the main thread,
// in subscription order. Dispatch walks a snapshot: a handler removed during a
// fire is not called afterwards; one added during a fire is first called by the
// next fire. Handlers may fire other signals, subscribe, unsubscribe (themselves
// too), change state or request a scene load.
//
// A subscription belongs to the Lifetime that was ambient when it was made (the
// scope whose service subscribed); it is removed when that lifetime ends, and its
// handler runs with that lifetime ambient, so work it starts belongs to its scope.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Lifetime.h"
#include "platform/core/TypeName.h"

namespace Tolva::Platform {

class Subscription {
public:
    Subscription() = default;
    bool pIsValid() const { return _id != 0; }
    bool operator==(const Subscription&) const = default;

private:
    friend class SignalBus;
    Subscription(uint32_t type, uint64_t id) : _type(type), _id(id) {}
    uint32_t _type = 0;
    uint64_t _id = 0;
};

class SignalBus {
public:
    SignalBus() = default;
    SignalBus(const SignalBus&) = delete;
    SignalBus& operator=(const SignalBus&) = delete;

    // Declares a record type (the app's installer declares them all up front). Firing or
    // subscribing also works for undeclared types; declaring lists them for diagnostics.
    template <class T>
    void Declare() {
        Channel& c = ChannelFor<T>();
        c.declared = true;
        c.name = TypeName<T>();
    }
    template <class T>
    bool IsDeclared() const {
        uint32_t index = TypeIndex<T>();
        return index < _channels.size() && _channels[index] && _channels[index]->declared;
    }

    template <class T>
    Subscription Subscribe(std::function<void(const T&)> handler) {
        Channel& c = ChannelFor<T>();
        auto entry = std::make_unique<Entry>();
        entry->id = ++_nextId;
        entry->lifetime = Lifetime::Current();
        entry->call = [h = std::move(handler)](const void* signal) { h(*static_cast<const T*>(signal)); };
        c.entries.push_back(std::move(entry));
        return Subscription(TypeIndex<T>(), _nextId);
    }
    // For handlers that do not read the record's fields.
    template <class T>
    Subscription Subscribe(std::function<void()> handler) {
        return Subscribe<T>(std::function<void(const T&)>([h = std::move(handler)](const T&) { h(); }));
    }

    // Removes a subscription. Unsubscribing twice, or what was never subscribed, is harmless.
    void Unsubscribe(Subscription& subscription);
    void Unsubscribe(const Subscription& subscription);

    template <class T>
    void Fire(const T& signal) {
        uint32_t index = TypeIndex<T>();
        if (index >= _channels.size() || !_channels[index]) return;
        Dispatch(*_channels[index], &signal);
    }

    template <class T>
    size_t SubscriberCount() const {
        uint32_t index = TypeIndex<T>();
        if (index >= _channels.size() || !_channels[index]) return 0;
        return LiveCount(*_channels[index]);
    }

    // Removes every subscription whose lifetime has ended (also done lazily by Fire).
    void RemoveEnded();

private:
    struct Entry {
        uint64_t id = 0;
        bool removed = false;
        Lifetime lifetime;
        std::function<void(const void*)> call;
    };
    struct Channel {
        std::vector<std::unique_ptr<Entry>> entries;
        int dispatchDepth = 0;
        bool needsCompaction = false;
        bool declared = false;
        std::string name;
    };

    static uint32_t NextTypeIndex();
    template <class T>
    static uint32_t TypeIndex() {
        static const uint32_t index = NextTypeIndex();
        return index;
    }
    template <class T>
    Channel& ChannelFor() {
        uint32_t index = TypeIndex<T>();
        if (index >= _channels.size()) _channels.resize(index + 1);
        if (!_channels[index]) {
            _channels[index] = std::make_unique<Channel>();
            _channels[index]->name = TypeName<T>();
        }
        return *_channels[index];
    }
    void Dispatch(Channel& channel, const void* signal);
    static void Compact(Channel& channel);
    static size_t LiveCount(const Channel& channel);

    std::vector<std::unique_ptr<Channel>> _channels;
    uint64_t _nextId = 0;
};

}  // namespace Tolva::Platform
