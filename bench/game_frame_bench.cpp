// The whole game frame while the player aims, the frame a player waits on: the real game scene in the App on a full level (every
// cell filled, four colours in patches), the finger held and sweeping 60°..120° so each frame aims at another cell, pop effects
// going. Headless it is everything but the pixels (input, the states' aiming step with its trace, the preview and the highlights,
// the dots, tweens, tickables, the draw list); drawn, the frame's draw list is also painted by the window's software renderer
// at the window's size, as a window pays it. Parameterised by board height (30 rows, 100, and the loader's largest, 200 rows at
// 21 and at 41 columns), since nothing off screen should cost anything.
//   BM_AimingFrame/rows/columns/drawn: a colour bubble in the cannon, its group highlighted;
//     rows:30/columns:21/drawn:1 is the frame a player's machine pays most often: the whole frame
//     (logic and every pixel) of a full 21-column level, whose bubbles fill the screen at the
//     board's largest scale, with effects playing, in the window's software renderer at 540x960
//   BM_AimingFrameWithBooster/loaded: 1 a bomb (its two rings highlighted), 2 a fireball (its rays and band), 30 rows
// Counters: traces per frame, the preview's actions per frame, the draw list's items and how many of them are turned.
#include <benchmark/benchmark.h>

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
#include "ingame/PopEffectHandler.h"
#include "level/BoardData.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#include "play/GameStateManager.h"
#include "play/states/GameStateWaitingForInput.h"

using namespace Tolva::Platform;
using namespace Tolva::Glimmer;

namespace {

constexpr int LEVEL = 1;

nlohmann::json LevelJson(const BoardData& data) {
    const int loaded =
        static_cast<int>(data.bubbles[data.bubbles.size() - static_cast<size_t>(data.columns) / 4].bubbleColor);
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

// The game scene in the headless App on the board, waiting for the first shot.
struct AimingGame {
    Bench::BenchFolder folder;
    std::unique_ptr<App> app;

    // `groupHighlight`: the payload that shows a colour shot's group while aiming (the booster
    // highlight off, as the rule wants for it); otherwise the defaults (booster and target on).
    AimingGame(int columns, int rows, bool groupHighlight) {
        const std::filesystem::path levels = std::filesystem::path(folder.pPath()) / "assets/Data/Levels";
        std::filesystem::create_directories(levels);
        std::ofstream(levels / ("level_" + std::to_string(LEVEL) + ".json")) << LevelJson(Bench::PatchyLevel(4, columns, rows)).dump();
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
        for (int i = 0; i < 60 * 240 && State() != GameStates::WaitingForInput; ++i) app->pLoop().RunFrames(1);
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

// Sweeps the held finger one frame per iteration; `drawn` also paints each frame's list as the window would.
void RunAimingFrames(benchmark::State& state, AimingGame& game, bool drawn) {
    const GameStateWaitingForInput& aiming = game.Scope().Resolve<GameStateWaitingForInput>();
    const Board& board = game.Scope().Resolve<Board>();
    IPopEffectHandler& pops = game.Scope().Resolve<IPopEffectHandler>();
    const Vec3 cannon = game.Scope().Resolve<CannonView>().pCannonPosition();
    std::unique_ptr<OffscreenRenderer> window;
    if (drawn) window = std::make_unique<OffscreenRenderer>(game.Backend().pScreen().width, game.Backend().pScreen().height);

    double angle = 60, step = 0.7;
    game.Backend().pPointer().PressAt(game.Backend().pFrame() + 1, game.ScreenTowards(angle));
    game.app->pLoop().RunFrames(2);
    int64_t traces = 0, frames = 0, previewed = 0;
    for (auto _ : state) {
        angle += step;
        if (angle > 120 || angle < 60) step = -step;
        // A pop every few frames, so about a dozen effects are always playing over the board.
        if (frames % 4 == 0)
            pops.SpawnColorPop(static_cast<BubbleColor>(frames % 4),
                               cannon + Vec3{static_cast<float>(frames % 9) - 4, 6.0f + static_cast<float>(frames % 5), 0});
        game.Backend().pPointer().MoveTo(game.Backend().pFrame() + 1, game.ScreenTowards(angle));
        game.app->pLoop().RunFrames(1);
        if (window) window->Draw(*game.Backend().pLastFrame());
        traces += aiming.pTracesLastFrame();
        previewed += static_cast<int64_t>(board.pMatchingActions().size());
        ++frames;
    }
    if (game.State() != GameStates::WaitingForInput) state.SkipWithError("the held finger fired");
    state.counters["traces/frame"] = frames ? static_cast<double>(traces) / static_cast<double>(frames) : 0.0;
    state.counters["actions/frame"] = frames ? static_cast<double>(previewed) / static_cast<double>(frames) : 0.0;
    state.counters["drawn"] =
        static_cast<double>(game.Backend().pLastFrame() ? game.Backend().pLastFrame()->items.size() : 0);
    // Turned items cost the window's software renderer most: each is resampled into its bounding box.
    int turned = 0;
    if (const DrawList* last = game.Backend().pLastFrame())
        for (const DrawItem& item : last->items) turned += item.rotation != 0 ? 1 : 0;
    state.counters["turned"] = turned;
}

void BM_AimingFrame(benchmark::State& state) {
    AimingGame game(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)), true);
    RunAimingFrames(state, game, state.range(2) != 0);
}
BENCHMARK(BM_AimingFrame)
    ->ArgNames({"rows", "columns", "drawn"})
    ->Args({30, 21, 0})
    ->Args({100, 21, 0})
    ->Args({BoardData::MAX_ROWS, 21, 0})
    ->Args({30, BoardData::MAX_COLUMNS, 0})
    ->Args({BoardData::MAX_ROWS, BoardData::MAX_COLUMNS, 0})
    ->Args({30, 21, 1})
    ->Args({BoardData::MAX_ROWS, BoardData::MAX_COLUMNS, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_AimingFrameWithBooster(benchmark::State& state) {
    AimingGame game(21, 30, false);
    game.Scope().Resolve<CannonInventoryHandler>().LoadBooster(state.range(0) == 1 ? BubbleType::Bomb : BubbleType::Fireball);
    RunAimingFrames(state, game, false);
}
BENCHMARK(BM_AimingFrameWithBooster)->ArgName("loaded")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
