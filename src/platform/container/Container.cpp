/*
 * Builds objects from bindings on demand and runs their lifecycle in a tree of containers. A
 * lookup goes from the container asked towards the root, and the nearest one holding the type and
 * id builds and owns the instance. Start() builds the single bindings, prefills, collects the
 * participants and initializes them; the tick calls are accepted only after that. Dispose() stops
 * the children first, then our own hooks and lifetime, and leaves the destruction of objects to
 * Release(). Busy counts, shared along the parent chain, delay that release until no hook is
 * running in this container or below it.
 */
#include "platform/container/Container.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/log/Log.h"

namespace Tolva::Platform {
namespace {

// Bindings whose instance or value is being built right now, outermost first, across every
// container: a factory may resolve from a parent, and a cycle report names the whole chain.
thread_local std::vector<const Detail::Binding*> t_building;

// An empty id gives empty text, so messages can append the result unconditionally.
std::string IdText(std::string_view id) { return id.empty() ? std::string() : Format(" (id \"{0}\")", id); }

std::string BindingText(const Detail::Binding& binding) { return *binding.typeName + IdText(binding.id); }

// With A building B this gives ", while building A -> B"; outside a build it is empty, so the "no
// binding" messages can append it as it is.
std::string BuildingText() {
    if (t_building.empty()) return {};
    std::string text = ", while building ";
    for (size_t i = 0; i < t_building.size(); ++i) {
        if (i > 0) text += " -> ";
        text += BindingText(*t_building[i]);
    }
    return text;
}

}  // namespace

// Needs the instance to be built already: both resolve paths call InstanceOf first. Each exposure
// carries its own cast because a base class may sit at another address than the object itself.
void* Detail::Binding::CastTo(std::type_index type) const {
    for (const Exposure& e : exposures)
        if (e.type == type) return e.cast(instance);
    return nullptr;  // unreachable: bindings are only found through their exposures
}

// Multiplication binds before the xor, so only the type's hash is scaled by 31.
size_t Container::KeyHash::operator()(const Key& k) const noexcept {
    return k.type.hash_code() * 31u ^ std::hash<std::string>()(k.id);
}

// Makes the owner's lifetime the ambient one for the build, even when the request came from a
// child container.
Container::BuildScope::BuildScope(Container& owner, const Detail::Binding& binding) : _ambient(owner.pLifetime()) {
    auto first = std::find(t_building.begin(), t_building.end(), &binding);
    if (first != t_building.end()) {
        std::string chain;
        // Starts at the first occurrence, not at the outermost build: with A, B, C being built and
        // B asked for again, the chain reads "B -> C -> B" and leaves A out.
        for (auto it = first; it != t_building.end(); ++it) chain += BindingText(**it) + " -> ";
        chain += BindingText(binding);
        throw ResolveError(Format("dependency cycle: {0} (container '{1}')", chain, owner._name));
    }
    // Pushed after the check: a constructor that throws gets no destructor call, so the pop there
    // always matches a push made here.
    t_building.push_back(&binding);
}

Container::BuildScope::~BuildScope() { t_building.pop_back(); }

Container::Container(std::string name, Container* parent)
    : _name(std::move(name)), _parent(parent), _lifetime(_name) {
    // The links between parent and child are plain pointers and own nothing. The check comes
    // before the child is listed, so a refused child leaves no dangling entry in the parent.
    if (_parent) {
        if (_parent->_state == State::Disposing || _parent->_state == State::Disposed)
            throw ContainerError(Format("cannot create container '{0}' under '{1}': '{1}' is disposed", _name,
                                        _parent->_name));
        _parent->_children.push_back(this);
    }
}

Container::~Container() {
    Dispose();
    if (_releasePending) {
        // A hook of ours (or of a child) is still running on this object: there is no
        // later moment to destroy it at, and running on would use freed memory.
        std::string message = Format(
            "Container '{0}' was destroyed from inside one of its own hooks (or a child's); dispose it there "
            "and destroy it afterwards",
            _name);
        Log::Error(message);
        std::fprintf(stderr, "%s\n", message.c_str());  // the log may have no sink yet
        std::abort();
    }
}

// Counts on every ancestor too, so a hook in a child also holds back its parents' release.
// Example: a child's Tick puts child and root at 1; if the hook disposes the root, both end their
// Dispose() back at 1 with a release pending. When the hook returns, the child drops to 0 and is
// released, then the root.
Container::Busy::Busy(Container& container) : _container(container) {
    for (Container* c = &container; c; c = c->_parent) ++c->_busy;
}

Container::Busy::~Busy() {
    // From here upwards, so a child's objects go before its parent's. The parent is read
    // before a release, which unlinks it.
    for (Container* c = &_container; c;) {
        Container* parent = c->_parent;
        if (--c->_busy == 0 && c->_releasePending) c->Release();
        c = parent;
    }
}

std::unique_ptr<Container> Container::CreateChild(std::string name) {
    return std::make_unique<Container>(std::move(name), this);
}

// Only unlinks; the child is not destroyed. A child that is not listed is ignored.
void Container::RemoveChild(Container* child) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) _children.erase(it);
}

std::string Container::ChainText() const {
    std::string text = "container chain ";
    for (const Container* c = this; c; c = c->_parent) {
        if (c != this) text += " -> ";
        text += "'" + c->_name + "'";
    }
    return text;
}

// ---- registration ----

void Container::RequireConfiguring(const std::string& typeName) const {
    if (_state != State::Configuring)
        throw BindError(Format("cannot bind {0} in container '{1}': bindings are made before Start() and Dispose()",
                               typeName, _name));
}

// All checks run before anything is stored, so a refused binding leaves the container unchanged.
// The returned reference and the index's pointers survive growth of _bindings, because each
// binding has its own heap allocation. The first exposure must already be present: it is the bound
// type itself.
Detail::Binding& Container::AddBinding(std::unique_ptr<Detail::Binding> binding) {
    RequireConfiguring(*binding->typeName);
    if (SelfTaken(binding->exposures.front().type, binding->id))
        throw BindError(Format("{0} is already bound in container '{1}'", BindingText(*binding), _name));
    Detail::Binding& stored = *binding;
    _bindings.push_back(std::move(binding));
    IndexExposure(stored, stored.exposures.front());
    return stored;
}

// Only another binding of the same type conflicts; sharing an interface is what ResolveAll is for.
bool Container::SelfTaken(std::type_index type, const std::string& id) const {
    auto it = _index.find(Key{type, id});
    if (it == _index.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const Detail::Binding* other) { return other->exposures.front().type == type; });
}

void Container::AddExposure(Detail::Binding& binding, const Detail::Exposure& exposure) {
    RequireConfiguring(*binding.typeName);
    // A repeated exposure is dropped; indexed twice, the binding would look ambiguous with itself
    // in FindOwn.
    for (const Detail::Exposure& e : binding.exposures)
        if (e.type == exposure.type) return;
    binding.exposures.push_back(exposure);
    IndexExposure(binding, exposure);
}

void Container::IndexExposure(Detail::Binding& binding, const Detail::Exposure& exposure) {
    _index[Key{exposure.type, binding.id}].push_back(&binding);
}

// Looks the entry up by the binding's current id, so it has to run before that id is changed, and
// IndexExposure after it.
void Container::UnindexExposure(Detail::Binding& binding, const Detail::Exposure& exposure) {
    auto it = _index.find(Key{exposure.type, binding.id});
    if (it == _index.end()) return;
    std::erase(it->second, &binding);
    if (it->second.empty()) _index.erase(it);
}

// ---- resolution ----

void Container::RequireNotDisposed(const std::string& typeName, std::string_view id) const {
    // Only the final state is refused. While disposing, instances already built can still be
    // resolved, and InstanceOf refuses to create new ones.
    if (_state == State::Disposed)
        throw ResolveError(Format("cannot resolve {0}{1}: container '{2}' is disposed", typeName, IdText(id), _name));
}

// Null means "not here" and lets the caller go on to the parent. An ambiguity throws instead of
// falling through to a parent's binding.
Detail::Binding* Container::FindOwn(std::type_index type, std::string_view id, const std::string& typeName) const {
    auto it = _index.find(Key{type, std::string(id)});
    if (it == _index.end() || it->second.empty()) return nullptr;
    if (it->second.size() > 1) {
        std::string bound;
        for (const Detail::Binding* b : it->second) bound += (bound.empty() ? "" : ", ") + BindingText(*b);
        throw ResolveError(Format("{0}{1} is ambiguous in container '{2}': bound by {3}; give them ids or use "
                                  "ResolveAll",
                                  typeName, IdText(id), _name, bound));
    }
    return it->second.front();
}

// Builds at most one instance per binding. If the factory throws or returns null, the instance
// stays unset and a later resolve tries again.
void* Container::InstanceOf(Detail::Binding& binding) {
    if (binding.instance) return binding.instance;
    if (binding.destroyed || _state == State::Disposing || _state == State::Disposed)
        throw ResolveError(
            Format("cannot create {0}: container '{1}' is being disposed", BindingText(binding), _name));
    BuildScope scope(*this, binding);
    Detail::OwnedPtr made = binding.create(*this);
    if (!made)
        throw ResolveError(
            Format("the factory of {0} in container '{1}' returned null", BindingText(binding), _name));
    // Recorded only once the factory has returned, so dependencies built inside it are listed
    // before the object that needed them. Release() walks the lists backwards and thus destroys
    // the dependent first. Prefilled bindings go to _pools, which is emptied after _owned.
    binding.instance = made.get();
    (binding.prefill ? _pools : _owned).push_back(Owned{&binding, std::move(made)});
    return binding.instance;
}

// The nearest binding wins, so a child's binding hides its parent's for the same type and id.
void* Container::ResolveRaw(std::type_index type, const std::string& typeName, std::string_view id, bool required) {
    RequireNotDisposed(typeName, id);
    for (Container* c = this; c; c = c->_parent) {
        Detail::Binding* binding = c->FindOwn(type, id, typeName);
        if (!binding) continue;
        if (binding->kind == Detail::BindingKind::Method)
            throw ResolveError(Format("{0}{1} is bound FromMethod in container '{2}': use ResolveValue<T>()",
                                      typeName, IdText(id), c->_name));
        // Built in the container that holds the binding, not in the one asked: the factory
        // receives c, and the instance lives until c is released.
        c->InstanceOf(*binding);
        return binding->CastTo(type);
    }
    // Being optional covers a missing binding only; ambiguity, a Method binding or a failing
    // factory still throws above.
    if (!required) return nullptr;
    throw ResolveError(Format("no binding for {0}{1} in {2}{3}", typeName, IdText(id), ChainText(), BuildingText()));
}

// Looks at this container alone, not at its parents, and ignores ids. Results come in binding
// order, and the list is empty when nothing matches.
std::vector<void*> Container::ResolveAllRaw(std::type_index type) {
    RequireNotDisposed("ResolveAll", {});
    std::vector<void*> out;
    // By index: building an instance never adds bindings, but stay safe against it.
    for (size_t i = 0; i < _bindings.size(); ++i) {
        Detail::Binding& binding = *_bindings[i];
        if (binding.kind == Detail::BindingKind::Method) continue;
        bool exposed = std::any_of(binding.exposures.begin(), binding.exposures.end(),
                                   [&](const Detail::Exposure& e) { return e.type == type; });
        if (!exposed) continue;
        InstanceOf(binding);
        out.push_back(binding.CastTo(type));
    }
    return out;
}

// The counterpart of ResolveRaw for Method bindings: it builds nothing and returns the binding
// with the container that holds it. It throws when there is none, so the pair holds no null.
std::pair<Container*, Detail::Binding*> Container::FindValueBinding(std::type_index type,
                                                                    const std::string& typeName,
                                                                    std::string_view id) {
    RequireNotDisposed(typeName, id);
    for (Container* c = this; c; c = c->_parent) {
        Detail::Binding* binding = c->FindOwn(type, id, typeName);
        if (!binding) continue;
        if (binding->kind != Detail::BindingKind::Method)
            throw ResolveError(Format("{0}{1} is bound as an instance in container '{2}': use Resolve<T>()",
                                      typeName, IdText(id), c->_name));
        return {c, binding};
    }
    throw ResolveError(Format("no binding for {0}{1} in {2}{3}", typeName, IdText(id), ChainText(), BuildingText()));
}

// Builds nothing and checks no state. Ambiguous and Method bindings count as well, so true does
// not promise that a resolve will succeed.
bool Container::HasBindingRaw(std::type_index type, std::string_view id) const {
    Key key{type, std::string(id)};
    for (const Container* c = this; c; c = c->_parent) {
        auto it = c->_index.find(key);
        if (it != c->_index.end() && !it->second.empty()) return true;
    }
    return false;
}

// ---- scope ----

template <class Fn>
void Container::RunHooks(const char* hook, State required, Fn&& call) {
    LifetimeGuard ambient(pLifetime());
    Busy busy(*this);  // a hook may dispose us: our objects stay until it has returned
    // By index and with a copy: a hook may dispose this container, which clears the list.
    for (size_t i = 0; i < _participants.size() && _state == required; ++i) {
        Participant participant = _participants[i];
        // Caught per participant, so one that throws does not keep the following ones from their
        // hook. Dispose() is noexcept and relies on this too.
        try {
            call(participant);
        } catch (const std::exception& e) {
            Log::ErrorF("Container '{0}': {1}::{2}() threw: {3}", _name, *participant.binding->typeName, hook,
                        e.what());
        } catch (...) {
            Log::ErrorF("Container '{0}': {1}::{2}() threw an unknown exception", _name,
                        *participant.binding->typeName, hook);
        }
    }
}

// Everything is built and prefilled before the first Initialize() runs. A throw up to that point
// fails the start, while a throwing Initialize() is only logged and the container still starts.
void Container::Start() {
    if (_state != State::Configuring) {
        Log::ErrorF("Container '{0}': Start() called again or after Dispose(); ignored", _name);
        return;
    }
    _state = State::Starting;
    try {
        for (size_t i = 0; i < _bindings.size(); ++i)
            if (_bindings[i]->kind == Detail::BindingKind::Single) InstanceOf(*_bindings[i]);
        LifetimeGuard ambient(pLifetime());
        for (const auto& binding : _bindings)
            if (binding->prefill) binding->prefill(binding->instance);
    } catch (...) {
        // What was built so far stays owned until Dispose(), which then skips the Dispose hooks
        // because _reachedInitialize is still false.
        _state = State::Failed;
        throw;
    }
    for (const auto& binding : _bindings) {
        if (!binding->lifecycle) continue;
        void* p = binding->instance;
        const Detail::LifecycleCasts& h = binding->hooks;
        // Casts may yield null for interfaces the object lacks; the hook lambdas test for that.
        // The order of _bindings becomes the order of every hook, Dispose included.
        _participants.push_back(Participant{binding.get(), h.initializable(p), h.tickable(p), h.lateTickable(p),
                                            h.fixedTickable(p), h.disposable(p)});
    }
    _state = State::Initializing;
    // Set before the hooks run: if an Initialize() disposes the container, the Dispose hooks still
    // run, also for participants whose Initialize() was not reached.
    _reachedInitialize = true;
    RunHooks("Initialize", State::Initializing, [](const Participant& p) {
        if (p.initializable) p.initializable->Initialize();
    });
    // An Initialize() may have disposed us; an unconditional assignment would bring a disposed
    // container back to ticking.
    if (_state == State::Initializing) _state = State::Started;
}

bool Container::ReadyToTick(const char* hook) {
    if (_state == State::Started) return true;
    // Said once: an owner goes on ticking a scope that failed to start every frame.
    if (!_saidNotStarted) {
        _saidNotStarted = true;
        Log::ErrorF("Container '{0}': {1}() outside the started state; ignored (said once)", _name, hook);
    }
    return false;
}

void Container::Tick() {
    if (!ReadyToTick("Tick")) return;
    RunHooks("Tick", State::Started, [](const Participant& p) {
        if (p.tickable) p.tickable->Tick();
    });
}

void Container::LateTick() {
    if (!ReadyToTick("LateTick")) return;
    RunHooks("LateTick", State::Started, [](const Participant& p) {
        if (p.lateTickable) p.lateTickable->LateTick();
    });
}

void Container::FixedTick() {
    if (!ReadyToTick("FixedTick")) return;
    RunHooks("FixedTick", State::Started, [](const Participant& p) {
        if (p.fixedTickable) p.fixedTickable->FixedTick();
    });
}

void Container::Dispose() noexcept {
    if (_state == State::Disposing || _state == State::Disposed) return;
    // Set first: it ends a hook loop running further up the stack, stops new instances and new
    // children, and turns nested Dispose() calls into no-ops.
    _state = State::Disposing;
    {
        Busy busy(*this);  // a hook below may dispose a parent: nobody above destroys anything yet

        // A child's services may use ours until their last moment: children go first, newest first.
        // A child already disposing is further up the stack (its hook disposed us) and ends by itself.
        for (;;) {
            // Searched afresh each round, because a disposed child either unlinks itself from the
            // list or stays in it as Disposing while its hook runs. Neither is picked again, so
            // the loop ends.
            auto next = std::find_if(_children.rbegin(), _children.rend(), [](const Container* child) {
                return child->_state != State::Disposing && child->_state != State::Disposed;
            });
            if (next == _children.rend()) break;
            (*next)->Dispose();
        }

        if (_reachedInitialize)
            RunHooks("Dispose", State::Disposing, [](const Participant& p) {
                if (p.disposable) p.disposable->Dispose();
            });
        // Participants hold plain pointers to the objects, so they go before the objects do.
        _participants.clear();

        // Ending the lifetime drops the scope's tasks and subscriptions while the objects they
        // point into still exist.
        try {
            _lifetime.End();
        } catch (const std::exception& e) {
            Log::ErrorF("Container '{0}': a lifetime end callback threw: {1}", _name, e.what());
        } catch (...) {
            Log::ErrorF("Container '{0}': a lifetime end callback threw an unknown exception", _name);
        }
        // Must be set before the block closes, as Busy's destructor tests it. Without a running
        // hook the count falls from 1 to 0 and releases at once; called from our own Tick it falls
        // from 2 to 1, and the release waits for Tick's Busy.
        _releasePending = true;
    }  // the Busy scope releases us here, unless a hook further up the stack is still running
}

void Container::Release() noexcept {
    // Cleared first, so a Busy ending during the destructors below cannot enter here again, and
    // ~Container() sees that the release took place.
    _releasePending = false;
    auto destroy = [](std::vector<Owned>& list) {
        while (!list.empty()) {
            // Taken off the list and marked destroyed before its destructor runs: a resolve from
            // inside that destructor then throws instead of returning a half-destroyed object.
            Owned owned = std::move(list.back());
            list.pop_back();
            owned.binding->instance = nullptr;
            owned.binding->destroyed = true;
            owned.object.reset();
        }
    };
    destroy(_owned);
    destroy(_pools);

    // Unlinked only after the objects are gone, so their destructors can still resolve through the
    // parent.
    if (_parent) {
        _parent->RemoveChild(this);
        _parent = nullptr;
    }
    _state = State::Disposed;
}

}  // namespace Tolva::Platform
