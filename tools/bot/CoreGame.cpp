#include "CoreGame.h"

#include <stdexcept>

#include "board/ShotLanding.h"
#include "boardcore/TurnOutcome.h"
#include "bubbles/BubbleCollider.h"
#include "bubbles/BubbleFacade.h"
#include "bubbles/BubbleViews.h"
#include "bubbles/AimTargets.h"
#include "HeadlessGame.h"
#include "contracts/LevelSignals.h"
#include "platform/log/Format.h"
#include "platform/render/Screen.h"

namespace Tolva::Glimmer::Bot {

using namespace Tolva::Platform;

namespace {
// A reload or a swap lasts well under a second, the throw's skip a frame or two: ten seconds of
// frames is a cannon that is stuck.
constexpr int MAX_SETTLE_FRAMES = 600;
}  // namespace

CoreGame::CoreGame(const BoardData& level, uint64_t seed) : _cannon(level, seed, &_throwScore) {
    _score.LoadGoalScores(std::vector<int>(level.goals.begin(), level.goals.end()));
    _cannon.LoadLevel();
    _bubblesLeft = Inventory().pBubbleQuantity();
    _colorsLeft = GameBoard().pColorsInBoard();
}

CoreGame::~CoreGame() = default;

void CoreGame::RunUntilSettled(const char* what) {
    CannonInventoryHandler& inventory = Inventory();
    for (int frame = 0; frame <= MAX_SETTLE_FRAMES; ++frame) {
        if (!inventory.pIsShooting() && !inventory.pIsReloading()) return;
        _cannon.pWorld().RunFrame();
    }
    throw std::runtime_error(Format("the cannon's {0} never ended", what));
}

Vec3 CoreGame::TouchTowards(double degrees) {
    const Screen screen;
    const Camera& camera = _cannon.pWorld().pCamera();
    const Vec2 pixels = camera.WorldToScreen(CannonAimHandler::PointTowards(Cannon(), degrees, Driver::PRESS_DISTANCE), screen);
    const Vec2 world = camera.ScreenToWorld(pixels, screen);
    return {world.x, world.y, 0};
}

void CoreGame::Swap() {
    Inventory().Swap();
    RunUntilSettled("swap");
}

bool CoreGame::Fire(Vec3 touch) {
    if (Over()) return false;
    const BubbleFacade* loaded = Inventory().pLoadedBubble();
    if (!Aim().CalculatePath(touch, false, loaded ? loaded->pBubbleColor() : BubbleColor::None)) return false;
    const RaycastHit2D hit = Aim().pHittedPoint();
    if (!hit.collider) return false;
    const std::string& tag = hit.collider->tag();
    if (tag == AimTags::BUBBLE) ShootAtBoard(hit);
    else if (tag == AimTags::SNIPER_ZONE) ShootIntoZone(hit, true);
    else if (tag == AimTags::BLACKHOLE_ZONE) ShootIntoZone(hit, false);
    else return false;
    PlayTurn();
    return true;
}

// What the shooting state does the moment the finger lets go, without the flight.
void CoreGame::ShootAtBoard(const RaycastHit2D& hit) {
    Board& board = GameBoard();
    const BubbleCollider* collider = BubbleCollider::Of(*hit.collider);
    const int index = collider ? collider->pIndexInBoard() : BubbleCollider::NOT_A_CELL;
    if (index == BubbleCollider::NOT_A_CELL) throw std::runtime_error("the aim hit a bubble collider of no cell");
    const Vec2 centre = hit.collider->pWorldCenter();
    const int target = board.GetIndexAfterShooting(index, {hit.point.x, hit.point.y, 0}, {centre.x, centre.y, 0});
    _shot = Inventory().Shoot();
    if (!_shot) throw std::runtime_error("the cannon had no bubble to shoot");
    LandShot(board, _cannon.pWorld().pStage().view, *_shot, target);
    // Where the flight would have put it.
    _shot->pTransform().SetPosition(board.GetWorldPosition(target));
    board.CalculateUniqueColorsInCheckingBoard();
    SwitchOffActingColliders(board);
}

void CoreGame::ShootIntoZone(const RaycastHit2D& hit, bool sniper) {
    Board& board = GameBoard();
    _shot = Inventory().Shoot();
    if (!_shot) throw std::runtime_error("the cannon had no bubble to shoot");
    const BubbleFacade* owner = BubbleView::OwnerOfZone(*hit.collider);
    const int zoneCell = owner ? owner->pIndexInBoard() : -1;
    if (sniper) board.CalculatePoppingBubblesByCollidingWithSniper(_shot->pId(), _shot->pBubbleColor(), zoneCell);
    else board.CalculatePoppingBubblesByCollidingWithBlackHole(_shot->pId(), _shot->pBubbleColor(), zoneCell);
    board.CalculateDroppableBubblesAfterShooting();
    board.CalculateWavingBubbles(-1);
    board.CalculateUniqueColorsInCheckingBoard();
    SwitchOffActingColliders(board);
}

// The reload the shot started, then the turn as the matching state plays it, at once.
void CoreGame::PlayTurn() {
    Board& board = GameBoard();
    IBubbleSpawner& spawner = _cannon.pWorld().pSpawner();
    Inventory().Reload(_shot->pId(), {});
    RunUntilSettled("reload");
    const TurnOutcome outcome = OutcomeOfShot(board);
    board.ClearWavingBubbles();
    for (const MatchingAction& action : outcome.actions) {
        ApplyAction(board, action);
        _score.AddScoreByAction(action.type);
        if (action.type == MatchingActionType::BreakShield) {
            if (BubbleFacade* entity = spawner.TryGetBubble(action.bubbleId)) entity->BreakShield();
            continue;
        }
        spawner.TryDespawnBubble(action.bubbleId);
        spawner.TryDespawnCollider(action.colliderId);
    }
    if (outcome.reportsCounts()) {
        _cannon.pSignals().Fire(BoardSignal_Matching{outcome.popped});
        _cannon.pSignals().Fire(BoardSignal_Dropping{outcome.dropped});
    }
    _shot = nullptr;
    board.RecalculateBoardSize();
    _cannon.pWorld().pStage().moving.PlaceAtCorrectPosition();
    if (outcome.spreads()) board.CheckAndSpread();
    _scoreBeforeEnd = _score.pCurrentScore();
    _bubblesLeft = Inventory().pBubbleQuantity();
    _colorsLeft = outcome.colorsLeft;
    switch (Decide(outcome, Inventory().pBubbleQuantity())) {
        case TurnDecision::Win: {
            _result = "Win";
            // The throw skipped at its first pause scores every bubble it would have thrown.
            Task<void> thrown = Inventory().AsyncCleanInventory();
            Inventory().SkipCleanInventory();
            for (int frame = 0; frame <= MAX_SETTLE_FRAMES && !thrown.pIsDone(); ++frame) _cannon.pWorld().RunFrame();
            if (!thrown.pIsDone()) throw std::runtime_error("the end-of-level throw never ended");
            thrown.Result();
            break;
        }
        case TurnDecision::OutOfMoves: _result = "GameOver"; break;
        case TurnDecision::NextTurn: break;
    }
}

}  // namespace Tolva::Glimmer::Bot
