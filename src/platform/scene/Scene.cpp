/*
 * Owns a tree of objects through unique_ptr lists, one for the roots and one in each parent, and
 * keeps flat lists of raw component pointers beside it for ticking, drawing, canvases and cameras.
 * Destroy only marks a subtree and queues its top object. FlushDestroyed later runs the callbacks,
 * drops the raw pointers and frees the memory, in that order, so the flat lists are not left
 * pointing at freed components. Update holds flushing off while it ticks, so components may
 * destroy objects in the middle of the walk.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Renderers.h"

namespace Tolva::Platform {

namespace {

// Appends a parent before its children; the flush relies on this for the order of its callbacks.
void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (int i = 0; i < object.pChildCount(); ++i) CollectSubtree(*object.GetChild(i), out);
}

size_t CountSubtree(const GameObject& object) {
    size_t n = 1;
    for (int i = 0; i < object.pChildCount(); ++i) n += CountSubtree(*object.GetChild(i));
    return n;
}

GameObject* FindInSubtree(GameObject& object, std::string_view name) {
    // A destroyed object hides its whole subtree from the search, not just itself.
    if (object.pIsDestroyed()) return nullptr;
    if (object.pName() == name) return &object;
    for (int i = 0; i < object.pChildCount(); ++i)
        if (GameObject* found = FindInSubtree(*object.GetChild(i), name)) return found;
    return nullptr;
}

// Clears a flag when the block ends, exceptions included.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};

}  // namespace

Scene::Scene(std::string name) : _name(std::move(name)) {}

Scene::~Scene() { DestroyEverything(); }

// Collects the root pointers first, so the loop does not depend on _roots staying unchanged while
// Destroy refreshes components. _updating is cleared because FlushDestroyed refuses to run while
// it is set.
void Scene::DestroyEverything() {
    std::vector<GameObject*> roots;
    for (const auto& r : _roots) roots.push_back(r.get());
    for (GameObject* r : roots) Destroy(*r);
    _updating = false;
    FlushDestroyed();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    if (parent && &parent->gameObject().pScene() != this) {
        Log::ErrorF("Scene '{0}': object '{1}' cannot be created under '{2}' of scene '{3}'; it becomes a root",
                    _name, name, parent->gameObject().pPath(), parent->gameObject().pScene().pName());
        parent = nullptr;
    }
    std::unique_ptr<GameObject> holder(new GameObject(*this, std::move(name), NextId()));
    GameObject& object = *holder;
    if (parent) {
        GameObject& p = parent->gameObject();
        object._parent = &p;
        object._activeInHierarchy = p._activeInHierarchy;
        object._pendingDestroy = p._pendingDestroy;  // born into a dying subtree, dies with it
        p._children.push_back(std::move(holder));
    } else {
        _roots.push_back(std::move(holder));
    }
    ++_objectCount;
    return object;
}

GameObject* Scene::Instantiate(const std::function<GameObject&(Scene&, Transform*)>& templateFn, Transform* parent) {
    GameObject& made = templateFn(*this, parent);
    // The foreign object is only reported: it stays alive in the scene that made it.
    if (&made.pScene() != this) {
        Log::ErrorF("Scene '{0}': the template made '{1}' in scene '{2}'", _name, made.pPath(), made.pScene().pName());
        return nullptr;
    }
    // Covers a template that ignored the parent it was given.
    if (made.transform().pParent() != parent) made.transform().SetParent(parent, false);
    return &made;
}

void Scene::Destroy(GameObject& object) {
    if (&object.pScene() != this) {
        Log::ErrorF("Scene '{0}': cannot destroy '{1}', it belongs to scene '{2}'", _name, object.pPath(),
                    object.pScene().pName());
        return;
    }
    // Already going, on its own or with an ancestor.
    if (object._destroyRequested || object._pendingDestroy) return;
    // _destroyRequested marks just the object asked for, while _pendingDestroy covers its whole
    // subtree. The flush needs the first to tell queued tops from objects that merely go along.
    object._destroyRequested = true;
    _destroyQueue.push_back(&object);
    MarkPending(object);
}

// Flags the whole subtree before refreshing the first component, so no refresh meets a half-marked
// subtree. Both lists are gathered up front, so changes to the tree during a refresh cannot
// disturb the loops.
void Scene::MarkPending(GameObject& object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    std::vector<Component*> components;
    for (GameObject* o : subtree) {
        o->_pendingDestroy = true;
        for (const auto& c : o->_components) components.push_back(c.get());
    }
    for (Component* c : components) c->RefreshEnabledState();
}

void Scene::FlushDestroyed() {
    // A nested call from a callback can return at once: the outer loop runs until the queue is
    // empty and picks up whatever was added.
    if (_flushing) return;
    if (_updating) {
        Log::ErrorF("Scene '{0}': FlushDestroyed called during Update; it runs at the end of the frame", _name);
        return;
    }
    FlagScope flushing(_flushing);
    while (!_destroyQueue.empty()) {
        std::vector<GameObject*> queue = std::move(_destroyQueue);
        _destroyQueue.clear();

        // Only the topmost requests: the rest go with their ancestor.
        std::vector<GameObject*> tops;
        for (GameObject* o : queue) {
            bool covered = false;
            // Destroying a child and then its parent queues both; the child finds the requested
            // parent above it and is left out, so it is not freed twice. In the reverse order
            // Destroy already ignores the child.
            for (GameObject* p = o->_parent; p && !covered; p = p->_parent) covered = p->_destroyRequested;
            if (!covered) tops.push_back(o);
        }

        // Callbacks may create children under a dying object; walk again until nothing new shows up.
        for (bool again = true; again;) {
            again = false;
            std::vector<GameObject*> dying;
            for (GameObject* t : tops) CollectSubtree(*t, dying);
            for (GameObject* o : dying) {
                if (o->_destroyNotified) continue;
                again = true;
                o->_destroyNotified = true;
                o->_pendingDestroy = true;
                // Indexed, with the size read again each round, because a callback may add
                // components to this object.
                for (size_t i = 0; i < o->_components.size(); ++i) {
                    Component* c = o->_components[i].get();
                    c->RefreshEnabledState();
                    if (c->_destroyed) continue;
                    // Set before OnDestroy, so the component already counts as destroyed inside
                    // its own callback and RendererMoved no longer queues it.
                    c->_destroyed = true;
                    c->OnDestroy();
                }
                auto listeners = _destroyListeners;  // a listener may add or remove listeners
                for (auto& [id, fn] : listeners) fn(*o);
                if (o->_lifetime) o->_lifetime->End();
            }
        }

        // The registries must let go before the objects are freed below. For renderers, Remove
        // clears the queued flag and PruneQueue then reads it through the pointer, so both need
        // the renderer alive.
        auto gone = [](const Component* c) { return c->_destroyed; };
        std::erase_if(_ticking, gone);
        std::erase_if(_worldRenderers, [&](WorldRenderer* r) {
            if (!r->_destroyed) return false;
            _rendererIndex.Remove(*r);
            return true;
        });
        _rendererIndex.PruneQueue();
        std::erase_if(_canvases, gone);
        std::erase_if(_cameras, gone);

        for (GameObject* t : tops) {
            // Counted while the subtree still exists; descendants are freed along with their top
            // object.
            _objectCount -= CountSubtree(*t);
            std::unique_ptr<GameObject> holder = Detach(*t);
            holder.reset();
        }
    }
}

uint64_t Scene::AddDestroyListener(std::function<void(GameObject&)> listener) {
    uint64_t id = _nextListenerId++;
    _destroyListeners.emplace_back(id, std::move(listener));
    return id;
}

// The flush calls a copy of the list for each object, so a listener removed during a callback can
// still be called for that object, but not for the next one.
void Scene::RemoveDestroyListener(uint64_t id) {
    std::erase_if(_destroyListeners, [id](const auto& entry) { return entry.first == id; });
}

GameObject* Scene::FindObject(std::string_view name) const {
    for (const auto& root : _roots)
        if (GameObject* found = FindInSubtree(*root, name)) return found;
    return nullptr;
}

GameObject* Scene::GetRoot(int index) const {
    if (index < 0 || index >= pRootCount()) {
        Log::ErrorF("Scene '{0}': root index {1} is out of range (it has {2} roots)", _name, index, pRootCount());
        return nullptr;
    }
    return _roots[static_cast<size_t>(index)].get();
}

void Scene::Update(float dt) {
    SyncCanvases();
    // While this is set FlushDestroyed refuses to run, so a component destroyed during the tick
    // stays allocated and its entry in _ticking stays valid.
    FlagScope updating(_updating);
    // Only entries that existed when the tick began; the list only grows until the next flush.
    const size_t count = _ticking.size();
    // Goes by index because attaching a component may reallocate the list, which would break
    // iterators.
    for (size_t i = 0; i < count; ++i) {
        Component* c = _ticking[i];
        if (c->pIsActiveAndEnabled()) c->Update(dt);
    }
}

void Scene::OnComponentAttached(Component& component) {
    if (component._wantsUpdate) _ticking.push_back(&component);
    // The cast is done once here and remembered in _worldRenderer, which is what allows the
    // static_cast in RenderersMoved.
    if (auto* r = dynamic_cast<WorldRenderer*>(&component)) {
        _worldRenderers.push_back(r);
        component._worldRenderer = true;
        ++component._owner->_worldRendererCount;
        _rendererIndex.Add(*r);
    }
    if (auto* c = dynamic_cast<Canvas*>(&component)) _canvases.push_back(c);
    if (auto* c = dynamic_cast<Camera*>(&component)) _cameras.push_back(c);
}

void Scene::RenderersMoved(GameObject& object) {
    for (const auto& c : object._components)
        if (c->_worldRenderer && !c->_destroyed) _rendererIndex.Queue(static_cast<WorldRenderer&>(*c));
}

void Scene::RendererMoved(WorldRenderer& renderer) {
    // A destroyed renderer must not get back into the queue: after the flush frees it, Refresh
    // would follow a dangling pointer.
    if (!renderer._destroyed) _rendererIndex.Queue(renderer);
}

Camera* Scene::MainCamera() const {
    for (Camera* c : _cameras)
        if (c->pIsMain() && c->pIsActiveAndEnabled()) return c;
    return nullptr;
}

void Scene::SyncCanvases() {
    // Root canvases first: a nested canvas copies its root's view.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < _canvases.size(); ++i) {
            Canvas* c = _canvases[i];
            // Pass 0 takes the canvases where pIsRootCanvas is true, pass 1 the others.
            if (c->pIsActiveAndEnabled() && c->pIsRootCanvas() == (pass == 0)) c->Sync();
        }
}

std::vector<std::unique_ptr<GameObject>>& Scene::SiblingsOf(GameObject& object) {
    return object._parent ? object._parent->_children : _roots;
}

// Moves ownership to the caller and closes the gap, keeping the order of the other siblings. The
// object must be in the list SiblingsOf returns, and its _parent is left as it was.
std::unique_ptr<GameObject> Scene::Detach(GameObject& object) {
    auto& siblings = SiblingsOf(object);
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    std::unique_ptr<GameObject> holder = std::move(*it);
    siblings.erase(it);
    return holder;
}

}  // namespace Tolva::Platform
