/*
 * Carries one shot from the cannon to the board. EnterState picks a path by what the aim's ray
 * hit; the chosen method takes the bubble, has the board work out the turn's actions and starts
 * the flight and the reload. When the flight's callback raises `_didShootedBubbleReachTarget`, the
 * next Tick passes to Matching, while a fireball goes there at once. The calculations have to be
 * done before that change, because Matching plays their outcome.
 */
#include "play/states/GameStateShooting.h"

#include <string>

#include "board/ShotLanding.h"
#include "boardcore/TurnOutcome.h"
#include "bubbles/BubbleCollider.h"
#include "bubbles/BubbleViews.h"
#include "platform/log/Log.h"
#include "play/GameStateError.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

void GameStateShooting::EnterState() {
    _movingPath.clear();
    _gonnaShootBubbleIndexInBoard = -1;
    _needToPopShootBubble = false;
    _readyToShootBubble = false;
    _didShootedBubbleReachTarget = false;
    _shootBubble = nullptr;
    _s.sound.PlayShootingBubble();

    const RaycastHit2D hit = _s.aim.pHittedPoint();
    const BubbleFacade* booster = _s.inventory.pLoadedBooster();
    // A ray that meets no collider makes a shot only for a loaded fireball, which needs no landing
    // cell.
    if (!hit.collider) {
        if (booster && booster->pBubbleType() == BubbleType::Fireball) ShootFireball();
        return;
    }
    const std::string& tag = hit.collider->tag();
    if (tag == _s.aimSettings.bubbleColliderTag) ShootAtBoard(hit);
    else if (tag == _s.aimSettings.sniperZoneColliderTag) ShootIntoZone(hit, true);
    else if (tag == _s.aimSettings.blackholeZoneColliderTag) ShootIntoZone(hit, false);
}

// The flight gets the same `shootingSpeed` as the pop calculation, so the pops keep step with the
// moving fireball. There is no landing cell, hence the -1 for the waving. ChangeState comes last,
// after the reload has started, because Matching waits for it.
void GameStateShooting::ShootFireball() {
    _s.board.CalculatePoppingBubblesAfterShootingFireball(_s.aim.FireballCells(_fireballCells), _s.cannonView.pCannonPosition(),
                                                        _s.settings.shootingSpeed);
    _s.board.CalculateDroppableBubblesAfterShooting();
    _s.board.CalculateWavingBubbles(-1);
    BubbleFacade& shot = TakeShot();
    shot.OnStateShooting();
    const Vec2 end = _s.aim.pAimSections().empty() ? Vec2{} : _s.aim.pAimSections().front().targetPosition;
    shot.MoveToTargetAndDespawn({end.x, end.y, 0}, _s.settings.shootingSpeed);
    _s.board.CalculateUniqueColorsInCheckingBoard();
    _s.sound.PlayFireball();
    StartReload(shot.pId());
    _s.manager.ChangeState(GameStates::Matching);
}

void GameStateShooting::ShootAtBoard(const RaycastHit2D& hit) {
    const BubbleCollider* collider = BubbleCollider::Of(*hit.collider);
    const int index = collider ? collider->pIndexInBoard() : BubbleCollider::NOT_A_CELL;
    // Checked before TakeShot, so a hit that belongs to no cell throws while the bubble is still
    // in the cannon.
    if (index == BubbleCollider::NOT_A_CELL) {
        const std::string& name = hit.collider->gameObject().pName();
        Log::Info("HittedPoint Name: " + name);
        throw GameStateError("Hitted point is not a bubble collider! Name: " + name + " | Tag: " + hit.collider->tag());
    }
    const Vec2 centre = hit.collider->pWorldCenter();
    _gonnaShootBubbleIndexInBoard =
        _s.board.GetIndexAfterShooting(index, {hit.point.x, hit.point.y, 0}, {centre.x, centre.y, 0});
    const int target = _gonnaShootBubbleIndexInBoard;
    _movingPath = _s.aim.pAimSections();
    if (_movingPath.empty()) throw GameStateError("Somehow shooting moving path is empty!");
    // A negative target has no cell position to fly to, so the aimed path is then kept as it is.
    if (target >= 0) EndPathOnCell(target);

    LandShot(_s.board, _s.boardView, TakeShot(), target);
    Fly(true);
}

// Replaces the last section with two. A single section from (0, 0) to a hit at (0, 10), direction
// (0, 1), becomes (0, 0) to (0, 10 - BUBBLE_RADIUS), then from there to the cell's position. The
// third argument is the length travelled before the section: 0 for a first one, otherwise the
// `lengthFromRoot` of the section before it.
void GameStateShooting::EndPathOnCell(int target) {
    const AimSection last = _movingPath.back();
    _movingPath.pop_back();
    const float travelled = _movingPath.empty() ? 0.0f : _movingPath.back().lengthFromRoot;
    const Vec2 shortOfHit = last.targetPosition - last.direction * Board::BUBBLE_RADIUS;
    _movingPath.emplace_back(last.rootPosition, shortOfHit, travelled);
    const Vec3 cell = _s.board.GetWorldPosition(target);
    _movingPath.emplace_back(shortOfHit, Vec2{cell.x, cell.y}, _movingPath.back().lengthFromRoot);
}

// The shot is taken first because the calculation needs its id and colour. A zone without an owner
// passes -1 as its cell, and `_needToPopShootBubble` keeps Tick from giving the bubble the board's
// sorting order.
void GameStateShooting::ShootIntoZone(const RaycastHit2D& hit, bool sniper) {
    _needToPopShootBubble = true;
    BubbleFacade& shot = TakeShot();
    _movingPath = _s.aim.pAimSections();
    const BubbleFacade* owner = BubbleView::OwnerOfZone(*hit.collider);
    const int zoneCell = owner ? owner->pIndexInBoard() : -1;
    if (sniper) _s.board.CalculatePoppingBubblesByCollidingWithSniper(shot.pId(), shot.pBubbleColor(), zoneCell);
    else _s.board.CalculatePoppingBubblesByCollidingWithBlackHole(shot.pId(), shot.pBubbleColor(), zoneCell);
    _s.board.CalculateDroppableBubblesAfterShooting();
    _s.board.CalculateWavingBubbles(-1);
    Fly(false);
}

BubbleFacade& GameStateShooting::TakeShot() {
    BubbleFacade* shot = _s.inventory.Shoot();
    if (!shot) throw GameStateError("Have to stop shooting, bubble did not load in inventory!!!");
    _shootBubble = shot;
    return *shot;
}

// Called once the turn's actions are calculated, because the collider switch-off works from them.
// Both flags are set before MovePath, so the callback's `true` is not overwritten afterwards.
void GameStateShooting::Fly(bool enableWaving) {
    _readyToShootBubble = true;
    _didShootedBubbleReachTarget = false;
    _shootBubble->OnStateShooting();
    _shootBubble->MovePath(_movingPath, enableWaving, [this] { _didShootedBubbleReachTarget = true; });
    _s.board.CalculateUniqueColorsInCheckingBoard();
    SwitchOffActingColliders(_s.board);
    StartReload(_shootBubble->pId());
}

void GameStateShooting::StartReload(int64_t shotId) {
    _spawningCTS.Replace();
    _s.inventory.Reload(shotId, _spawningCTS.Token());
}

void GameStateShooting::Tick() {
    if (!_readyToShootBubble || !_didShootedBubbleReachTarget) return;
    // Lowered first so that one arrival changes the state once. The bubble is dealt with before
    // ChangeState, since ExitState clears `_shootBubble`.
    _readyToShootBubble = false;
    if (_shootBubble) {
        _shootBubble->OnStateLandingBoard();
        if (!_needToPopShootBubble) _shootBubble->SetSortingOrder(Board::BOARD_SORTING_ORDER);
    }
    _s.manager.ChangeState(GameStates::Matching);
}

void GameStateShooting::ExitState() {
    // Lets the reload run on: Matching waits for it. Only a later shot's Replace cuts it short.
    _spawningCTS.Dispose();
    _gonnaShootBubbleIndexInBoard = -1;
    _movingPath.clear();
    _shootBubble = nullptr;
    _needToPopShootBubble = false;
    _readyToShootBubble = false;
    _didShootedBubbleReachTarget = false;
}

}  // namespace Tolva::Glimmer
