#pragma once
// The reward presentation every rewarding feature hands its reward to (GUIRewarding_Showing):
// the screen dims, 20 coins and one icon per booster type fly from a glow to the coin and
// booster counters along the arc flight, "+N" floats under the balance, each icon bursts where
// it lands, and GUIRewarding_Hiding follows.
//
// The reward is credited and stored first, as one preferences batch covering the coins and
// every booster stock, before anything moves: closing the game, a kill or a change of scene
// during the presentation loses nothing. The counters start from the balance and stocks as
// they were and count up to the stored values as the icons land. CoinChanged is published by
// the credit (also for 0 coins).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bubbles/SceneEntity.h"
#include "contracts/IBoosterInventoryController.h"
#include "contracts/RewardSignals.h"
#include "ingame/PooledFactory.h"
#include "platform/container/Lifecycle.h"
#include "platform/container/MemoryPool.h"
#include "platform/math/Vector.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"
#include "platform/tweens/TweenManager.h"
#include "rewards/CoinController.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

// The four boosters in the order their counters stand.
inline constexpr std::array<BubbleType, 4> REWARD_BOOSTERS{BubbleType::Bomb, BubbleType::Lightning,
                                                          BubbleType::Rainbow, BubbleType::Fireball};

// The arc flight of reward icons (and the star chest's trail): one cubic Bezier segment from
// `start` to `end` bent by `bendDegrees`. With H = (end - start) / 2 and R(a) turning a vector
// clockwise on screen by a degrees: C1 = start + R(bend) H, C2 = end + R(s 180 - bend) H, where
// s = +1 for a bend above 0, else -1.
struct ArcFlightPath {
    Tolva::Platform::Vec3 start, control1, control2, end;
    static ArcFlightPath Of(Tolva::Platform::Vec3 start, Tolva::Platform::Vec3 end, float bendDegrees);
    Tolva::Platform::Vec3 At(float t) const;
};

// A burst where an icon lands: a ring and sparkles that grow and fade; it goes back to its
// pool by itself 1 s after it was taken.
class GUIRewarding_ItemReceivedEffect final : public Tolva::Glimmer::SceneEntity {
public:
    using Factory = PooledFactory<GUIRewarding_ItemReceivedEffect>;
    static constexpr float LIFE_SECONDS = 1.0f;

    GUIRewarding_ItemReceivedEffect(Tolva::Platform::Scene& scene, Tolva::Platform::TweenManager& tweens,
                                    Tolva::Platform::Transform* poolContainer);
    // Placed at a world position on the layer the flights draw on.
    void PlaceAt(Tolva::Platform::Transform& layer, Tolva::Platform::Vec3 position);

    void OnSpawned(Tolva::Platform::MemoryPool<GUIRewarding_ItemReceivedEffect>& pool);
    void OnDespawned();
    bool pIsSpawned() const { return _pool != nullptr; }

private:
    Tolva::Platform::Task<void> ReturnLater(uint64_t spawn);

    Tolva::Platform::TweenManager& _tweens;
    Tolva::Platform::Transform* _poolContainer;
    Tolva::Platform::Image* _ring = nullptr;
    std::vector<Tolva::Platform::Image*> _sparkles;
    std::vector<Tolva::Platform::Tween> _running;
    Tolva::Platform::MemoryPool<GUIRewarding_ItemReceivedEffect>* _pool = nullptr;
    uint64_t _spawns = 0;
};

// One icon in flight, with a short trail of fading copies behind it.
class GUIRewarding_ItemFlyEffect final : public Tolva::Glimmer::SceneEntity {
public:
    using Factory = PooledFactory<GUIRewarding_ItemFlyEffect>;
    static constexpr float SIZE = 120;  // canvas units at scale 1
    static constexpr float START_DROP = 0.5f;
    static constexpr float RISE_SECONDS = 0.5f;
    static constexpr float GROWN_SCALE = 1.5f;
    static constexpr float HOLD_SECONDS = 0.5f;
    static constexpr float FLIGHT_SECONDS = 1.0f;
    static constexpr float BEND_DEGREES = 30.0f;  // drawn in -30 ... 30

    struct Services {
        Tolva::Platform::Scene& scene;
        Tolva::Platform::TweenManager& tweens;
        Tolva::Platform::Random& random;
        ISoundController& sound;
        GUIRewarding_ItemReceivedEffect::Factory& received;
    };
    GUIRewarding_ItemFlyEffect(const Services& services, Tolva::Platform::Transform* poolContainer);

    // Shows `icon` ("" shows nothing) rising from just below `start`, then flying the arc to
    // `target` (world positions, read when the arc begins, so a layout that moved the counter
    // meanwhile is followed); `onArrived` runs as it lands, when its burst appears on `layer`.
    // Ends once it is back in its pool, a second after landing.
    Tolva::Platform::Task<void> AsyncShow(Tolva::Platform::Transform& layer, std::string icon,
                                          Tolva::Platform::Vec3 start, const Tolva::Platform::Transform& target,
                                          std::function<void()> onArrived);

    void OnSpawned(Tolva::Platform::MemoryPool<GUIRewarding_ItemFlyEffect>& pool);
    void OnDespawned();
    bool pIsSpawned() const { return _pool != nullptr; }
    // The trail's copies are shown (tests).
    bool pTrailOn() const { return _trailOn; }

private:
    class TrailFollower;
    void SetTrail(bool on);

    Services _services;
    Tolva::Platform::Transform* _poolContainer;
    Tolva::Platform::Image* _icon = nullptr;
    TrailFollower* _trail = nullptr;
    bool _trailOn = false;
    std::vector<Tolva::Platform::Tween> _running;
    Tolva::Platform::MemoryPool<GUIRewarding_ItemFlyEffect>* _pool = nullptr;
};

// The scene objects of the presentation (BuildGUIRewardingParts makes them).
struct GUIRewardingParts {
    Tolva::Platform::Canvas* canvas = nullptr;
    Tolva::Platform::Image* shadow = nullptr;
    Tolva::Platform::Transform* coinCollectPoint = nullptr;
    Tolva::Platform::Transform* boosterCollectPoint = nullptr;
    Tolva::Platform::GameObject* glow = nullptr;  // where every flight starts
    Tolva::Platform::Text* coinAmountText = nullptr;
    Tolva::Platform::Text* totalBoosterAmountText = nullptr;
    std::array<Tolva::Platform::Text*, 4> boosterAmountTexts{};  // in REWARD_BOOSTERS order
    Tolva::Platform::RectTransform* plusCoinRect = nullptr;
    Tolva::Platform::Text* plusCoinText = nullptr;
    Tolva::Platform::Transform* flightLayer = nullptr;
};

// Its own canvas over `camera` on the "Loading" layer, above every panel of the scene.
GUIRewardingParts BuildGUIRewardingParts(Tolva::Platform::Scene& scene, Tolva::Platform::Camera* camera);

class GUIRewarding final : public Tolva::Platform::IDisposable {
public:
    static constexpr int COIN_FLIGHTS = 20;  // whatever the amount
    static constexpr float FLIGHT_INTERVAL = 0.1f;
    static constexpr float SHADOW_ALPHA = 0.85f;
    static constexpr float SHADOW_SECONDS = 0.2f;
    static constexpr Tolva::Platform::Vec2 PLUS_TEXT_START{15, 2};
    static constexpr float PLUS_TEXT_END_Y = -70;
    static constexpr float END_WAIT_SECONDS = 1.0f;
    static constexpr int SORTING_ORDER = 700;

    struct Services {
        Tolva::Platform::SignalBus& signals;
        Tolva::Platform::IPreferences& prefs;
        Tolva::Platform::TweenManager& tweens;
        CoinController& coins;
        IBoosterInventoryController& boosters;
        GUIRewarding_ItemFlyEffect::Factory& flights;
    };
    // What a reward left stored, and what the counters showed before it.
    struct Credit {
        int coinsBefore = 0;
        int coinsAfter = 0;
        std::array<int, 4> stockBefore{};
        std::array<int, 4> stockAfter{};
        int totalBefore = 0;
        int totalAfter = 0;
    };

    GUIRewarding(const Services& services, GUIRewardingParts parts);
    ~GUIRewarding() override;
    GUIRewarding(const GUIRewarding&) = delete;
    GUIRewarding& operator=(const GUIRewarding&) = delete;
    void Dispose() override;

    // Credits `reward` in one preferences batch: AddCoin (CoinChanged, also for 0 coins), then
    // every entry's ChangeBoosterQuantity, in order.
    static Credit CreditReward(Tolva::Platform::IPreferences& prefs, CoinController& coins,
                               IBoosterInventoryController& boosters, const GUIRewarding_Showing& reward);
    // What a reward stored earlier (alreadyStored) left: the stored values, and those values less
    // the reward as the counters' starting point.
    static Credit StoredCredit(const CoinController& coins, const IBoosterInventoryController& boosters,
                               const GUIRewarding_Showing& reward);
    // The sprite of a booster's icon; "" for a type that has none.
    static std::string BoosterSprite(BubbleType booster);

    const GUIRewardingParts& pParts() const { return _parts; }
    // Presentations under way.
    int pRunning() const { return _running; }

private:
    void OnShowing(const GUIRewarding_Showing& reward);
    Tolva::Platform::Task<void> Animate(int coinAmount, std::vector<BubbleType> types, Credit credit);
    void ShowCounters(int coins, const std::array<int, 4>& stocks);
    void ShowPlusCoins(int amount);

    Services _services;
    GUIRewardingParts _parts;
    Tolva::Platform::Subscription _shown;
    // What the counters show while icons are landing.
    int _shownCoins = 0;
    std::array<int, 4> _shownStocks{};
    int _running = 0;
};

// Initial size of each of the two effect pools; they grow when a presentation needs more.
struct RewardPoolSizes {
    static constexpr size_t FLY_EFFECT = 12;
    static constexpr size_t RECEIVED_EFFECT = 12;
};

}  // namespace Tolva::Glimmer
