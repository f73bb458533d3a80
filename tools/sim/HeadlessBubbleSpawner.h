#pragma once
// A spawner for running the board without a window: it hands out ids and plain
// scene objects that remember where the board put them, and nothing is drawn.
// Ids follow the game's rule (0, 1, 2, … per kind after every Reset).
#include <cstdint>
#include <map>
#include <memory>

#include "bubbles/IBubbleSpawner.h"
#include "platform/scene/Scene.h"

namespace Tolva::Glimmer::Sim {

class HeadlessBubbleSpawner final : public IBubbleSpawner {
public:
    explicit HeadlessBubbleSpawner(Tolva::Platform::Scene& scene) : _scene(scene) {}
    ~HeadlessBubbleSpawner() override;

    void Reset() override;
    BubbleFacade& SpawnBubble(const BubbleInBoard& data) override;
    ShieldFacade* SpawnShield(ShieldType) override { return nullptr; }
    BubbleCollider& SpawnCollider() override;
    BubbleFacade& SpawnBoosterLightning() override { return Add(BubbleType::Lightning, BubbleColor::None); }
    BubbleFacade& SpawnBoosterBomb() override { return Add(BubbleType::Bomb, BubbleColor::None); }
    BubbleFacade& SpawnBoosterRainbow() override { return Add(BubbleType::Rainbow, BubbleColor::None); }
    BubbleFacade& SpawnBoosterFireball() override { return Add(BubbleType::Fireball, BubbleColor::None); }
    BubbleFacade* TryGetBubble(int64_t bubbleId) override;
    BubbleCollider* TryGetCollider(int64_t colliderId) override;
    bool TryDespawnBubble(int64_t bubbleId) override;
    bool TryDespawnCollider(int64_t colliderId) override;

    size_t pBubbleCount() const { return _bubbles.size(); }

private:
    BubbleFacade& Add(BubbleType type, BubbleColor color);

    Tolva::Platform::Scene& _scene;
    std::map<int64_t, std::unique_ptr<BubbleFacade>> _bubbles;
    std::map<int64_t, std::unique_ptr<BubbleCollider>> _colliders;
    int64_t _nextBubble = 0;
    int64_t _nextCollider = 0;
};

}  // namespace Tolva::Glimmer::Sim
