#pragma once
// The cannon's inventory on a headless aim board (HeadlessAimBoard.h): the cannon's objects on the
// stage's cannon, the inventory with the shipped settings, the colours' stream of a game seeded
// by `seed` (the colours the game draws from that seed) and a signal
// bus of its own, no sound, no score unless one is given, and no preferences (every payload's defaults, level 1). What
// glimmer-sim's fit and queue commands run and the fit search's benchmark measures.
#include <cstdint>

#include "bubbles/CannonInventorySettings.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonInventoryServices.h"
#include "cannon/CannonView.h"
#include "composition/HeadlessAimBoard.h"
#include "platform/random/Random.h"
#include "platform/signals/SignalBus.h"

namespace Tolva::Glimmer {

class HeadlessCannon {
public:
    // `score`, when given, hears the bubbles the end-of-level throw scores (else nobody does).
    explicit HeadlessCannon(const BoardData& level, uint64_t seed = 7, IInventoryScore* score = nullptr);
    ~HeadlessCannon();
    HeadlessCannon(const HeadlessCannon&) = delete;
    HeadlessCannon& operator=(const HeadlessCannon&) = delete;

    HeadlessAimBoard& pWorld() { return _world; }
    CannonInventoryHandler& pInventory() { return _inventory; }
    CannonView& pCannonView() { return _view; }
    Tolva::Platform::SignalBus& pSignals() { return _signals; }

    // The level's queue colours and bubble count, then the queue filled.
    void LoadLevel();
    // Frames until the shot's reload has ended (true), or `maxFrames` have run (false).
    bool RunUntilReloaded(int maxFrames = 600);

private:
    HeadlessAimBoard _world;
    Tolva::Platform::SignalBus _signals;
    Tolva::Platform::Random _random;
    CannonInventorySettings _settings;
    CannonView _view;
    NoInventoryScore _score;
    NoInventorySound _sound;
    CannonInventoryHandler _inventory;
};

}  // namespace Tolva::Glimmer
