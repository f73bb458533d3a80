/*
 * Moves, animates and dresses a pooled bubble from its spawn to its return to the pool. Flights,
 * nudges, drops and throws are coroutines that advance once per frame and outlive the call that
 * started them. Path flights and nudges have their own cancellation source and a generation
 * number, while the other motions hang on the spawn token, renewed at each spawn and cancelled by
 * Despawn. Motions move the root transform, except the nudge, which shifts only the sprite and
 * leaves the bubble's position in its cell alone.
 */
#include "bubbles/BubbleFacade.h"

#include "bubbles/ColorLooks.h"

#include <cmath>

#include "bubbles/BubbleHalfColorFacade.h"
#include "bubbles/BubbleSettings.h"
#include "bubbles/BubbleViews.h"
#include "bubbles/CannonInventorySettings.h"
#include "bubbles/IBubbleSpawner.h"
#include "bubbles/ShieldFacade.h"
#include "contracts/BubbleTrails.h"
#include "contracts/IBoardView.h"
#include "contracts/IPopEffectHandler.h"
#include "contracts/MatchingSettings.h"
#include "contracts/ShootingSettings.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/time/FrameTime.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// Penner's ease-out-quad from start to end at t (not clamped).
float EaseOutQuad(float start, float end, float t) {
    // From here on, end holds the distance to cover. From 0 to 1, t = 0.5 already gives 0.75; past
    // t = 1 the curve turns back, so t = 1.2 gives 0.96.
    end -= start;
    return -end * t * (t - 2) + start;
}

// Penner's ease-in-out-back from start to end at t, overshoot 1.70158 × 1.525 (not clamped).
float EaseInOutBack(float start, float end, float t) {
    // The overshoot reaches about a tenth of the distance on both sides: from 0 to 1, t = 0.25
    // gives about −0.1 and t = 0.75 about 1.1.
    float s = 1.70158f * 1.525f;
    end -= start;
    t /= 0.5f;
    if (t < 1) return end * 0.5f * (t * t * ((s + 1) * t - s)) + start;
    t -= 2;
    return end * 0.5f * (t * t * ((s + 1) * t + s) + 2) + start;
}

// Both vector forms ease x and y separately and set z to 0.
Vec3 EaseOutQuad(Vec3 a, Vec3 b, float t) { return {EaseOutQuad(a.x, b.x, t), EaseOutQuad(a.y, b.y, t), 0}; }
Vec3 EaseInOutBack(Vec3 a, Vec3 b, float t) { return {EaseInOutBack(a.x, b.x, t), EaseInOutBack(a.y, b.y, t), 0}; }

// Positive degrees turn counter-clockwise: (1, 0) by 90 becomes (0, 1).
Vec3 RotatedAboutZ(Vec3 v, float degrees) {
    float r = degrees * DEG_TO_RAD;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

Vec3 Flat(Vec2 v) { return {v.x, v.y, 0}; }

}  // namespace

BubbleFacade::BubbleFacade(const BubbleServices& services, GameObject& root)
    : SceneEntity(root),
      _bubbleSettings(services.bubbleSettings),
      _looks(services.looks),
      _bubbleSpawner(services.bubbleSpawner),
      _boardView(services.boardView),
      _matchingSettings(services.matchingSettings),
      _shootingSettings(services.shootingSettings),
      _inventorySettings(services.inventorySettings),
      _effectHandler(services.effectHandler),
      _colorTrailFactory(services.colorTrailFactory),
      _boosterTrailFactory(services.boosterTrailFactory),
      _time(services.time),
      _random(services.random),
      _poolContainer(services.poolContainer) {
    // Paths of up to five legs can then be copied in without another allocation.
    _path.reserve(5);
}

// A bubble kind has to override this, since the sprite, collider and sorting code below all go
// through it.
BubbleView& BubbleFacade::pView() { throw BubbleEntityError("Did not implement View property!"); }

Transform& BubbleFacade::pTransform() {
    if (!_root) throw BubbleEntityError("Did not implement View property!");
    return _root->transform();
}

// Keeps the layers in a fixed stack: order 10 puts the body at 10, the half colour at 11 and the
// shield at 12. The attach methods use the same offsets, so change them together.
void BubbleFacade::SetSortingOrder(int order) {
    pView().pRenderer().SetSortingOrder(order);
    if (_halfColorFacade) _halfColorFacade->SetSortingOrder(order + 1);
    if (_shieldFacade) _shieldFacade->SetSortingOrder(order + 2);
}

int BubbleFacade::RendererSortingOrder() { return pView().pRenderer().GetSortingOrder(); }

void BubbleFacade::EnableCollider(bool enabled) { pView().EnableCollider(enabled); }

// Without a clock each frame counts as 0 seconds, so a running motion stays where it is until it
// is cancelled.
float BubbleFacade::DeltaTime() const { return _time ? static_cast<float>(_time->pDeltaTime()) : 0.0f; }

// Type and colour are set before RefreshLook, which looks the sprite up by them. The spawn source
// is renewed here so that motions of this life do not share a token with those of the last one.
void BubbleFacade::OnSpawnedBubble(BubbleType type, BubbleColor color) {
    _spawned = true;
    _bubbleType = type;
    _bubbleColor = color;
    _indexInBoard = -1;
    _spawnCTS.Replace();
    RefreshLook();
    ResetRenderer();
}

void BubbleFacade::OnDespawnedBubble() {
    _spawned = false;
    _indexInBoard = -1;
    Park(_poolContainer);
}

// Ends everything tied to this life before the bubble goes back to its pool. The overlays go
// first, each to its own despawn, and the pool return comes last because the bubble may be handed
// out again after it.
void BubbleFacade::Despawn() {
    if (_halfColorFacade) {
        _halfColorFacade->Despawn();
        _halfColorFacade = nullptr;
    }
    if (_shieldFacade) {
        _shieldFacade->Despawn();
        _shieldFacade = nullptr;
    }
    if (_root) EnableCollider(false);
    _waveCTS.Cancel();
    _movePathCTS.Cancel();
    _spawnCTS.Cancel();
    // A cancelled coroutine may unwind after the bubble has begun a new life. The raised numbers
    // tell it that the flags and the sprite are no longer its own, which is why the flags are
    // cleared right here.
    ++_waveGeneration;
    ++_flightGeneration;
    _waving = _flying = _dropping = false;
    if (_root) ResetRenderer();
    ReturnToPool();
}

void BubbleFacade::ResetRenderer() { pView().SetRendererLocalPosition({0, 0, 0}); }

// The overlay hangs on the sprite's transform and not on the root, so it follows the sprite
// through a nudge. Offset, scale and rotation are reset because a pooled overlay may still carry
// values from its last use.
void BubbleFacade::HangOnRenderer(Transform& overlay) {
    overlay.SetParent(&pView().pRendererTransform(), false);
    overlay.SetLocalPosition({0, 0, 0});
    overlay.SetLocalScale(1.0f);
    overlay.SetLocalRotationZ(0);
}

// Passing null only forgets the half colour; it does not despawn it.
void BubbleFacade::AttachHalfColor(BubbleHalfColorFacade* halfColor) {
    _halfColorFacade = halfColor;
    if (!halfColor) return;
    HangOnRenderer(halfColor->pTransform());
    halfColor->SetSortingOrder(RendererSortingOrder() + 1);
    RefreshLook();  // a symbol moves aside for the half colour's
}

// Chooses the sprite again from type, colour, symbol setting and half colour, so it has to run
// after a change to any of these. A type and colour without data get no icon. The half colour and
// then the subclass hook follow, so both can build on the body's new look.
void BubbleFacade::RefreshLook() {
    const BubbleData* data = _bubbleSettings ? _bubbleSettings->GetBubbleByType(_bubbleType, _bubbleColor) : nullptr;
    if (!data) {
        pView().pRenderer().SetSprite("");
    } else if (_looks) {
        pView().pRenderer().SetSprite(
            _looks->Pick(data->icon, _halfColorFacade ? data->symbolIconWithHalf : data->symbolIcon));
    } else {
        pView().pRenderer().SetSprite(data->icon);
    }
    if (_halfColorFacade) _halfColorFacade->RefreshLook();
    OnRefreshLook();
}

// As with the half colour, null only drops the reference, and a shield already attached is not
// despawned; SpreadShield does that itself before it calls this.
void BubbleFacade::AttachShield(ShieldFacade* shield) {
    _shieldFacade = shield;
    if (!shield) return;
    HangOnRenderer(shield->pTransform());
    shield->SetSortingOrder(RendererSortingOrder() + 2);
}

void BubbleFacade::BreakShield() {
    if (!_shieldFacade)
        throw BubbleEntityError(
            Format("BubbleFacade Error when breaking shield, missing shield reference! bubbleId: {0}", _id));
    // The shield is detached and its type read before Break, so nothing here touches it
    // afterwards. Double chains leave a single chain in their place, so they take two breaks: the
    // first attaches Chains, the second leaves the bubble bare.
    ShieldFacade* shield = _shieldFacade;
    _shieldFacade = nullptr;
    ShieldType type = shield->pShieldType();
    shield->Break();
    if (type == ShieldType::DoubleChains && _bubbleSpawner) AttachShield(_bubbleSpawner->SpawnShield(ShieldType::Chains));
}

void BubbleFacade::SpreadShield(ShieldType shieldType) {
    if (!_bubbleSpawner) return;
    // The new shield is obtained before the old one goes, so a failed spawn leaves the old shield
    // in place.
    ShieldFacade* shield = _bubbleSpawner->SpawnShield(shieldType);
    if (!shield) return;
    // A spreading shield replaces whatever stood there before.
    if (_shieldFacade) _shieldFacade->Despawn();
    AttachShield(shield);
}

// ---- flight along the aim path ---------------------------------------------------------

void BubbleFacade::MovePath(const std::vector<AimSection>& path, bool enableWaving, std::function<void()> onCompleted) {
    _movePathCTS.Replace();
    // The number identifies this flight. An older one that ends by cancellation finds its own
    // number outdated and leaves _flying to its successor.
    uint64_t generation = ++_flightGeneration;
    // An empty path is logged and ends the call without running onCompleted, so a caller must not
    // wait for the completion in that case.
    if (path.empty()) {
        Log::ErrorF("BubbleFacade.MovePath: bubble {0} was given an empty path", _id);
        _flying = false;
        return;
    }
    // The legs are copied because the flight reads them over many frames, when the caller's vector
    // may be gone.
    _path.assign(path.begin(), path.end());
    _flying = true;
    RunMovePath(enableWaving, std::move(onCompleted), _movePathCTS.Token(), generation).Forget();
}

Task<void> BubbleFacade::RunMovePath(bool enableWaving, std::function<void()> onCompleted, CancellationToken token,
                                     uint64_t generation) {
    // Only boosters and colour bubbles get a trail here. Other types, or a missing factory, leave
    // it null and fly without one.
    IBubbleTrail* trail = nullptr;
    if (_bubbleType == BubbleType::Lightning || _bubbleType == BubbleType::Bomb || _bubbleType == BubbleType::Rainbow) {
        if (IBoosterTrail* booster = _boosterTrailFactory ? _boosterTrailFactory->Create() : nullptr) {
            booster->pTransform().SetParent(&pTransform(), false);
            booster->pTransform().SetLocalPosition({0, 0, 0});
            booster->pTransform().SetLocalScale(1.0f);
            booster->Stop();
            booster->Play();
            trail = booster;
        }
    } else if (_bubbleType == BubbleType::Color) {
        if (IColorBubbleTrail* color = _colorTrailFactory ? _colorTrailFactory->Create() : nullptr) {
            color->pTransform().SetParent(&pTransform(), false);
            color->pTransform().SetLocalPosition({0, 0, 0});
            color->pTransform().SetLocalScale(1.0f);
            color->Stop();
            color->Play(_bubbleColor);
            trail = color;
        }
    }

    Vec3 finalTarget = Flat(_path.back().targetPosition);
    // The end point is also kept in the bubble container's own coordinates. If the board moves
    // during the flight, the landing can still be placed in the right cell.
    Vec3 finalLocal = _boardView ? _boardView->pBubbleContainer().InverseTransformPoint(finalTarget) : finalTarget;
    const size_t last = _path.size() - 1;
    size_t section = 0;
    Vec3 start = Flat(_path[0].rootPosition);
    Vec3 target = Flat(_path[0].targetPosition);
    float duration = _path[0].length / _shootingSettings->shootingSpeed;
    // The first leg starts with the current frame's time already counted. With a duration of 0.25
    // and frames of 0.1, elapsed goes 0.1, 0.2, 0.3; the last step is clamped to t = 1 and puts
    // the bubble exactly on the target, and the frame after that sets up the next leg.
    float elapsed = DeltaTime();
    bool cancelled = false;
    try {
        while (true) {
            co_await Yield(token);
            if (elapsed < duration) {
                elapsed += DeltaTime();
                float t = duration > 0 ? Clamp01(elapsed / duration) : 1.0f;
                Vec3 p = Lerp(start, target, t);
                pTransform().SetPosition({p.x, p.y, 0});
            } else {
                if (++section > last) break;
                start = target;
                target = Flat(_path[section].targetPosition);
                elapsed = 0;
                // The slower or faster landing speed applies when a later leg is the last one. A
                // path of a single leg keeps the shooting speed its duration was set from above.
                float speed = enableWaving && section == last ? _shootingSettings->wavingShootedBubbleSpeed
                                                              : _shootingSettings->shootingSpeed;
                duration = _path[section].length / speed;
            }
        }
    } catch (const OperationCanceledException&) {
        cancelled = true;
    }
    // The trail is released on both ways out, before the cancelled flight returns.
    if (trail) trail->Despawn();
    if (cancelled) {
        if (generation == _flightGeneration) _flying = false;
        co_return;
    }
    // Cleared before the callback, which may start another flight on this bubble or despawn it;
    // clearing it afterwards would wipe the new flight's flag.
    _flying = false;
    if (onCompleted) onCompleted();
    if (generation != _flightGeneration) co_return;  // the completion started something new
    if (enableWaving && _boardView) pTransform().SetPosition(_boardView->pBubbleContainer().TransformPoint(finalLocal));
    else pTransform().SetPosition(finalTarget);
    SetSortingOrder(FLIGHT_SORTING_ORDER);
    EnableCollider(true);
}

// ---- straight flight (fireball) --------------------------------------------------------

void BubbleFacade::MoveToTargetAndDespawn(Vec3 targetPosition, float speed) {
    // Uses the spawn token, so a despawn ends this flight but a new MovePath does not.
    RunMoveToTarget(targetPosition, speed, _spawnCTS.Token()).Forget();
}

Task<void> BubbleFacade::RunMoveToTarget(Vec3 target, float speed, CancellationToken token) {
    IBoosterTrail* trail = _boosterTrailFactory ? _boosterTrailFactory->Create() : nullptr;
    if (trail) {
        trail->pTransform().SetParent(&pTransform(), false);
        trail->pTransform().SetLocalPosition({0, 0, 0});
        trail->pTransform().SetLocalScale(1.0f);
        trail->Play();
    }
    Vec3 start = pTransform().GetPosition();
    Vec3 direction = (target - start).Normalized();
    float distance = (target - start).Length();
    float travelled = 0;
    bool cancelled = false;
    try {
        // The step is not clamped, so the last one may pass the target: over a distance of 5 at
        // speed 10 and 0.2 seconds a frame, travelled goes 2, 4, 6. The bubble despawns right
        // after it.
        while (travelled < distance) {
            co_await Yield(token);
            travelled += DeltaTime() * speed;
            pTransform().SetPosition(start + direction * travelled);
        }
    } catch (const OperationCanceledException&) {
        cancelled = true;
    }
    if (trail) trail->Despawn();
    // A cancelled flight means this life of the bubble has already ended, and despawning again
    // could hit its next one.
    if (!cancelled) Despawn();
}

// ---- nudge -----------------------------------------------------------------------------

void BubbleFacade::WaveWithForce(Vec3 velocity, float delayTime) {
    // A nudge that is cut short can leave the sprite off centre, while the new one starts from
    // zero.
    if (_waving) ResetRenderer();
    _waveCTS.Replace();
    uint64_t generation = ++_waveGeneration;
    _waving = true;
    RunWave(velocity, delayTime, _waveCTS.Token(), generation).Forget();
}

Task<void> BubbleFacade::RunWave(Vec3 velocity, float delayTime, CancellationToken token, uint64_t generation) {
    Vec3 flat{velocity.x, velocity.y, 0};
    // Only the direction counts: velocity (3, 4) with a force factor of 0.2 gives the offset
    // (0.12, 0.16), and at a waving speed of 2 it takes 0.1 seconds out and as long back. A zero
    // velocity gives no offset and no duration, so both loops are skipped.
    Vec3 offset = flat.Length() > 0 ? flat.Normalized() * _shootingSettings->wavingForceFactor : Vec3{};
    float duration = _shootingSettings->wavingSpeed > 0 ? offset.Length() / _shootingSettings->wavingSpeed : 0.0f;
    try {
        co_await Delay(delayTime, TimeBase::Scaled, token);
        float t1 = 0;
        while (t1 < duration) {
            co_await Yield(token);
            t1 += DeltaTime();
            pView().SetRendererLocalPosition(EaseOutQuad(Vec3{}, offset, t1 / duration));
        }
        // The way back uses the overshooting curve: the sprite first leans a little further out,
        // then swings slightly past the centre. The last step may run past the end of the curve,
        // and the reset below puts the sprite exactly on centre.
        float t2 = 0;
        while (t2 < duration) {
            co_await Yield(token);
            t2 += DeltaTime();
            pView().SetRendererLocalPosition(EaseInOutBack(offset, Vec3{}, t2 / duration));
        }
    } catch (const OperationCanceledException&) {
    }
    // Only the nudge that is still the bubble's own may touch the sprite.
    if (generation == _waveGeneration) {
        ResetRenderer();
        _waving = false;
    }
}

// ---- drop ------------------------------------------------------------------------------

void BubbleFacade::Drop() {
    // The collider goes off even on a repeated call, but only the first call starts the fall.
    EnableCollider(false);
    if (_dropping) return;
    _dropping = true;
    RunDrop(_spawnCTS.Token()).Forget();
}

Task<void> BubbleFacade::RunDrop(CancellationToken token) {
    const MatchingSettings& s = *_matchingSettings;
    // The deceleration has to be negative for the hop to end: a start speed of 4 with −20 reaches
    // zero after 0.2 seconds. The sideways factor is drawn once, so each bubble drifts steadily to
    // one side.
    float a = _random->Range(s.droppingDecelerationMinY, s.droppingDecelerationMaxY);
    float kx = _random->Range(-1.0f, 1.0f);
    Vec3 p = pTransform().GetPosition();
    float x = p.x, y = p.y;
    float t = 0;
    float startSpeed = s.droppingStartSpeedY;
    float direction = 1;
    try {
        while (true) {
            co_await Yield(token);
            float dt = DeltaTime();
            x += kx * s.droppingSpeedX * dt;
            t += dt;
            float speed = startSpeed + t * a;
            if (speed < 0) {
                // The hop is over: from here on it falls, faster and faster.
                startSpeed = 0;
                direction = -1;
                t = 0;
                // This value has to be positive, because direction already points the motion
                // downwards and a negative speed would restart this branch every frame.
                a = s.droppingAccelerationY;
                speed = 0;
            }
            y += dt * speed * direction;
            pTransform().SetPosition({x, y, 0});
            if (y < s.droppingGroundPositionY) break;
        }
    } catch (const OperationCanceledException&) {
        co_return;
    }
    _dropping = false;
    // The spawner is asked first, by id; the bubble returns itself only if there is no spawner or
    // it reports no success.
    if (!_bubbleSpawner || !_bubbleSpawner->TryDespawnBubble(_id)) Despawn();
}

// ---- cleaning throw --------------------------------------------------------------------

Task<void> BubbleFacade::AsyncThrowParabola() {
    // A cancellation is not caught in this throw, so it reaches whoever awaits the task.
    CancellationToken token = _spawnCTS.Token();
    const CannonInventorySettings& s = *_inventorySettings;
    float angle = _random->Range(s.throwForCleaningMinAngle, s.throwForCleaningMaxAngle) * DEG_TO_RAD;
    const float v = THROW_SPEED;
    const float gravity = s.throwForCleaningGravity;
    // The time of a level throw, 2 · v · sin(angle) / gravity, plus the tuned extra. A speed of 10
    // straight up against a gravity of 20 gives 1 second before the extra; gravity must not be
    // zero.
    float flightTime = std::sin(angle) * v * 2 / gravity + s.throwForCleaningAdditionalTimeWhenReachingTop;
    float startScale = pTransform().GetLocalScale().x;
    float elapsed = 0;
    while (elapsed < flightTime) {
        co_await Yield(token);
        elapsed += DeltaTime();
        // The whole ballistic offset for the elapsed time is added every frame (not used as a
        // position): the arc steepens as it goes, which is the look the throw is tuned for.
        Vec3 offset{v * std::cos(angle) * elapsed, v * std::sin(angle) * elapsed - 0.5f * gravity * elapsed * elapsed, 0};
        Transform& tr = pTransform();
        tr.SetPosition(tr.GetPosition() + RotatedAboutZ(offset, tr.GetRotationZ()));
        tr.SetLocalScale(Lerp(startScale, 1.0f, Clamp01(elapsed / THROW_SCALE_TIME)));
    }
    // The effect comes before the despawn, while colour and position still belong to this bubble.
    if (_effectHandler) _effectHandler->SpawnColorPop(_bubbleColor, pTransform().GetPosition());
    if (!_bubbleSpawner || !_bubbleSpawner->TryDespawnBubble(_id)) Despawn();
}

// ---- scale and arc ---------------------------------------------------------------------

Task<void> BubbleFacade::AsyncScale(float targetScale, float duration, CancellationToken cancellationToken) {
    // Two tokens are watched: the caller's and the spawn token, which covers a despawn during the
    // scaling. They are polled after each frame, so a cancelled scaling ends quietly and leaves
    // the scale where it was.
    CancellationToken spawn = _spawnCTS.Token();
    float from = pTransform().GetLocalScale().x;
    if (duration <= 0) {
        pTransform().SetLocalScale(targetScale);
        co_return;
    }
    float t = 0;
    while (t < duration) {
        co_await Yield();
        if (cancellationToken.pIsCancellationRequested() || spawn.pIsCancellationRequested()) co_return;
        t += DeltaTime();
        pTransform().SetLocalScale(Lerp(from, targetScale, Clamp01(t / duration)));
    }
}

Task<void> BubbleFacade::AsyncMoveOnCurves(Vec3 centerPosition, Vec3 relativePosition, float angle, float duration,
                                           CancellationToken cancellationToken) {
    CancellationToken spawn = _spawnCTS.Token();
    // The bubble arrives at relativePosition by turning this vector about the centre, with the
    // remaining angle shrinking to zero. With the centre at the origin, relativePosition (1, 0)
    // and an angle of 90, it sets out near (0, 1), passes 45 degrees halfway and ends at (1, 0).
    Vec3 mainVector = relativePosition - centerPosition;
    float t = 0;
    while (t < duration) {
        co_await Yield();
        if (cancellationToken.pIsCancellationRequested() || spawn.pIsCancellationRequested()) co_return;
        t += DeltaTime();
        float a = Lerp(0.0f, angle, Clamp01(t / duration));
        pTransform().SetPosition(centerPosition + RotatedAboutZ(mainVector, angle - a));
    }
    // Without a duration the loop never runs, so the bubble is put straight on its end point.
    if (duration <= 0) pTransform().SetPosition(relativePosition);
}

}  // namespace Tolva::Glimmer
