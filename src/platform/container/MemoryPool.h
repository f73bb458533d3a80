#pragma once
// A pool of reusable objects (bubbles, effects, popups' rows). Objects are made
// by a factory, handed out by Spawn and handed back by Despawn; the pool keeps
// every object it ever made, active or idle, and destroys them with itself.
// There is no maximum: when no object is idle, Spawn makes a new one.
//
// T may optionally provide, and the pool calls them when present:
//   void SetActive(bool)                      - idle objects are inactive, so queries skip them
//   void OnSpawned(Args..., MemoryPool<T>&)   - receives Spawn's arguments and the pool
//   void OnDespawned()
// Park / unpark hooks run when an object goes idle / comes back (a scene-object
// pool uses them to move idle objects under a hidden parent).
//
// Main thread only.
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/TypeName.h"
#include "platform/log/Log.h"

namespace Tolva::Platform {

template <class T>
class MemoryPool {
public:
    using Factory = std::function<std::unique_ptr<T>()>;

    MemoryPool(Factory factory, size_t initialSize) : _factory(std::move(factory)), _initialSize(initialSize) {
        if (!_factory) throw std::invalid_argument(Format("MemoryPool<{0}>: the factory is empty", TypeName<T>()));
    }
    ~MemoryPool() {
        // An object's destructor may still try to despawn itself; ignore that.
        _destroying = true;
        while (!_objects.empty()) _objects.pop_back();
    }
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // Makes idle objects until the pool holds at least its initial size. Safe to call again.
    void Prefill() {
        while (_objects.size() < _initialSize) Park(Create());
    }

    // Makes idle objects until the pool holds at least `total` (active and idle together), so
    // what is known to come later is made now, at a quiet moment, rather than while it is needed.
    void Reserve(size_t total) {
        while (_objects.size() < total) Park(Create());
    }

    template <class... Args>
    T& Spawn(Args&&... args) {
        constexpr bool takesSpawnCall = requires(T& o, MemoryPool& p, Args&&... a) { o.OnSpawned(std::forward<Args>(a)..., p); };
        constexpr bool namesOnSpawned = requires { &T::OnSpawned; };
        static_assert(takesSpawnCall || !namesOnSpawned,
                      "T::OnSpawned exists but cannot be called with (Spawn's arguments..., MemoryPool<T>&)");
        static_assert(takesSpawnCall || sizeof...(Args) == 0,
                      "Spawn was given arguments but T has no OnSpawned(args..., MemoryPool<T>&) to receive them");

        T* object = nullptr;
        if (_idle.empty()) {
            object = Create();
        } else {
            object = _idle.back();
            _idle.pop_back();
        }
        _active.at(object) = true;
        ++_activeCount;
        try {
            if (_unparkHook) _unparkHook(*object);
            if constexpr (requires { object->SetActive(true); }) object->SetActive(true);
            if constexpr (takesSpawnCall) object->OnSpawned(std::forward<Args>(args)..., *this);
        } catch (...) {
            // A spawn that failed half way goes back idle rather than staying active and unowned by anyone.
            _active.at(object) = false;
            --_activeCount;
            Park(object);
            throw;
        }
        return *object;
    }

    // Hands an object back. Despawning an idle object again is ignored; an object of
    // another pool is logged and ignored.
    void Despawn(T& object) {
        if (_destroying) return;
        auto it = _active.find(&object);
        if (it == _active.end()) {
            Log::ErrorF("MemoryPool<{0}>: Despawn of an object this pool does not own; ignored", TypeName<T>());
            return;
        }
        if (!it->second) return;
        // Marked idle before OnDespawned so a despawn from inside it is a harmless repeat.
        it->second = false;
        --_activeCount;
        if constexpr (requires { object.OnDespawned(); }) {
            try {
                object.OnDespawned();
            } catch (const std::exception& e) {
                Log::ErrorF("MemoryPool<{0}>: OnDespawned threw: {1}", TypeName<T>(), e.what());
            } catch (...) {
                Log::ErrorF("MemoryPool<{0}>: OnDespawned threw an unknown exception", TypeName<T>());
            }
        }
        Park(&object);
    }

    // Hands back every active object, as Despawn does one by one (what a level left behind at its end).
    void DespawnAll() {
        for (size_t i = 0; i < _objects.size() && _activeCount > 0; ++i)
            if (_active.at(_objects[i].get())) Despawn(*_objects[i]);
    }

    // The park hook also runs at once on every object that is idle now.
    void SetParkHook(std::function<void(T&)> hook) {
        _parkHook = std::move(hook);
        if (_parkHook)
            for (T* object : _idle) _parkHook(*object);
    }
    void SetUnparkHook(std::function<void(T&)> hook) { _unparkHook = std::move(hook); }

    bool pOwns(const T& object) const { return _active.contains(&object); }
    size_t pIdleCount() const { return _idle.size(); }
    size_t pActiveCount() const { return _activeCount; }
    size_t pTotalCount() const { return _objects.size(); }
    size_t pInitialSize() const { return _initialSize; }

private:
    T* Create() {
        std::unique_ptr<T> made = _factory();
        if (!made) throw std::runtime_error(Format("MemoryPool<{0}>: the factory returned null", TypeName<T>()));
        T* object = made.get();
        _objects.push_back(std::move(made));
        _active.emplace(object, false);
        return object;
    }

    // Deactivates an idle object and puts it on the idle list. User code here is logged, never
    // allowed to lose the object: it is always back on the idle list afterwards.
    void Park(T* object) {
        try {
            if constexpr (requires { object->SetActive(false); }) object->SetActive(false);
            if (_parkHook) _parkHook(*object);
        } catch (const std::exception& e) {
            Log::ErrorF("MemoryPool<{0}>: parking an object threw: {1}", TypeName<T>(), e.what());
        } catch (...) {
            Log::ErrorF("MemoryPool<{0}>: parking an object threw an unknown exception", TypeName<T>());
        }
        _idle.push_back(object);
    }

    Factory _factory;
    size_t _initialSize;
    std::vector<std::unique_ptr<T>> _objects;
    std::unordered_map<const T*, bool> _active;  // every owned object -> is it active
    std::vector<T*> _idle;                       // most recently parked last: reused first
    size_t _activeCount = 0;
    std::function<void(T&)> _parkHook;
    std::function<void(T&)> _unparkHook;
    bool _destroying = false;
};

}  // namespace Tolva::Platform
