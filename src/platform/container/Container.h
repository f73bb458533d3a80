#pragma once
// The dependency container: one per scope (the project, each loaded scene,
// each pooled entity). Services are plain classes built by factories that
// resolve their dependencies from the container; everything is checked by the
// compiler, nothing is looked up by reflection.
//
//   c.Bind<Board>().FromFactory([](Container& c) { return std::make_unique<Board>(c.Resolve<Grid>()); })
//       .As<IBoard>().WithLifecycle();
//   c.Bind<Camera>().FromInstance(sceneCamera);
//   c.Bind<Color>().WithId("random_background").FromMethod([](Container&) { return RandomColor(); });
//   c.BindPool<Bubble>(64, [](Container& c) { return std::make_unique<Bubble>(c.Resolve<Atlas>()); });
//   Board& board = c.Resolve<Board>();  Color bg = c.ResolveValue<Color>("random_background");
//
// Rules worth knowing:
// - A factory gets the container that holds its binding, not the one the resolve started in, and
//   runs with that container's lifetime ambient: a project service first asked for by a scene still
//   belongs to the project and can never see scene services.
// - Resolve searches this container, then its parents; a child may shadow a parent's binding.
// - Bindings are made before Start(); binding afterwards is a BindError. Settings installers that
//   only supply a default write `if (!c.HasBinding<T>()) c.Bind<T>()...` (HasBinding looks at parents).
// - Only bindings marked WithLifecycle() get Initialize / Tick / LateTick / FixedTick / Dispose,
//   in registration order. Ticks do not cascade into child containers: whoever owns a child ticks it.
// - Dispose(): live children first (newest first), then the Dispose hooks, then the lifetime ends
//   (dropping the scope's tasks, subscriptions and tweens), then owned instances are destroyed in
//   reverse creation order, then pools (services may still despawn into them from their destructors).
//   Dispose hooks run only if Start() reached the Initialize phase.
// - A hook that throws is logged naming the type and the hook; the other participants still run.
// - A hook may dispose its own container, or any container above it: the remaining hooks of that
//   pass are skipped, the Dispose hooks run and the lifetime ends at once, but no object of that
//   container (or of a parent disposed with it) is destroyed until the hook has returned. A child's
//   objects always go before its parent's. pIsDisposed() is true from the moment Dispose() returns.
// - Destroying a container (its destructor) from inside one of its own hooks or a child's is a
//   programming error: it is reported and the process stops, rather than run on in freed memory.
//   Dispose it there, and destroy it afterwards.
// - Ticking a container that is not started (it failed to start, or is disposed) is logged once.
//
// Main thread only.
#include <any>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/container/Lifecycle.h"
#include "platform/container/MemoryPool.h"
#include "platform/core/Lifetime.h"
#include "platform/core/TypeName.h"
#include "platform/log/Format.h"

namespace Tolva::Platform {

class Container;

class ContainerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Nothing bound, an ambiguous interface, a dependency cycle, a disposed container.
class ResolveError : public ContainerError {
public:
    using ContainerError::ContainerError;
};

// A duplicate binding, or binding at the wrong time.
class BindError : public ContainerError {
public:
    using ContainerError::ContainerError;
};

template <class T>
concept LifecycleParticipant = std::derived_from<T, IInitializable> || std::derived_from<T, ITickable> ||
                               std::derived_from<T, ILateTickable> || std::derived_from<T, IFixedTickable> ||
                               std::derived_from<T, IDisposable>;

namespace Detail {

using OwnedPtr = std::unique_ptr<void, void (*)(void*)>;

enum class BindingKind { Single, Instance, Method };

struct Exposure {
    std::type_index type;
    const std::string* typeName;
    void* (*cast)(void*);  // bound type's pointer -> this type's pointer
};

struct LifecycleCasts {
    IInitializable* (*initializable)(void*) = nullptr;
    ITickable* (*tickable)(void*) = nullptr;
    ILateTickable* (*lateTickable)(void*) = nullptr;
    IFixedTickable* (*fixedTickable)(void*) = nullptr;
    IDisposable* (*disposable)(void*) = nullptr;
};

struct Binding {
    BindingKind kind = BindingKind::Single;
    std::string id;
    const std::string* typeName = nullptr;
    std::vector<Exposure> exposures;         // [0] is the bound type itself
    std::function<OwnedPtr(Container&)> create;  // Single
    void (*prefill)(void*) = nullptr;        // Single bindings that hold a MemoryPool
    std::any method;                         // Method: std::function<T(Container&)>
    void* instance = nullptr;                // Single once created, Instance always
    bool destroyed = false;
    bool lifecycle = false;
    LifecycleCasts hooks;

    void* CastTo(std::type_index type) const;
};

template <class From, class To>
void* UpCast(void* p) {
    return static_cast<To*>(static_cast<From*>(p));
}

template <class From, class To>
To* HookCast(void* p) {
    if constexpr (std::derived_from<From, To>)
        return static_cast<To*>(static_cast<From*>(p));
    else
        return nullptr;
}

}  // namespace Detail

template <class T>
class Lazy;

template <class T>
class BindingOptions {
public:
    // Also resolvable as I (and found by ResolveAll<I>). May be called several times.
    template <class I>
    BindingOptions& As() {
        static_assert(std::derived_from<T, I>, "As<I>(): the bound type must derive publicly from I");
        AddExposure(std::type_index(typeid(I)), &TypeName<I>(), &Detail::UpCast<T, I>);
        return *this;
    }

    // Joins this binding to the hooks of every lifecycle interface T implements.
    BindingOptions& WithLifecycle() {
        static_assert(LifecycleParticipant<T>,
                      "WithLifecycle(): T implements none of IInitializable, ITickable, ILateTickable, "
                      "IFixedTickable, IDisposable");
        _binding->lifecycle = true;
        _binding->hooks.initializable = &Detail::HookCast<T, IInitializable>;
        _binding->hooks.tickable = &Detail::HookCast<T, ITickable>;
        _binding->hooks.lateTickable = &Detail::HookCast<T, ILateTickable>;
        _binding->hooks.fixedTickable = &Detail::HookCast<T, IFixedTickable>;
        _binding->hooks.disposable = &Detail::HookCast<T, IDisposable>;
        return *this;
    }

private:
    friend class Container;
    template <class>
    friend class BindingSource;
    BindingOptions(Container& container, Detail::Binding& binding) : _container(&container), _binding(&binding) {}
    void AddExposure(std::type_index type, const std::string* name, void* (*cast)(void*));

    Container* _container;
    Detail::Binding* _binding;
};

// What Bind<T>() returns: say where instances come from. Discarding it unfinished does not compile.
// An id comes first, before the source: Bind<T>().WithId("x").FromFactory(...), so the binding
// is complete (and checked for duplicates) the moment it is made.
template <class T>
class [[nodiscard]] BindingSource {
public:
    BindingSource& WithId(std::string id) {
        _id = std::move(id);
        return *this;
    }

    // One instance, owned by the container, made on first resolve or at Start().
    template <class F>
        requires std::invocable<F&, Container&> &&
                 std::convertible_to<std::invoke_result_t<F&, Container&>, std::unique_ptr<T>>
    BindingOptions<T> FromFactory(F factory) {
        auto binding = NewBinding(Detail::BindingKind::Single);
        binding->create = [factory = std::move(factory)](Container& c) mutable -> Detail::OwnedPtr {
            std::unique_ptr<T> made = factory(c);
            return Detail::OwnedPtr(made.release(), [](void* p) { delete static_cast<T*>(p); });
        };
        return BindingOptions<T>(*_container, Commit(std::move(binding)));
    }

    // An object someone else owns (a scene object, a view). Never destroyed by the container.
    BindingOptions<T> FromInstance(T& existing) {
        auto binding = NewBinding(Detail::BindingKind::Instance);
        binding->instance = &existing;
        return BindingOptions<T>(*_container, Commit(std::move(binding)));
    }

    // A value made afresh on every ResolveValue<T>() and returned by value.
    template <class F>
        requires std::invocable<F&, Container&> && std::convertible_to<std::invoke_result_t<F&, Container&>, T>
    void FromMethod(F method) {
        static_assert(std::is_move_constructible_v<T>, "FromMethod(): T is returned by value and must be movable");
        auto binding = NewBinding(Detail::BindingKind::Method);
        binding->method = std::function<T(Container&)>(std::move(method));
        Commit(std::move(binding));
    }

private:
    friend class Container;
    explicit BindingSource(Container& container) : _container(&container) {}

    std::unique_ptr<Detail::Binding> NewBinding(Detail::BindingKind kind) {
        auto binding = std::make_unique<Detail::Binding>();
        binding->kind = kind;
        binding->id = std::move(_id);
        binding->typeName = &TypeName<T>();
        binding->exposures.push_back({std::type_index(typeid(T)), &TypeName<T>(), &Detail::UpCast<T, T>});
        return binding;
    }
    Detail::Binding& Commit(std::unique_ptr<Detail::Binding> binding);

    Container* _container;
    std::string _id;
};

class Container {
public:
    explicit Container(std::string name, Container* parent = nullptr);
    ~Container();  // disposes if not yet disposed
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // ---- registration ----

    template <class T>
    BindingSource<T> Bind() {
        RequireConfiguring(TypeName<T>());
        return BindingSource<T>(*this);
    }

    // A MemoryPool<T> resolvable as MemoryPool<T>&, made and prefilled at Start(). Pooled objects are
    // made with this container's lifetime ambient, even when the pool grows later.
    template <class T, class F>
        requires std::invocable<F&, Container&> &&
                 std::convertible_to<std::invoke_result_t<F&, Container&>, std::unique_ptr<T>>
    void BindPool(size_t initialSize, F factory, std::string id = {}) {
        auto options = Bind<MemoryPool<T>>().WithId(std::move(id)).FromFactory(
            [initialSize, factory = std::make_shared<F>(std::move(factory))](Container& owner) {
                typename MemoryPool<T>::Factory make = [&owner, factory]() -> std::unique_ptr<T> {
                    LifetimeGuard ambient(owner.pLifetime());
                    return (*factory)(owner);
                };
                return std::make_unique<MemoryPool<T>>(std::move(make), initialSize);
            });
        options._binding->prefill = [](void* pool) { static_cast<MemoryPool<T>*>(pool)->Prefill(); };
    }

    // Runs an installer: an object with Install(Container&) or a callable taking Container&.
    template <class I>
    void Install(I&& installer) {
        if constexpr (requires { installer.Install(*this); })
            installer.Install(*this);
        else if constexpr (std::invocable<I&, Container&>)
            installer(*this);
        else
            static_assert(sizeof(I) == 0, "Install(): pass an object with Install(Container&) or a callable");
    }

    // ---- resolution ----

    template <class T>
    T& Resolve(std::string_view id = {}) {
        return *static_cast<T*>(ResolveRaw(typeid(T), TypeName<T>(), id, true));
    }

    // nullptr when nothing is bound; other failures (cycles, a failing factory) still throw.
    template <class T>
    T* TryResolve(std::string_view id = {}) {
        return static_cast<T*>(ResolveRaw(typeid(T), TypeName<T>(), id, false));
    }

    // Every binding of this container (not its parents) resolvable as T, whatever its id, in registration order.
    template <class T>
    std::vector<T*> ResolveAll() {
        std::vector<T*> out;
        for (void* p : ResolveAllRaw(typeid(T))) out.push_back(static_cast<T*>(p));
        return out;
    }

    // Runs a FromMethod binding and returns its result.
    template <class T>
    T ResolveValue(std::string_view id = {}) {
        auto [owner, binding] = FindValueBinding(typeid(T), TypeName<T>(), id);
        BuildScope scope(*owner, *binding);
        auto& method = std::any_cast<std::function<T(Container&)>&>(binding->method);
        return method(*owner);
    }

    // Resolved on first use, from this container. Using it after this container is disposed throws.
    template <class T>
    Lazy<T> ResolveLazy(std::string id = {});

    // Any binding for T (instance or value) here or in a parent.
    template <class T>
    bool HasBinding(std::string_view id = {}) const {
        return HasBindingRaw(typeid(T), id);
    }

    // ---- scope ----

    std::unique_ptr<Container> CreateChild(std::string name);

    void Start();
    void Tick();
    void LateTick();
    void FixedTick();
    void Dispose() noexcept;

    Lifetime pLifetime() const { return _lifetime.pLifetime(); }
    const std::string& pName() const { return _name; }
    Container* pParent() const { return _parent; }
    bool pIsStarted() const { return _state == State::Started; }
    bool pIsDisposed() const { return _state == State::Disposed || _releasePending; }
    size_t pChildCount() const { return _children.size(); }

private:
    template <class>
    friend class BindingSource;
    template <class>
    friend class BindingOptions;

    enum class State { Configuring, Starting, Initializing, Started, Failed, Disposing, Disposed };

    struct Key {
        std::type_index type;
        std::string id;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const noexcept;
    };
    struct Participant {
        Detail::Binding* binding;
        IInitializable* initializable;
        ITickable* tickable;
        ILateTickable* lateTickable;
        IFixedTickable* fixedTickable;
        IDisposable* disposable;
    };
    struct Owned {
        Detail::Binding* binding;
        Detail::OwnedPtr object;
    };

    // Marks a binding as being built (for cycle reports) with its container's lifetime ambient.
    class BuildScope {
    public:
        BuildScope(Container& owner, const Detail::Binding& binding);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        LifetimeGuard _ambient;
    };

    void RequireConfiguring(const std::string& typeName) const;
    Detail::Binding& AddBinding(std::unique_ptr<Detail::Binding> binding);
    bool SelfTaken(std::type_index type, const std::string& id) const;
    void AddExposure(Detail::Binding& binding, const Detail::Exposure& exposure);
    void IndexExposure(Detail::Binding& binding, const Detail::Exposure& exposure);
    void UnindexExposure(Detail::Binding& binding, const Detail::Exposure& exposure);

    Detail::Binding* FindOwn(std::type_index type, std::string_view id, const std::string& typeName) const;
    void* ResolveRaw(std::type_index type, const std::string& typeName, std::string_view id, bool required);
    std::vector<void*> ResolveAllRaw(std::type_index type);
    std::pair<Container*, Detail::Binding*> FindValueBinding(std::type_index type, const std::string& typeName,
                                                             std::string_view id);
    bool HasBindingRaw(std::type_index type, std::string_view id) const;
    void* InstanceOf(Detail::Binding& binding);
    void RequireNotDisposed(const std::string& typeName, std::string_view id) const;
    std::string ChainText() const;

    // Held while a hook of this container runs, or while it disposes: neither it nor any
    // container above it destroys its objects until every such scope has ended.
    class Busy {
    public:
        explicit Busy(Container& container);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        Container& _container;
    };

    template <class Fn>
    void RunHooks(const char* hook, State required, Fn&& call);
    bool ReadyToTick(const char* hook);
    // The last step of Dispose(): destroys the objects and leaves the parent.
    void Release() noexcept;
    void RemoveChild(Container* child);

    std::string _name;
    Container* _parent;
    LifetimeSource _lifetime;
    State _state = State::Configuring;
    bool _reachedInitialize = false;
    int _busy = 0;                 // Busy scopes of this container and of its children
    bool _releasePending = false;  // disposed, objects kept until _busy drops to 0
    bool _saidNotStarted = false;  // a tick outside the started state is logged once
    std::vector<std::unique_ptr<Detail::Binding>> _bindings;  // registration order
    std::unordered_map<Key, std::vector<Detail::Binding*>, KeyHash> _index;
    std::vector<Owned> _owned;  // creation order
    std::vector<Owned> _pools;  // creation order
    std::vector<Participant> _participants;
    std::vector<Container*> _children;
};

template <class T>
class Lazy {
public:
    T& Get() const {
        if (!_lifetime.pIsAlive())
            throw ResolveError(Format("Lazy<{0}>: container '{1}' has been disposed", TypeName<T>(), _lifetime.pName()));
        if (!_value) _value = &_container->Resolve<T>(_id);
        return *_value;
    }
    T* operator->() const { return &Get(); }
    T& operator*() const { return Get(); }
    bool pIsResolved() const { return _value != nullptr; }

private:
    friend class Container;
    Lazy(Container& container, std::string id)
        : _container(&container), _id(std::move(id)), _lifetime(container.pLifetime()) {}

    Container* _container;
    std::string _id;
    Lifetime _lifetime;  // outlives the container, so a late Get can tell it is gone
    mutable T* _value = nullptr;
};

template <class T>
Lazy<T> Container::ResolveLazy(std::string id) {
    RequireNotDisposed(TypeName<T>(), id);
    return Lazy<T>(*this, std::move(id));
}

template <class T>
Detail::Binding& BindingSource<T>::Commit(std::unique_ptr<Detail::Binding> binding) {
    return _container->AddBinding(std::move(binding));
}

template <class T>
void BindingOptions<T>::AddExposure(std::type_index type, const std::string* name, void* (*cast)(void*)) {
    _container->AddExposure(*_binding, Detail::Exposure{type, name, cast});
}

}  // namespace Tolva::Platform
