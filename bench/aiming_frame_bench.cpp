// A whole headless frame of the game scene while the player aims, on the densest board the game
// plays (21 columns, 30 rows, every cell filled, four colours in patches): the App's input, the states' aiming step (the
// trace, the preview's actions and drops, the target and group highlights), the dots, the tweens,
// every other tickable, and the draw list handed to the headless backend. The finger is held and
// sweeps between 60 and 120 degrees, so every frame aims at another cell.
//   0: a colour bubble with the group highlight on
//   1: a bomb loaded (its two rings highlighted)
//   2: a fireball loaded (its three rays and its band highlighted)
// Counters: the aim traces per frame (one while the finger is held), the preview's actions per
// frame on average, and the draw list's items.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "BenchFolder.h"
#include "BenchSupport.h"
#include "board/Board.h"
#include "board/BoardView.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonView.h"
#include "composition/GameSceneInstaller.h"
#include "ingame/HighlightBubbleHandler.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "play/GameStateManager.h"
#include "play/states/GameStateWaitingForInput.h"

using namespace Tolva::Platform;
using namespace Tolva::Glimmer;

namespace {

constexpr int LEVEL = 1;

// The level as a file; the cannon is loaded with the colour of the bottom row's middle, so the
// colour shot's preview finds groups there.
nlohmann::json LevelJson(const BoardData& data) {
    const int loaded = static_cast<int>(data.bubbles[data.bubbles.size() - static_cast<size_t>(data.columns) / 4].bubbleColor);
    nlohmann::json level = {{"columns", data.columns}, {"rows", data.rows}, {"bubbleQuantity", 99},
                            {"goals", {1000, 2000, 3000}}, {"colorInQueue", {loaded, loaded}},
                            {"bubbles", nlohmann::json::array()}};
    for (const BoardData_Bubble& b : data.bubbles)
        level["bubbles"].push_back({{"x", b.x}, {"y", b.y}, {"bubbleType", static_cast<int>(b.bubbleType)},
                                    {"bubbleColor", static_cast<int>(b.bubbleColor)},
                                    {"halfColorType", static_cast<int>(b.halfColorType)},
                                    {"shieldType", static_cast<int>(b.shieldType)}});
    return level;
}

// The game scene in the headless App on the dense level, waiting for the first shot.
struct AimingGame {
    Bench::BenchFolder folder;
    std::unique_ptr<App> app;

    // `groupHighlight`: the payload that shows a colour shot's group while aiming (the booster
    // highlight off, as the rule wants for it); otherwise the defaults (booster and target on).
    explicit AimingGame(bool groupHighlight) {
        const std::filesystem::path levels = std::filesystem::path(folder.pPath()) / "assets/Data/Levels";
        std::filesystem::create_directories(levels);
        std::ofstream(levels / ("level_" + std::to_string(LEVEL) + ".json")) << LevelJson(Bench::PatchyLevel(4)).dump();
        AppSettings s;
        s.backend = AppSettings::BackendChoice::Headless;
        s.dataDir = folder.pPath() + "/data";
        s.assetRoot = folder.pPath() + "/assets";
        s.seed = 3;
        s.logLevel = "error";
        app = std::make_unique<App>(s, "");
        app->pScenes().Register(SceneIndices::GAME, "game",
                                [this](SceneContext& ctx) { InstallGameScene(ctx, app->pBackend()); });
        IPreferences& prefs = app->pProject().Resolve<IPreferences>();
        if (groupHighlight)
            prefs.SetString(HighlightBubbleHandler::PREFS_ENABLE_HIGHLIGHT_MATCHING,
                            R"({"id": 1, "enableHighlightMatching": true, "enableHighlightBooster": false,
                                "enableHighlightTargetBubble": true})");
        SelectLevelToTry(prefs, LEVEL);
        app->pScenes().LoadSceneNow(SceneIndices::GAME);
        app->Start();
        for (int i = 0; i < 60 * 120 && State() != GameStates::WaitingForInput; ++i) app->pLoop().RunFrames(1);
        if (State() != GameStates::WaitingForInput) throw std::runtime_error("the level never reached its first turn");
    }

    Container& Scope() { return *app->pScenes().pActiveContainer(); }
    GameStates State() { return Scope().Resolve<GameStateManager>().CurrentState(); }
    HeadlessBackend& Backend() { return *app->pHeadless(); }
    Vec2 ScreenTowards(double degrees) {
        const Vec3 world =
            CannonAimHandler::PointTowards(Scope().Resolve<CannonView>().pCannonPosition(), degrees, 6);
        return Scope().Resolve<BoardView>().pCamera().WorldToScreen(world, Backend().pScreen());
    }
};

void BM_AimingFrameOnDenseBoard(benchmark::State& state) {
    AimingGame game(state.range(0) == 0);
    CannonInventoryHandler& cannon = game.Scope().Resolve<CannonInventoryHandler>();
    if (state.range(0) == 1) cannon.LoadBooster(BubbleType::Bomb);
    if (state.range(0) == 2) cannon.LoadBooster(BubbleType::Fireball);
    const GameStateWaitingForInput& aiming = game.Scope().Resolve<GameStateWaitingForInput>();
    const Board& board = game.Scope().Resolve<Board>();

    double angle = 60, step = 0.7;
    game.Backend().pPointer().PressAt(game.Backend().pFrame() + 1, game.ScreenTowards(angle));
    game.app->pLoop().RunFrames(2);
    int64_t traces = 0, frames = 0, previewed = 0;
    for (auto _ : state) {
        angle += step;
        if (angle > 120 || angle < 60) step = -step;
        game.Backend().pPointer().MoveTo(game.Backend().pFrame() + 1, game.ScreenTowards(angle));
        game.app->pLoop().RunFrames(1);
        traces += aiming.pTracesLastFrame();
        previewed += static_cast<int64_t>(board.pMatchingActions().size());
        ++frames;
    }
    if (game.State() != GameStates::WaitingForInput) state.SkipWithError("the held finger fired");
    state.counters["traces/frame"] = frames ? static_cast<double>(traces) / static_cast<double>(frames) : 0.0;
    state.counters["actions/frame"] = frames ? static_cast<double>(previewed) / static_cast<double>(frames) : 0.0;
    state.counters["drawn"] = static_cast<double>(game.Backend().pLastFrame() ? game.Backend().pLastFrame()->items.size() : 0);
}
BENCHMARK(BM_AimingFrameOnDenseBoard)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
