#pragma once
// A component is behaviour or data attached to a scene object: renderers,
// UI pieces, colliders, the game's own views. The object owns its components;
// they live exactly as long as it does.
//
// Enabled state: a component counts as "active and enabled" while its own
// enabled flag is on, its object is active in the hierarchy and the object has
// not been destroyed. OnEnable/OnDisable are called on every change of that,
// exactly once per change (never twice in a row), so a component can register
// and unregister itself there.
#include <cstdint>

namespace Tolva::Platform {

class GameObject;
class Transform;

// What the UI walks (drawing and touches) need to know of a component, read without a
// dynamic_cast per component per frame. Set once by the UI classes' constructors.
enum class UiKind : uint8_t { None, Canvas, CanvasGroup, Graphic, Button, Blocker };

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *_owner; }
    bool pIsAttached() const { return _owner != nullptr; }
    Transform& transform() const;

    void SetEnabled(bool enabled);
    bool pEnabled() const { return _enabled; }
    bool pIsActiveAndEnabled() const;
    // Creation order within the scene; ties in drawing order are broken by it.
    uint64_t pId() const { return _id; }
    UiKind pUiKind() const { return _uiKind; }

    // Once, right after the component is attached: the owner is known here, the constructor does not know it.
    virtual void OnAwake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // When the object is destroyed (at the end of the frame it was destroyed in), before its memory goes.
    virtual void OnDestroy() {}
    // After the owner (or one of its ancestors) got a new parent.
    virtual void OnTransformParentChanged() {}
    // Per frame from Scene::Update, only for components that asked for it with WantUpdates().
    virtual void Update(float dt) { (void)dt; }

protected:
    Component() = default;
    explicit Component(UiKind kind) : _uiKind(kind) {}
    // Call from the constructor of a component that animates itself.
    void WantUpdates() { _wantsUpdate = true; }

private:
    friend class GameObject;
    friend class Scene;
    void RefreshEnabledState();

    GameObject* _owner = nullptr;
    uint64_t _id = 0;
    bool _enabled = true;
    bool _notifiedEnabled = false;  // what the last OnEnable/OnDisable said
    bool _wantsUpdate = false;
    bool _destroyed = false;
    bool _worldRenderer = false;  // a WorldRenderer (set when attached; no cast when its transform moves)
    UiKind _uiKind = UiKind::None;
};

}  // namespace Tolva::Platform
