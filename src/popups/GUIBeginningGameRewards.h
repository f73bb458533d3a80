#pragma once
// The rewards banner of the game scene, the one presenter of InGameRewards_Showing: what a level
// attempt receives (the pre-level boosters at the level start, the out-of-moves rewards, rewarded
// boosters) flies in on a band across the screen, stands for a second, flies out, and is then
// handed to the cannon; InGameRewards_Hiding follows.
//
//   one item per amount > 0, in order: bubbles, triple swap, bomb, lightning, rainbow, fireball,
//   each "+N" with its icon, starting at x = -1024 (canvas units, from the band's centre);
//   the band fades in (0.4 s); item i's place: x = w/2 + (w + 40) i - T/2, T = n w + 40 n - 1
//   (w the first item's width), reached in 0.5 s out-circ, last item first, 0.25 s apart;
//   1 s; out to x = 1024 in 0.5 s in-circ, last item first, 0.25 s apart, the band fading out
//   (0.5 s) with the first; then the grant and the hiding record.
//
// The grant: bubbles → RewardBubbles(n); triple swap → UseBoosterTripleSwap(); each in-game
// booster with an amount: a one-time rewarded booster (RewardBooster(type, false)) when the
// rewards came from a video, else AddBooster(type, n) and that booster loaded.
#include <functional>
#include <string>
#include <vector>

#include "bubbles/SceneEntity.h"
#include "cannon/CannonInventoryHandler.h"
#include "contracts/PopupSignals.h"
#include "ingame/PooledFactory.h"
#include "platform/container/Container.h"
#include "platform/container/MemoryPool.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/UiElements.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"
#include "platform/tweens/TweenManager.h"
#include "popups/NoRewardPopups.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

// One reward on the band: its icon and "+N". Pooled.
class GUIBeginningGameRewards_Item final : public SceneEntity {
public:
    using Factory = PooledFactory<GUIBeginningGameRewards_Item>;
    static constexpr float SIZE = 220;

    GUIBeginningGameRewards_Item(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* poolContainer);
    void Init(const std::string& icon, int amount);
    // Back to the pool it came from (nothing when it is not out of one).
    void Despawn();
    void OnSpawned(Tolva::Platform::MemoryPool<GUIBeginningGameRewards_Item>& pool) { _pool = &pool; }
    void OnDespawned();

    Tolva::Platform::RectTransform& pRectTransform() const { return *_rectTransform; }
    Tolva::Platform::Image& pIconImage() const { return *_iconImage; }
    Tolva::Platform::Text& pAmountText() const { return *_amountText; }
    bool pIsSpawned() const { return _pool != nullptr; }

private:
    Tolva::Platform::Transform* _poolContainer;
    Tolva::Platform::RectTransform* _rectTransform = nullptr;
    Tolva::Platform::Image* _iconImage = nullptr;
    Tolva::Platform::Text* _amountText = nullptr;
    Tolva::Platform::MemoryPool<GUIBeginningGameRewards_Item>* _pool = nullptr;
};

class GUIBeginningGameRewards final : public IPopupShownBy<InGameRewards_Showing> {
public:
    static constexpr int SORTING_ORDER = 250;  // over the HUD, under the popups
    static constexpr float START_X = -1024;
    static constexpr float END_X = 1024;
    static constexpr float GAP = 40;
    static constexpr float BAND_IN_SECONDS = 0.4f;
    static constexpr float MOVE_SECONDS = 0.5f;
    static constexpr float BETWEEN_SECONDS = 0.25f;
    static constexpr float STAND_SECONDS = 1.0f;
    static constexpr size_t POOL_SIZE = 6;

    struct Services {
        Tolva::Platform::Scene& scene;
        Tolva::Platform::SignalBus& signals;
        Tolva::Platform::TweenManager& tweens;
        GUIBeginningGameRewards_Item::Factory& items;
        Tolva::Platform::Lazy<CannonInventoryHandler> cannon;  // made after the banner
        ISoundController& sound;
    };

    explicit GUIBeginningGameRewards(const Services& services);
    ~GUIBeginningGameRewards() override;

    // The places of n items w wide (canvas units from the band's centre).
    static float TargetX(int index, int count, float width);

    bool pIsShown() const;
    const std::vector<GUIBeginningGameRewards_Item*>& pItems() const { return _items; }
    Tolva::Platform::Image& pBackground() const { return *_backgroundImage; }
    Tolva::Platform::Canvas& pCanvas() const { return *_canvas; }

private:
    Tolva::Platform::Task<void> Present(InGameRewards_Showing rewards);
    void Grant(const InGameRewards_Showing& rewards);

    Services _s;
    Tolva::Platform::Lifetime _objects;
    Tolva::Platform::Canvas* _canvas = nullptr;
    Tolva::Platform::RectTransform* _rewardContainer = nullptr;
    Tolva::Platform::Image* _backgroundImage = nullptr;
    std::string _bubblesSprite = "prebooster_extra_bubbles";
    std::string _swap3BoosterSprite = "prebooster_triple_swap";
    std::string _bombBoosterSprite = "booster_bomb";
    std::string _lightningBoosterSprite = "booster_lightning";
    std::string _rainbowBoosterSprite = "booster_rainbow";
    std::string _fireballBoosterSprite = "booster_fireball";
    std::vector<GUIBeginningGameRewards_Item*> _items;
    Tolva::Platform::Subscription _shown;
};

// Binds the banner and its pool in the game scene (needs the SignalBus, the TweenManager, the
// sound and, by its first showing, the CannonInventoryHandler).
void InstallBeginningGameRewards(Tolva::Platform::Container& c);

}  // namespace Tolva::Glimmer
