#pragma once
// Every bubble on screen: on the board, in the cannon or in flight. A facade is
// a pooled entity: its identity (id, board index, type, colour), its optional
// half-colour and shield overlays, and all of its motions. Its visual parts sit
// on its view (BubbleViews.h); each concrete kind (BubbleKinds.h) brings its own
// view and pool.
//
// Motions are tasks on the main thread, one step per frame, started without
// waiting. At most one flight and one nudge run per bubble: a new one cancels
// the old, and Despawn cancels every motion, so a bubble always comes back
// from its pool at rest.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "bubbles/AimSection.h"
#include "bubbles/BubbleCollider.h"
#include "bubbles/SceneEntity.h"
#include "level/BubbleEnums.h"
#include "platform/scene/Transform.h"
#include "platform/tasks/Cancellation.h"
#include "platform/tasks/Task.h"

namespace Tolva::Platform {
class FrameTime;
class Random;
}  // namespace Tolva::Platform

namespace Tolva::Glimmer {

class BubbleHalfColorFacade;
class BubbleView;
class IBoardView;
class IBoosterTrailFactory;
class IBubbleSpawner;
class IColorTrailFactory;
class IPopEffectHandler;
class ShieldFacade;
struct BubbleSettings;
class ColorLooks;
struct BubbleSniperSettings;
struct CannonInventorySettings;
struct MatchingSettings;
struct ShootingSettings;

// A broken invariant of an entity (a shield that is not there); ends the running task.
class BubbleEntityError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the scene gives every bubble entity.
struct BubbleServices {
    const BubbleSettings* bubbleSettings = nullptr;
    IBubbleSpawner* bubbleSpawner = nullptr;
    IBoardView* boardView = nullptr;
    const MatchingSettings* matchingSettings = nullptr;
    const ShootingSettings* shootingSettings = nullptr;
    const CannonInventorySettings* inventorySettings = nullptr;
    IPopEffectHandler* effectHandler = nullptr;
    IColorTrailFactory* colorTrailFactory = nullptr;
    IBoosterTrailFactory* boosterTrailFactory = nullptr;
    Tolva::Platform::FrameTime* time = nullptr;
    Tolva::Platform::Random* random = nullptr;
    Tolva::Platform::Transform* poolContainer = nullptr;  // parent of idle entities
    const BubbleSniperSettings* sniperSettings = nullptr;
    const ColorLooks* looks = nullptr;  // none: the plain colour looks
};

class BubbleFacade : public SceneEntity {
public:
    static constexpr int FLIGHT_SORTING_ORDER = 50;  // where a landed shot draws
    static constexpr float THROW_SPEED = 2.1f;
    static constexpr float THROW_SCALE_TIME = 0.1f;

    virtual ~BubbleFacade() = default;

    int64_t pId() const { return _id; }
    void SetId(int64_t id) { _id = id; }  // given by the spawner
    int pIndexInBoard() const { return _indexInBoard; }
    void SetIndexInBoard(int index) { _indexInBoard = index; }
    BubbleType pBubbleType() const { return _bubbleType; }
    BubbleColor pBubbleColor() const { return _bubbleColor; }
    // Whether the pool has handed it out and it has not gone back yet.
    bool pIsSpawned() const { return _spawned; }

    // The view of the concrete kind; the base has none and raises "Did not implement View property!".
    virtual BubbleView& pView();
    virtual Tolva::Platform::Transform& pTransform();
    // Drawing order of the bubble's renderer (its half colour and shield follow it).
    virtual void SetSortingOrder(int order);
    // Switches every collider of the bubble's view.
    virtual void EnableCollider(bool enabled);

    // Hooks: it became the cannon's ready booster, it was fired, it landed. Empty in the base.
    virtual void OnStateReadyShooting() {}
    virtual void OnStateShooting() {}
    virtual void OnStateLandingBoard() {}

    // Starts the fall of a bubble cut off from the top, without waiting; below the ground
    // line it goes back through the spawner.
    virtual void Drop();
    // Overlays go back, collider off, every motion cancelled, back to its pool; a second call is harmless.
    virtual void Despawn();

    BubbleHalfColorFacade* pHalfColorFacade() const { return _halfColorFacade; }
    ShieldFacade* pShieldFacade() const { return _shieldFacade; }
    // Hangs an overlay on the renderer child at rest (the spawner dresses colour bubbles with them).
    void AttachHalfColor(BubbleHalfColorFacade* halfColor);
    // Shows the sprites of the bubble's type and colour again (and its half colour's), in the
    // colour looks in force: after colour-blind symbols were switched.
    void RefreshLook();
    void AttachShield(ShieldFacade* shield);
    // Breaks the shield: DoubleChains leaves a fresh Chains shield, any other leaves none.
    void BreakShield();
    // A new shield of that type from the spawner, over the bubble (ice and water spreading).
    void SpreadShield(ShieldType shieldType);

    // Flies the aim path, leg by leg; with waving the last leg is slower and the bubble ends on
    // the target cell relative to the board container (a board that scrolled meanwhile is followed).
    void MovePath(const std::vector<AimSection>& path, bool enableWaving, std::function<void()> onCompleted);
    // Straight at the target at `speed` units per second, then despawns itself (the fireball).
    void MoveToTargetAndDespawn(Tolva::Platform::Vec3 targetPosition, float speed);
    // The nudge of a neighbour of a hit: the sprite is pushed along velocity and springs back.
    void WaveWithForce(Tolva::Platform::Vec3 velocity, float delayTime);
    // The cleaning throw at a win: a ballistic arc, then a colour pop and back to the spawner.
    Tolva::Platform::Task<void> AsyncThrowParabola();
    // Uniform scale from the current x scale to targetScale, linear in time.
    Tolva::Platform::Task<void> AsyncScale(float targetScale, float duration,
                                           Tolva::Platform::CancellationToken cancellationToken = {});
    // Swings about centerPosition through `angle` degrees, ending at relativePosition.
    Tolva::Platform::Task<void> AsyncMoveOnCurves(Tolva::Platform::Vec3 centerPosition,
                                                  Tolva::Platform::Vec3 relativePosition, float angle, float duration,
                                                  Tolva::Platform::CancellationToken cancellationToken = {});

    bool pIsFlying() const { return _flying; }
    bool pIsDropping() const { return _dropping; }
    bool pIsWaving() const { return _waving; }
    const std::vector<AimSection>& pPath() const { return _path; }

protected:
    // A stand-in that only the board model sees (no scene object, no services).
    BubbleFacade() = default;
    BubbleFacade(const BubbleServices& services, Tolva::Platform::GameObject& root);

    // The spawn hook of every kind: stores type and colour and shows the sprite of the settings.
    virtual void OnSpawnedBubble(BubbleType type, BubbleColor color);
    // The look of the kind's extra parts after RefreshLook (the sniper's eye).
    virtual void OnRefreshLook() {}
    // Hands the object back to the pool that gave it out (if it still has one).
    virtual void ReturnToPool() {}
    void OnDespawnedBubble();
    int RendererSortingOrder();

    int64_t _id = -1;
    int _indexInBoard = -1;
    BubbleType _bubbleType = BubbleType::Color;
    BubbleColor _bubbleColor = BubbleColor::None;

    const BubbleSettings* _bubbleSettings = nullptr;
    const ColorLooks* _looks = nullptr;
    IBubbleSpawner* _bubbleSpawner = nullptr;
    IBoardView* _boardView = nullptr;
    const MatchingSettings* _matchingSettings = nullptr;
    const ShootingSettings* _shootingSettings = nullptr;
    const CannonInventorySettings* _inventorySettings = nullptr;
    IPopEffectHandler* _effectHandler = nullptr;
    IColorTrailFactory* _colorTrailFactory = nullptr;
    IBoosterTrailFactory* _boosterTrailFactory = nullptr;
    Tolva::Platform::FrameTime* _time = nullptr;
    Tolva::Platform::Random* _random = nullptr;
    Tolva::Platform::Transform* _poolContainer = nullptr;

    BubbleHalfColorFacade* _halfColorFacade = nullptr;
    ShieldFacade* _shieldFacade = nullptr;
    std::vector<AimSection> _path;
    Tolva::Platform::CancellationTokenSource _movePathCTS;
    Tolva::Platform::CancellationTokenSource _waveCTS;
    // Everything else that moves the bubble (drop, throw, straight flight) ends with its spawn.
    Tolva::Platform::CancellationTokenSource _spawnCTS;

private:
    float DeltaTime() const;
    Tolva::Platform::Task<void> RunMovePath(bool enableWaving, std::function<void()> onCompleted,
                                            Tolva::Platform::CancellationToken token, uint64_t generation);
    Tolva::Platform::Task<void> RunMoveToTarget(Tolva::Platform::Vec3 target, float speed,
                                                Tolva::Platform::CancellationToken token);
    Tolva::Platform::Task<void> RunWave(Tolva::Platform::Vec3 velocity, float delayTime,
                                        Tolva::Platform::CancellationToken token, uint64_t generation);
    Tolva::Platform::Task<void> RunDrop(Tolva::Platform::CancellationToken token);
    void ResetRenderer();
    void HangOnRenderer(Tolva::Platform::Transform& overlay);

    bool _spawned = false;
    bool _dropping = false;
    bool _flying = false;
    bool _waving = false;
    uint64_t _flightGeneration = 0;
    uint64_t _waveGeneration = 0;
};

}  // namespace Tolva::Glimmer
