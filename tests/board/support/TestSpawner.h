/*
 * Stands in for the spawner a board talks to, so that board tests need no pools. The spawn methods
 * create a scene object, wrap it in a recording entity, number it and file it in a map under that
 * number; bubbles and colliders are numbered separately. The entities only store the sorting
 * order, collider state and call counts they receive, and tests read these back through Bubble()
 * and Collider(). An entity despawned by id moves to a retired list, which keeps it readable,
 * whereas Reset destroys those still in the maps.
 */
#pragma once
// A small spawner for board tests: entities are plain scene objects that record
// what the board did to them.
#include <map>
#include <memory>
#include <stdexcept>

#include "bubbles/IBubbleSpawner.h"
#include "platform/scene/Scene.h"

namespace Tolva::Glimmer::Testing {

// The counters count calls rather than hold a flag, so a test can tell a double drop or double
// despawn from a single one.
struct TestBubble final : BubbleFacade {
    TestBubble(Tolva::Platform::GameObject& o, BubbleType type, BubbleColor color) : object(o) {
        _bubbleType = type;
        _bubbleColor = color;
    }
    Tolva::Platform::Transform& pTransform() override { return object.transform(); }
    void SetSortingOrder(int order) override { sortingOrder = order; }
    void EnableCollider(bool enabled) override { colliderOn = enabled; }
    void Drop() override { ++drops; }
    void Despawn() override { ++despawns; }

    Tolva::Platform::GameObject& object;
    int sortingOrder = 0;
    bool colliderOn = false;
    int drops = 0;
    int despawns = 0;
};

struct TestCollider final : BubbleCollider {
    explicit TestCollider(Tolva::Platform::GameObject& o) : object(o) {}
    Tolva::Platform::Transform& pTransform() override { return object.transform(); }
    bool pEnableCollider() const override { return on; }
    void SetEnableCollider(bool enabled) override { on = enabled; }
    void Despawn() override { ++despawns; }

    Tolva::Platform::GameObject& object;
    bool on = false;
    int despawns = 0;
};

class TestSpawner final : public IBubbleSpawner {
public:
    explicit TestSpawner(Tolva::Platform::Scene& scene) : _scene(scene) {}

    // Clearing the maps destroys the entities, so references and pointers to them must not be used
    // afterwards. Entities retired earlier survive, because the retired lists are left as they
    // are. Both sequences start at 0 again.
    void Reset() override {
        for (auto& [id, b] : _bubbles) b->Despawn();
        for (auto& [id, c] : _colliders) c->Despawn();
        _bubbles.clear();
        _colliders.clear();
        _nextBubble = _nextCollider = 0;
    }
    BubbleFacade& SpawnBubble(const BubbleInBoard& data) override {
        // The check comes before Add, so a refused cell creates no scene object and uses up no id.
        if (!IsLevelCellType(data.bubbleType))
            throw std::runtime_error("Unsupported bubble type: " + ToText(data.bubbleType));
        // A colour given for another kind of cell is dropped: a Metal cell with Red is recorded
        // with None.
        return Add(data.bubbleType, data.bubbleType == BubbleType::Color ? data.bubbleColor : BubbleColor::None);
    }
    ShieldFacade* SpawnShield(ShieldType) override { return nullptr; }
    BubbleCollider& SpawnCollider() override {
        auto& object = _scene.CreateObject("collider " + std::to_string(_nextCollider));
        auto c = std::make_unique<TestCollider>(object);
        // The id has to be set before the entity is filed, because the map key is read back from
        // it.
        c->SetId(_nextCollider++);
        TestCollider& ref = *c;
        _colliders[ref.pId()] = std::move(c);
        return ref;
    }
    BubbleFacade& SpawnBoosterLightning() override { return Add(BubbleType::Lightning, BubbleColor::None); }
    BubbleFacade& SpawnBoosterBomb() override { return Add(BubbleType::Bomb, BubbleColor::None); }
    BubbleFacade& SpawnBoosterRainbow() override { return Add(BubbleType::Rainbow, BubbleColor::None); }
    BubbleFacade& SpawnBoosterFireball() override { return Add(BubbleType::Fireball, BubbleColor::None); }
    BubbleFacade* TryGetBubble(int64_t id) override {
        auto it = _bubbles.find(id);
        return it == _bubbles.end() ? nullptr : it->second.get();
    }
    BubbleCollider* TryGetCollider(int64_t id) override {
        auto it = _colliders.find(id);
        return it == _colliders.end() ? nullptr : it->second.get();
    }
    bool TryDespawnBubble(int64_t id) override {
        auto it = _bubbles.find(id);
        if (it == _bubbles.end()) return false;
        it->second->Despawn();
        // Ownership moves out before the entry is erased, so references the board or a test still
        // holds stay valid and the despawn count can be checked. A second call with the same id
        // finds no entry and returns false.
        _retired.push_back(std::move(it->second));
        _bubbles.erase(it);
        return true;
    }
    bool TryDespawnCollider(int64_t id) override {
        auto it = _colliders.find(id);
        if (it == _colliders.end()) return false;
        it->second->Despawn();
        _retiredColliders.push_back(std::move(it->second));
        _colliders.erase(it);
        return true;
    }

    // The cast is sound because Add is what fills the map and it creates TestBubble objects; an
    // unknown id gives null.
    TestBubble* Bubble(int64_t id) { return static_cast<TestBubble*>(TryGetBubble(id)); }
    TestCollider* Collider(int64_t id) { return static_cast<TestCollider*>(TryGetCollider(id)); }
    size_t pBubbleCount() const { return _bubbles.size(); }
    size_t pColliderCount() const { return _colliders.size(); }

private:
    TestBubble& Add(BubbleType type, BubbleColor color) {
        auto& object = _scene.CreateObject("bubble " + std::to_string(_nextBubble));
        auto b = std::make_unique<TestBubble>(object, type, color);
        b->SetId(_nextBubble++);
        TestBubble& ref = *b;
        _bubbles[ref.pId()] = std::move(b);
        return ref;
    }

    // Held by reference, so the scene must outlive the spawner.
    Tolva::Platform::Scene& _scene;
    std::map<int64_t, std::unique_ptr<TestBubble>> _bubbles;
    std::map<int64_t, std::unique_ptr<TestCollider>> _colliders;
    std::vector<std::unique_ptr<TestBubble>> _retired;
    std::vector<std::unique_ptr<TestCollider>> _retiredColliders;
    int64_t _nextBubble = 0, _nextCollider = 0;
};

}  // namespace Tolva::Glimmer::Testing
