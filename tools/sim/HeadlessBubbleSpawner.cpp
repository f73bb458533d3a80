/*
 * Keeps the board's bubbles and colliders as bare scene objects, each wrapped in a small class
 * that stores state and draws nothing. Spawning creates a scene object, wraps it, gives it the
 * next id of its kind and files it in a map that owns the wrapper. Lookups return borrowed
 * pointers from those maps, and despawning or Reset removes the scene object and the wrapper
 * together.
 */
#include "HeadlessBubbleSpawner.h"

#include <stdexcept>
#include <string>

namespace Tolva::Glimmer::Sim {

using Tolva::Platform::GameObject;
using Tolva::Platform::Transform;

namespace {

// Refers to its scene object without owning it; the spawner destroys that object through the
// scene.
class PlainBubble final : public BubbleFacade {
public:
    PlainBubble(GameObject& object, BubbleType type, BubbleColor color) : _object(object) {
        _bubbleType = type;
        _bubbleColor = color;
    }
    GameObject& pObject() { return _object; }
    Transform& pTransform() override { return _object.transform(); }
    void SetSortingOrder(int) override {}
    void EnableCollider(bool) override {}
    void Drop() override {}
    // Does nothing here: the map entry and the scene object stay until TryDespawnBubble or Reset
    // removes them.
    void Despawn() override {}

private:
    GameObject& _object;
};

class PlainCollider final : public BubbleCollider {
public:
    explicit PlainCollider(GameObject& object) : _object(object) {}
    GameObject& pObject() { return _object; }
    Transform& pTransform() override { return _object.transform(); }
    bool pEnableCollider() const override { return _enabled; }
    void SetEnableCollider(bool enabled) override { _enabled = enabled; }
    void Despawn() override {}

private:
    GameObject& _object;
    // Colliders start disabled; the flag is only remembered for whoever asks.
    bool _enabled = false;
};

}  // namespace

HeadlessBubbleSpawner::~HeadlessBubbleSpawner() = default;

// Scene objects go first, because they are reached through the wrappers that clear() frees. The
// downcasts hold because only Add and SpawnCollider fill the maps, with these two classes.
void HeadlessBubbleSpawner::Reset() {
    for (auto& [id, bubble] : _bubbles) _scene.Destroy(static_cast<PlainBubble&>(*bubble).pObject());
    for (auto& [id, collider] : _colliders) _scene.Destroy(static_cast<PlainCollider&>(*collider).pObject());
    _bubbles.clear();
    _colliders.clear();
    _nextBubble = _nextCollider = 0;
}

BubbleFacade& HeadlessBubbleSpawner::SpawnBubble(const BubbleInBoard& data) {
    if (!IsLevelCellType(data.bubbleType))
        throw std::runtime_error("Unsupported bubble type: " + ToText(data.bubbleType));
    // A colour is kept for Color bubbles only; other types get None whatever the data says.
    return Add(data.bubbleType, data.bubbleType == BubbleType::Color ? data.bubbleColor : BubbleColor::None);
}

BubbleCollider& HeadlessBubbleSpawner::SpawnCollider() {
    // The name uses the counter before the next line raises it, so name and id agree: "collider 0"
    // has id 0.
    auto collider = std::make_unique<PlainCollider>(_scene.CreateObject("collider " + std::to_string(_nextCollider)));
    collider->SetId(_nextCollider++);
    // Moving the unique_ptr does not move the object, so this reference stays valid until the
    // collider is despawned or Reset runs.
    BubbleCollider& ref = *collider;
    _colliders[ref.pId()] = std::move(collider);
    return ref;
}

// Shared by SpawnBubble and the booster spawners, which skip SpawnBubble's cell type check.
BubbleFacade& HeadlessBubbleSpawner::Add(BubbleType type, BubbleColor color) {
    auto bubble = std::make_unique<PlainBubble>(_scene.CreateObject("bubble " + std::to_string(_nextBubble)), type,
                                                color);
    bubble->SetId(_nextBubble++);
    BubbleFacade& ref = *bubble;
    _bubbles[ref.pId()] = std::move(bubble);
    return ref;
}

BubbleFacade* HeadlessBubbleSpawner::TryGetBubble(int64_t bubbleId) {
    auto it = _bubbles.find(bubbleId);
    return it == _bubbles.end() ? nullptr : it->second.get();
}

BubbleCollider* HeadlessBubbleSpawner::TryGetCollider(int64_t colliderId) {
    auto it = _colliders.find(colliderId);
    return it == _colliders.end() ? nullptr : it->second.get();
}

// Returns false for an unknown id, so a second call for the same bubble is harmless. The scene
// object is destroyed before the erase, which frees the wrapper that leads to it.
bool HeadlessBubbleSpawner::TryDespawnBubble(int64_t bubbleId) {
    auto it = _bubbles.find(bubbleId);
    if (it == _bubbles.end()) return false;
    _scene.Destroy(static_cast<PlainBubble&>(*it->second).pObject());
    _bubbles.erase(it);
    return true;
}

bool HeadlessBubbleSpawner::TryDespawnCollider(int64_t colliderId) {
    auto it = _colliders.find(colliderId);
    if (it == _colliders.end()) return false;
    _scene.Destroy(static_cast<PlainCollider&>(*it->second).pObject());
    _colliders.erase(it);
    return true;
}

}  // namespace Tolva::Glimmer::Sim
