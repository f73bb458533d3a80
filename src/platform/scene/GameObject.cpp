/*
 * Keeps OnEnable and OnDisable calls in step with whether a component is really active. Switching
 * a component, switching an object and attaching a component all end in
 * Component::RefreshEnabledState, which compares the present state with the one last reported and
 * calls back only on a difference. An object switch first rewrites the active flags down its
 * subtree and gathers the affected components in a scratch list held by the scene, then refreshes
 * them in turn.
 */
#include "platform/scene/GameObject.h"

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace Tolva::Platform {

// ---- Component ---------------------------------------------------------------------------

Transform& Component::transform() const { return _owner->transform(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    RefreshEnabledState();
}

bool Component::pIsActiveAndEnabled() const {
    return _enabled && !_destroyed && _owner->_activeInHierarchy && !_owner->_pendingDestroy;
}

void Component::RefreshEnabledState() {
    bool now = pIsActiveAndEnabled();
    if (now == _notifiedEnabled) return;
    // Recorded before the callback, so an OnEnable that switches its own component off gets the
    // matching OnDisable from the nested call.
    _notifiedEnabled = now;
    if (now)
        OnEnable();
    else
        OnDisable();
}

// ---- GameObject --------------------------------------------------------------------------

GameObject::GameObject(Scene& scene, std::string name, uint64_t id) : _scene(&scene), _id(id), _name(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= LAYER_COUNT) {
        Log::ErrorF("GameObject '{0}': layer {1} is outside 0..{2}; it stays on layer {3}", pPath(), layer,
                    LAYER_COUNT - 1, _layer);
        return;
    }
    if (_layer == layer) return;
    _layer = layer;
    ++Transform::s_changeVersion;  // the physics world keeps each collider's layer with its shape
    _transform.ReportWatched();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Under an inactive parent the walk finds no change and no callback runs; the flag counts once
    // the parent comes on.
    _activeSelf = active;
    RefreshActiveSubtree();
}

Lifetime GameObject::pLifetime() {
    if (!_lifetime) {
        _lifetime = std::make_unique<LifetimeSource>(pPath());
        // A lifetime first asked for after the destroy notice is handed out already ended, so a
        // late caller does not wait on it.
        if (_destroyNotified) _lifetime->End();
    }
    return _lifetime->pLifetime();
}

std::string GameObject::pPath() const {
    std::string path = _name;
    for (const GameObject* p = _parent; p; p = p->_parent) path = p->_name + "/" + path;
    return path;
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= pChildCount()) {
        Log::ErrorF("GameObject '{0}': child index {1} is out of range (it has {2} children)", pPath(), index,
                    pChildCount());
        return nullptr;
    }
    return _children[static_cast<size_t>(index)].get();
}

GameObject* GameObject::FindChild(std::string_view name) const {
    // An object marked for destruction is still in the list until the flush; skipping it lets a
    // new child of the same name be found.
    for (const auto& child : _children)
        if (!child->_pendingDestroy && child->_name == name) return child.get();
    return nullptr;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner is set first because OnAwake may call transform(), which dereferences it.
    c->_owner = this;
    c->_id = _scene->NextId();
    _components.push_back(std::move(component));
    _scene->OnComponentAttached(*c);
    c->OnAwake();
    c->RefreshEnabledState();
}

void GameObject::RefreshActiveSubtree() {
    // Flags first for the whole subtree, callbacks after: a callback then sees a consistent tree.
    Scene::WalkSpan span(_scene->_walkScratch);
    std::vector<Component*>& changed = span.list;
    struct Walker {
        static void Walk(GameObject& o, bool parentActive, std::vector<Component*>& out) {
            bool now = o._activeSelf && parentActive;
            if (now == o._activeInHierarchy) return;  // the subtree below is unchanged as well
            o._activeInHierarchy = now;
            for (const auto& c : o._components) out.push_back(c.get());
            for (const auto& child : o._children) Walk(*child, now, out);
        }
    };
    bool parentActive = _parent ? _parent->_activeInHierarchy : true;
    Walker::Walk(*this, parentActive, changed);
    // By index: a callback may switch other objects, which appends to (and moves) the same list.
    const size_t end = changed.size();
    // The state is read afresh here: a component that an earlier callback has switched back to its
    // last reported state gets no call. Nested switches refresh their own entries, which lie past
    // end.
    for (size_t i = span.begin; i < end; ++i) changed[i]->RefreshEnabledState();
}

void GameObject::CollectComponentsPreOrder(std::vector<Component*>& out) const {
    for (const auto& c : _components) out.push_back(c.get());
    for (const auto& child : _children) child->CollectComponentsPreOrder(out);
}

}  // namespace Tolva::Platform
