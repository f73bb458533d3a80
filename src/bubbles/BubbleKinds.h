#pragma once
// The nine concrete bubble kinds. Each builds its own object tree (its view) under
// the pool container and is handed out by its own pool with the spawn arguments
// type and colour.
#include "bubbles/BubbleFacade.h"
#include "bubbles/BubbleSettings.h"
#include "bubbles/BubbleViews.h"
#include "platform/container/MemoryPool.h"

namespace Tolva::Glimmer {

// Pool plumbing and the view of one kind.
template <class Self, class View>
class BubbleKind : public BubbleFacade {
public:
    View& pView() override { return *_view; }

    void OnSpawned(BubbleType type, BubbleColor color, Tolva::Platform::MemoryPool<Self>& pool) {
        _pool = &pool;
        OnSpawnedBubble(type, color);
    }
    void OnDespawned() {
        _pool = nullptr;
        OnDespawnedBubble();
    }

protected:
    BubbleKind(const BubbleServices& services, View& view) : BubbleFacade(services, view.gameObject()), _view(&view) {
        view.SetFacade(this);
    }
    void ReturnToPool() override {
        if (_pool) _pool->Despawn(static_cast<Self&>(*this));
    }

    View* _view;
    Tolva::Platform::MemoryPool<Self>* _pool = nullptr;
};

class BubbleColorFacade final : public BubbleKind<BubbleColorFacade, BubbleColorView> {
public:
    BubbleColorFacade(const BubbleServices& s, Tolva::Platform::Scene& scene)
        : BubbleKind(s, BubbleTemplates::Color(scene, s.poolContainer)) {}
};

class BubbleMetalFacade final : public BubbleKind<BubbleMetalFacade, BubbleMetalView> {
public:
    BubbleMetalFacade(const BubbleServices& s, Tolva::Platform::Scene& scene)
        : BubbleKind(s, BubbleTemplates::Metal(scene, s.poolContainer)) {}
};

class BubbleDiamondFacade final : public BubbleKind<BubbleDiamondFacade, BubbleDiamondView> {
public:
    BubbleDiamondFacade(const BubbleServices& s, Tolva::Platform::Scene& scene)
        : BubbleKind(s, BubbleTemplates::Diamond(scene, s.poolContainer)) {}
};

class BubbleBlackHoleFacade final : public BubbleKind<BubbleBlackHoleFacade, BubbleBlackHoleView> {
public:
    BubbleBlackHoleFacade(const BubbleServices& s, Tolva::Platform::Scene& scene)
        : BubbleKind(s, BubbleTemplates::BlackHole(scene, s.poolContainer)) {}
};

// A sniper shows its colour in its eye and its zone effect, and draws above its neighbours.
class BubbleSniperFacade final : public BubbleKind<BubbleSniperFacade, BubbleSniperView> {
public:
    static constexpr int RENDERER_OFFSET = 5;

    BubbleSniperFacade(const BubbleServices& s, Tolva::Platform::Scene& scene)
        : BubbleKind(s, BubbleTemplates::Sniper(scene, s.poolContainer)), _settings(s.sniperSettings) {}

    // Renderer v + 5, eye v + 6, half colour v + 6, shield v + 7.
    void SetSortingOrder(int order) override;
    // The zone effect goes away, then it falls like any bubble.
    void Drop() override;
    // Turns the shoot effect towards the target and plays "sniper_shoot".
    void Shoot(Tolva::Platform::Vec3 targetPosition);

protected:
    void OnSpawnedBubble(BubbleType type, BubbleColor color) override;
    void OnRefreshLook() override;

private:
    const BubbleSniperSettings* _settings;
};

// The boosters: their idle effect plays only while they are the cannon's ready bubble.
template <class Self, class View>
class BubbleBoosterKind : public BubbleKind<Self, View> {
public:
    void OnStateReadyShooting() override { this->_view->pIdleEffect().Play(); }
    void OnStateShooting() override { this->_view->pIdleEffect().Stop(); }
    void Despawn() override {
        this->_view->pIdleEffect().Stop(true);
        BubbleFacade::Despawn();
    }

protected:
    using BubbleKind<Self, View>::BubbleKind;
    void OnSpawnedBubble(BubbleType type, BubbleColor color) override {
        BubbleFacade::OnSpawnedBubble(type, color);
        this->_view->pIdleEffect().Stop(true);
    }
};

class BubbleLightningFacade final : public BubbleBoosterKind<BubbleLightningFacade, BubbleLightningView> {
public:
    BubbleLightningFacade(const BubbleServices& s, Tolva::Platform::Scene& scene)
        : BubbleBoosterKind(s, BubbleTemplates::Lightning(scene, s.poolContainer)) {}
};

class BubbleBombFacade final : public BubbleBoosterKind<BubbleBombFacade, BubbleBombView> {
public:
    BubbleBombFacade(const BubbleServices& s, Tolva::Platform::Scene& scene)
        : BubbleBoosterKind(s, BubbleTemplates::Bomb(scene, s.poolContainer)) {}
};

class BubbleRainbowFacade final : public BubbleBoosterKind<BubbleRainbowFacade, BubbleRainbowView> {
public:
    BubbleRainbowFacade(const BubbleServices& s, Tolva::Platform::Scene& scene)
        : BubbleBoosterKind(s, BubbleTemplates::Rainbow(scene, s.poolContainer)) {}
};

class BubbleFireballFacade final : public BubbleBoosterKind<BubbleFireballFacade, BubbleFireballView> {
public:
    BubbleFireballFacade(const BubbleServices& s, Tolva::Platform::Scene& scene)
        : BubbleBoosterKind(s, BubbleTemplates::Fireball(scene, s.poolContainer)) {}
};

}  // namespace Tolva::Glimmer
