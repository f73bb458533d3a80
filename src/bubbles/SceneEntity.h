#pragma once
// The scene object behind a pooled entity. A pool owns its entities as plain
// objects while the scene owns their object trees, so the entity holds its root
// object and destroys it when it is destroyed itself (unless the scene already
// took the object down). SetActive is what the pool calls: idle entities are
// inactive, so they are neither drawn nor found by ray casts.
#include <optional>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace Tolva::Glimmer {

class SceneEntity {
public:
    SceneEntity(const SceneEntity&) = delete;
    SceneEntity& operator=(const SceneEntity&) = delete;

    void SetActive(bool active) {
        if (IsObjectAlive()) _root->SetActive(active);
    }
    Tolva::Platform::GameObject* pGameObject() const { return IsObjectAlive() ? _root : nullptr; }

protected:
    SceneEntity() = default;
    explicit SceneEntity(Tolva::Platform::GameObject& root) : _root(&root), _rootLifetime(root.pLifetime()) {}
    ~SceneEntity() {
        if (IsObjectAlive() && !_root->pIsDestroyed()) _root->pScene().Destroy(*_root);
    }
    bool IsObjectAlive() const { return _root && _rootLifetime && _rootLifetime->pIsAlive(); }
    // Idle objects wait under the pool container; a container that is gone leaves them where they are.
    void Park(Tolva::Platform::Transform* poolContainer) {
        if (IsObjectAlive() && poolContainer && !poolContainer->gameObject().pIsDestroyed())
            _root->transform().SetParent(poolContainer, false);
    }

    Tolva::Platform::GameObject* _root = nullptr;
    std::optional<Tolva::Platform::Lifetime> _rootLifetime;
};

}  // namespace Tolva::Glimmer
