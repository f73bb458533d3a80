#pragma once
// A scene object: a name, a tag, a layer, an active flag, a transform, a place
// in its scene's hierarchy and a list of components.
//
// Objects are created and destroyed only through their Scene (Scene::CreateObject,
// Scene::Destroy); a parent owns its children and the scene owns the roots, so
// destroying a parent destroys its subtree.
//
// Destroy is deferred: the object is marked at once (it stops drawing, being
// found, ticking and taking touches; its components get OnDisable) and its memory
// stays valid until Scene::FlushDestroyed at the end of the frame, so references
// taken earlier in the frame never dangle mid-frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Lifetime.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace Tolva::Platform {

class Scene;

class GameObject {
public:
    static constexpr int LAYER_COUNT = 32;

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& pName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& pTag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int pLayer() const { return _layer; }
    void SetLayer(int layer);  // 0..31; anything else is refused with a log line

    void SetActive(bool active);
    bool pActiveSelf() const { return _activeSelf; }
    bool pActiveInHierarchy() const { return _activeInHierarchy; }
    // Destroy was called on this object or an ancestor (the memory is still valid this frame).
    bool pIsDestroyed() const { return _pendingDestroy; }
    // Ends when the object is destroyed: tasks, subscriptions and tweens can be owned by it.
    Lifetime pLifetime();

    Scene& pScene() const { return *_scene; }
    uint64_t pId() const { return _id; }  // creation order within the scene
    // Path of names from the root ("Popups/Win/Star 2"), for error texts.
    std::string pPath() const;

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    GameObject* pParent() const { return _parent; }
    int pChildCount() const { return static_cast<int>(_children.size()); }
    GameObject* GetChild(int index) const;  // nullptr and a log line when out of range
    GameObject* FindChild(std::string_view name) const;  // direct children only

    // ---- components -----------------------------------------------------------------
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *component;
        AttachComponent(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    // This object first, then each ancestor up to the root, whatever their active state.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // Clears out, then adds the components of type T on this object and its descendants,
    // in hierarchy order. Destroyed objects are skipped; inactive ones unless includeInactive.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren(out, includeInactive);
    }

    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        out.clear();
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }

    int pComponentCount() const { return static_cast<int>(_components.size()); }
    Component& GetComponentAt(int index) const { return *_components.at(static_cast<size_t>(index)); }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    GameObject(Scene& scene, std::string name, uint64_t id);
    void AttachComponent(std::unique_ptr<Component> component);
    // Recomputes active-in-hierarchy for this subtree, then tells the components that changed.
    void RefreshActiveSubtree();
    void CollectComponentsPreOrder(std::vector<Component*>& out) const;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (_pendingDestroy || (!includeInactive && !_activeInHierarchy)) return;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& child : _children) child->CollectInChildren(out, includeInactive);
    }

    Scene* _scene;
    uint64_t _id;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyRequested = false;  // Destroy was called on this very object
    bool _pendingDestroy = false;    // on this object or an ancestor
    bool _destroyNotified = false;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    int _worldRendererCount = 0;  // how many of them are world renderers (their moves are tracked)
    std::unique_ptr<LifetimeSource> _lifetime;  // made on first request
    Transform _transform{*this};
};

}  // namespace Tolva::Platform
