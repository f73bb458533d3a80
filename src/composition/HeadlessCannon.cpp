/*
 * Assembles a cannon inventory over a HeadlessAimBoard so that shots and reloads run without a
 * window. The world supplies the spawner, board, stage and aim, and the remaining services are
 * local members. Call LoadLevel before shooting, then RunUntilReloaded to advance the world's
 * frames until the shot is over.
 */
#include "composition/HeadlessCannon.h"

#include "cannon/CannonSettings.h"
#include "platform/random/RandomStreams.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {
CannonView::Objects CannonObjects(HeadlessAimBoard& world) {
    // Default input settings supply the two button tags.
    const CannonInputHandlerSettings input;
    return CreateCannonViewObjects(world.pScene(), world.pStage().cannon.pCannon(),
                                   world.pStage().cannon.pAimDotContainer(), input.swapButtonTag,
                                   input.cancelBoosterButtonTag);
}
}  // namespace

// Members are built in declaration order: the world comes first because the view and the inventory
// take parts of it. A null score falls back to the member that ignores scoring.
HeadlessCannon::HeadlessCannon(const BoardData& level, uint64_t seed, IInventoryScore* score)
    : _world(level),
      _random(RandomStreams::SeedOf(seed, CannonInventoryHandler::COLOR_STREAM)),
      _view(CannonObjects(_world)),
      _inventory(CannonInventoryHandler::Services{.spawner = _world.pSpawner(),
                                                  .cannonView = _view,
                                                  .board = _world.pBoard(),
                                                  .boardView = _world.pStage().view,
                                                  .boardMoving = _world.pStage().moving,
                                                  .signals = _signals,
                                                  .aim = _world.pAim(),
                                                  .score = score ? *score : _score,
                                                  .sound = _sound,
                                                  .random = _random,
                                                  .prefs = nullptr},
                 _settings, _world.pSettings()) {
    _inventory.Initialize();
}

// Disposal runs in the destructor body, while the signals, view and world still exist.
HeadlessCannon::~HeadlessCannon() { _inventory.Dispose(); }

void HeadlessCannon::LoadLevel() {
    const BoardData& level = _world.pBoard().pData();
    // Colours and count must be set before the reload fills the queue from them.
    _inventory.LoadLevel(level.colorInQueue, level.bubbleQuantity);
    _inventory.FullReload();
}

bool HeadlessCannon::RunUntilReloaded(int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (!_inventory.pIsShooting()) return true;
        _world.RunFrame();
    }
    // Checked once more, so a reload ending on the very last frame still counts as success.
    return !_inventory.pIsShooting();
}

}  // namespace Tolva::Glimmer
