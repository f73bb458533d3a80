#pragma once
// The cannon's inventory on a 21-column board fitted to a 9:16 screen (AimFixture), with its
// view on the stage's cannon, a counting score and sound, and the fit signals it fired.
#include <memory>
#include <vector>

#include "cannon/CannonInventoryHandler.h"
#include "cannon/support/AimFixture.h"
#include "contracts/CannonInventorySignals.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"

namespace Tolva::Glimmer::Testing {

struct CountingScore final : IInventoryScore {
    int clearings = 0;
    void AddScoreByClearingBoard() override { ++clearings; }
};

struct CountingSound final : IInventorySound {
    int swaps = 0;
    void PlaySwap() override { ++swaps; }
};

// Every lattice cell of `rows` rows, coloured by `colorOf(x, y)`.
template <class ColorOf>
std::vector<BoardData_Bubble> FullRows(int rows, ColorOf colorOf, int columns = 21) {
    std::vector<BoardData_Bubble> cells;
    for (int y = 0; y < rows; ++y)
        for (int x = y % 2; x < columns; x += 2) cells.push_back(Cell(x, y, BubbleType::Color, colorOf(x, y)));
    return cells;
}

// Four rows of blue over a red bottom row: a red shot under the board pops the whole red row.
inline std::vector<BoardData_Bubble> RedBottomRow() {
    return FullRows(4, [](int, int y) { return y == 3 ? BubbleColor::Red : BubbleColor::Blue; });
}

// Three colours of which no two neighbours share one: a shot under the board touches at most two
// bubbles, of two colours, so no colour makes a match anywhere.
inline std::vector<BoardData_Bubble> NoMatchAnywhere() {
    return FullRows(5, [](int x, int y) {
        const int q = (x - y) / 2;
        const BubbleColor colors[] = {BubbleColor::Green, BubbleColor::Yellow, BubbleColor::Violet};
        return colors[((q - y) % 3 + 3) % 3];
    });
}

class InventoryFixture : public AimFixture {
protected:
    InventoryFixture() {
        subscription = signals.Subscribe<GUIDebugSignal_SpawningBubbleFit>(
            [this](const GUIDebugSignal_SpawningBubbleFit& s) { fits.push_back(s); });
    }
    ~InventoryFixture() override {
        if (cannon) cannon->Dispose();
    }

    // The board, then the inventory built on it (scene start) and a level loaded into it.
    void Start(std::vector<BoardData_Bubble> cells, int rows, int bubbles = 30, std::vector<BubbleColor> preload = {},
               const Tolva::Platform::IPreferences* prefs = nullptr) {
        Load(std::move(cells), rows);
        cannon = std::make_unique<CannonInventoryHandler>(
            CannonInventoryHandler::Services{.spawner = spawner(),
                                             .cannonView = cannonView,
                                             .board = board,
                                             .boardView = boardView,
                                             .boardMoving = stage.moving,
                                             .signals = signals,
                                             .aim = *aim,
                                             .score = score,
                                             .sound = sound,
                                             .random = inventoryRandom,
                                             .prefs = prefs,
                                             .boosters = boosters},
            inventory, settings);
        cannon->Initialize();
        cannon->LoadLevel(preload, bubbles);
        cannon->FullReload();
    }

    // Frames until the shot's reload has ended; false when it never did.
    bool RunUntilReloaded(int maxFrames = 300) {
        for (int i = 0; i < maxFrames && cannon->pIsShooting(); ++i) Frames(1);
        return !cannon->pIsShooting();
    }

    // The loaded bubble fired as the shooting state fires it (it lands nowhere: the board stays as
    // it is), then its reload; the colour fired.
    BubbleColor ShootAndReload() {
        BubbleFacade* shot = cannon->Shoot();
        EXPECT_NE(shot, nullptr);
        if (!shot) return BubbleColor::None;
        const BubbleColor color = shot->pBubbleColor();
        const int64_t id = shot->pId();
        cannon->Reload(id);
        EXPECT_TRUE(RunUntilReloaded());
        spawner().TryDespawnBubble(id);
        return color;
    }

    std::vector<int64_t> QueueIds() const {
        std::vector<int64_t> ids;
        for (const BubbleFacade* b : cannon->pBubbleQueue()) ids.push_back(b ? b->pId() : -1);
        return ids;
    }
    float ScaleOf(int slot) const {
        BubbleFacade* b = cannon->pBubbleQueue().at(static_cast<size_t>(slot));
        return b ? b->pTransform().GetLocalScale().x : -1.0f;
    }

    Tolva::Platform::SignalBus signals;
    CannonInputHandlerSettings inputSettings;
    CannonView cannonView{CreateCannonViewObjects(scene, stage.cannon.pCannon(), stage.cannon.pAimDotContainer(),
                                                  inputSettings.swapButtonTag, inputSettings.cancelBoosterButtonTag)};
    CountingScore score;
    CountingSound sound;
    Tolva::Platform::Random inventoryRandom{11};
    std::vector<GUIDebugSignal_SpawningBubbleFit> fits;
    Tolva::Platform::Subscription subscription;
    std::unique_ptr<CannonInventoryHandler> cannon;
    IBoosterInventoryController* boosters = nullptr;  // set before Start; none: no stock
};

}  // namespace Tolva::Glimmer::Testing
