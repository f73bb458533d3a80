#pragma once
// The shot leaves the cannon. What it will do is worked out before it flies: a fireball burns its
// band (its pops are timed by their distance, so Matching starts at once while it flies); a shot
// at a cell or the roof is given its cell, its collider and its place on the current board before
// it arrives, and the cells it will pop or cut off stop taking hits; a shot into a sniper's or
// black hole's zone is never on the board. Bubble and zone shots pass to Matching once they
// arrive. The cannon's reload starts as the shot leaves and is cut short if the state is left.
#include <cstdint>
#include <vector>

#include "board/Board.h"
#include "board/BoardView.h"
#include "bubbles/AimSection.h"
#include "bubbles/IBubbleSpawner.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonSettings.h"
#include "contracts/ShootingSettings.h"
#include "platform/tasks/Cancellation.h"
#include "play/GameStateManager.h"
#include "play/states/GameStateBase.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

class GameStateShooting final : public GameStateBase {
public:
    struct Services {
        GameStateManager& manager;
        Board& board;
        BoardView& boardView;
        IBubbleSpawner& spawner;
        CannonInventoryHandler& inventory;
        CannonAimHandler& aim;
        const ICannonView& cannonView;
        const ShootingSettings& settings;
        const CannonAimHandlerSettings& aimSettings;
        ISoundController& sound;
    };

    explicit GameStateShooting(const Services& services) : _s(services) {}

    void EnterState() override;
    void ExitState() override;
    void Tick() override;

    // The landing cell of a bubble or roof hit; −1 for a fireball or a zone shot.
    int pTargetIndex() const { return _gonnaShootBubbleIndexInBoard; }
    const std::vector<AimSection>& pMovingPath() const { return _movingPath; }
    bool pArrived() const { return _didShootedBubbleReachTarget; }

private:
    void ShootFireball();
    void ShootAtBoard(const Tolva::Platform::RaycastHit2D& hit);
    void ShootIntoZone(const Tolva::Platform::RaycastHit2D& hit, bool sniper);
    BubbleFacade& TakeShot();
    // The shot's path ends a radius short of where the ray met the collider, then goes to the cell.
    void EndPathOnCell(int target);
    void Fly(bool enableWaving);
    void StartReload(int64_t shotId);

    Services _s;
    std::vector<AimSection> _movingPath;
    std::vector<int> _fireballCells;
    int _gonnaShootBubbleIndexInBoard = -1;
    bool _needToPopShootBubble = false;
    BubbleFacade* _shootBubble = nullptr;
    bool _readyToShootBubble = false;
    bool _didShootedBubbleReachTarget = false;
    Tolva::Platform::CancellationTokenSource _spawningCTS;
};

}  // namespace Tolva::Glimmer
