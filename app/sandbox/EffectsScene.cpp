/*
 * Runs a demonstration board: Install sets up the board, a HUD canvas, the score header and a grid
 * of buttons, and binds one showcase object whose methods the grid calls. The container's
 * lifecycle starts that object, and a coroutine then reads the level, loads it into the board,
 * fits the stage and slides the board in. Until the level has loaded, the slide and flight buttons
 * do nothing. Most effect buttons take world positions from CellOnScreen, spawn their effect, add
 * its score and write a status line. The first slide, later slides and Dispose share one
 * cancellation source.
 */
#include "EffectsScene.h"

#include <memory>
#include <vector>

#include "DevScenes.h"
#include "Sandbox.h"
#include "composition/CannonInstaller.h"
#include "board/Board.h"
#include "bubbles/BubbleEntitiesInstaller.h"
#include "bubbles/BubbleSpawner.h"
#include "composition/BoardStage.h"
#include "contracts/HeaderSignals.h"
#include "ingame/HighlightBubbleHandler.h"
#include "ingame/PopEffectHandler.h"
#include "ingame/ScoreController.h"
#include "ingame/ScoreInstaller.h"
#include "ingame/WinFirework.h"
#include "level/BubbleColors.h"
#include "platform/container/Lifecycle.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/render/SpriteRecipes.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/UIEventSystem.h"

namespace Tolva::Glimmer::EffectsScene {

using namespace Tolva::Platform;

namespace {

// Loads the tall level and slides it in, then fires what the buttons ask for at cells on screen.
// Every pop a button shows scores its points in the header, and holding the mouse down away from
// the buttons dims the header as aiming does.
class EffectsShowcase final : public IInitializable, public ITickable, public IDisposable {
public:
    // Everything but the lifetime is held by reference, so the services and the status text must
    // outlive this object. From the container itself only the lifetime is kept.
    EffectsShowcase(Container& scope, Board& board, BoardStage& stage, BubbleSpawner& spawner,
                    IPopEffectHandler& effects, HighlightBubbleHandler& highlights, WinFirework::Factory& fireworks,
                    ScoreController& score, SignalBus& signals, const PointerState& pointer, const UIEventSystem& ui,
                    Random& random, Resources& resources, Text& status)
        : _lifetime(scope.pLifetime()),
          _board(board),
          _stage(stage),
          _spawner(spawner),
          _effects(effects),
          _highlights(highlights),
          _fireworks(fireworks),
          _score(score),
          _signals(signals),
          _pointer(pointer),
          _ui(ui),
          _random(random),
          _resources(resources),
          _status(status) {}

    // Nothing awaits the task, so Start has to report its own load failures, in the log and on the
    // status line.
    void Initialize() override { Start().Forget(); }
    void Tick() override {
        // The signal goes out on every tick of a hold, but the false one just once, when the hold
        // ends or the pointer moves over the UI; _aiming remembers that it is still owed.
        if (_pointer.pHeld() && !_ui.IsPointerOverUI(_pointer.pPosition())) {
            _signals.Fire(Header_Aiming{true});
            _aiming = true;
        } else if (_aiming) {
            _signals.Fire(Header_Aiming{false});
            _aiming = false;
        }
    }
    void Dispose() override { _slide.Cancel(); }

    // ---- the buttons ------------------------------------------------------------------------
    void ColorPops() {
        for (int i = 0; i < BUBBLE_COLOR_COUNT; ++i)
            _effects.SpawnColorPop(BUBBLE_COLORS[static_cast<size_t>(i)].color, CellOnScreen(i, BUBBLE_COLOR_COUNT));
        Score(MatchingActionType::PopColorBubble, BUBBLE_COLOR_COUNT);
        Say("six colour pops: blue, dark blue, green, yellow, red, violet");
    }
    void ShieldBreaks() {
        const ShieldType shields[] = {ShieldType::Chains, ShieldType::DoubleChains, ShieldType::Water, ShieldType::Ice};
        for (int i = 0; i < 4; ++i) _effects.SpawnShieldBreak(shields[i], CellOnScreen(i, 4));
        Score(MatchingActionType::BreakShield, 4);
        Say("shield breaks: chains, double chains, water, ice");
    }
    void Bomb() {
        _effects.SpawnBoosterPop(BubbleType::Bomb, CellOnScreen(1, 3));
        Score(MatchingActionType::PopBomb, 1);
        Say("bomb");
    }
    void Lightning() {
        // Only the height and depth of this cell are used; its column is replaced by x = 0.
        const Vec3 cell = CellOnScreen(0, 1);
        _effects.SpawnBoosterPop(BubbleType::Lightning, {0, cell.y, cell.z});  // the burst spans its row
        Score(MatchingActionType::PopLightning, 1);
        Say("lightning across the row");
    }
    void Rainbow() {
        _effects.SpawnBoosterPop(BubbleType::Rainbow, CellOnScreen(2, 5));
        Score(MatchingActionType::PopRainbow, 1);
        Say("rainbow");
    }
    void PopByLightning() {
        for (int i = 0; i < 6; ++i) _effects.SpawnPopByBooster(BubbleType::Lightning, CellOnScreen(i, 6));
        Score(MatchingActionType::PopByLightning, 6);
        Say("bubbles hit by a lightning");
    }
    void PopByFireball() {
        // The last argument lifts the targets one row above the lowest; the drop puffs use two.
        for (int i = 0; i < 6; ++i) _effects.SpawnPopByBooster(BubbleType::Fireball, CellOnScreen(i, 6, 1));
        Score(MatchingActionType::PopByFireball, 6);
        Say("bubbles burnt by a fireball");
    }
    void PopBySniper() {
        _effects.SpawnPopBySniper(CellOnScreen(3, 5));
        Score(MatchingActionType::PopBySniper, 1);
        Say("a sniper's hit (no points)");
    }
    void Drops() {
        for (int i = 0; i < 6; ++i) _effects.SpawnDropBubbleEffect(CellOnScreen(i, 6, 2));
        Score(MatchingActionType::Drop, 6);
        Say("six drop puffs");
    }
    // Five fireworks where the win state sends them: x in −4…4, a few rows over the cannon's gap.
    void Fireworks() {
        // Heights are counted from the cannon in board rows: with a gap of 5, the random 0 to 4
        // places a firework 5 to 9 row heights above it.
        const float cannon = _stage.cannon.pCannonPosition().y;
        const float gap = static_cast<float>(_stage.properties.rowsFromCannonToBoard);
        for (int i = 0; i < 5; ++i)
            _fireworks.Create().SetPosition(
                {_random.Range(-4.0f, 4.0f), cannon + (_random.Range(0.0f, 4.0f) + gap) * Board::ROW_HEIGHT, 0});
        Say("fireworks");
    }
    // A booster's victims marked without blinking, or the tutorial's with it; again hides them.
    void Highlight(bool blinking) {
        // _highlighted tells which mode is showing. Pressing "mark" twice goes 0, 1, 0, while
        // "mark" then "blink" goes 0, 1, 2 without an off step between.
        if (_highlighted == (blinking ? 2 : 1)) {
            _highlights.UnhighlightBooster(true);
            _highlights.UnhighlightAimTarget();
            _highlighted = 0;
            Say("highlights hidden");
            return;
        }
        std::vector<Vec3> cells;
        for (int i = 0; i < 5; ++i) cells.push_back(CellOnScreen(i, 5, 1));
        // The old booster marks are cleared before new ones are set, whichever mode was showing.
        // The aim target is cleared separately below, since the blinking mode shows none.
        _highlights.UnhighlightBooster(true);
        if (blinking) {
            _highlights.UnhighlightAimTarget();
            _highlights.HighlightByTutorial(cells, true);
        } else {
            _highlights.HighlightAimTarget(CellOnScreen(2, 5));
            _highlights.HighlightByBooster(cells, false);
        }
        _highlighted = blinking ? 2 : 1;
        Say(blinking ? "tutorial highlights, blinking" : "aim target and a booster's victims");
    }
    void Mark() { Highlight(false); }
    void Blink() { Highlight(true); }
    // The board slides in again and the score starts again from an empty bar.
    void Slide() {
        // Before loading ends there is neither a board to slide nor a goal list to restart the
        // score with.
        if (!_loaded) return;
        LifetimeGuard ambient(_lifetime);
        _signals.Fire(TutorialOnGameEnded{});
        _score.LoadGoalScores(_goals);
        SlideIn().Forget();
    }
    // A shot from the cannon off a wall into the lowest row, with its trail; a booster every
    // other time.
    void Fly() {
        // The target is a world position read once at launch, so a shot fired while the board
        // moves would head for a place its cell has already left.
        if (!_loaded || _stage.moving.pIsMoving()) return;
        LifetimeGuard ambient(_lifetime);
        // The counter is read before it is raised: the first flight (0) is a coloured bubble, the
        // second (1) a bomb, the third (2) a bubble again.
        const bool booster = (_flights++ % 2) == 1;
        BubbleFacade& shot = booster ? _spawner.SpawnBoosterBomb()
                                     : _spawner.SpawnBubble(BubbleInBoard(
                                           BubbleType::Color, static_cast<BubbleColor>(_random.Range(0, 6)),
                                           HalfColorType::None, ShieldType::None));
        const Vec2 cannon = _stage.cannon.pCannonPosition().XY();
        shot.pTransform().SetPosition(_stage.cannon.pCannonPosition());
        shot.SetSortingOrder(100);
        const Vec3 target = CellOnScreen(_random.Range(0, 6), 6);
        // The shot bounces off the wall opposite its target, so it crosses the board: a target at
        // x = 2 sends it to the left wall first. A target at x = 0 uses the right wall.
        const float wall = target.x > 0 ? _stage.view.pLeftBoundPosition().x : _stage.view.pRightBoundPosition().x;
        const Vec2 bounce{wall, (cannon.y + target.y) * 0.5f};
        std::vector<AimSection> path{AimSection(cannon, bounce, 0)};
        // The second section starts at the length the first one ends with, so distance along the
        // path runs on through the bounce.
        path.emplace_back(bounce, target.XY(), path.back().lengthFromRoot);
        const int64_t id = shot.pId();
        const BubbleColor color = shot.pBubbleColor();
        // The callback keeps the id, not the facade, because the bubble may be gone by the time it
        // runs; the lookup then gives null and nothing is popped or scored. The landing position
        // is read before the bubble is despawned.
        auto arrived = [this, id, color, booster] {
            BubbleFacade* landed = _spawner.TryGetBubble(id);
            if (!landed) return;
            const Vec3 at = landed->pTransform().GetPosition();
            if (booster) _effects.SpawnBoosterPop(BubbleType::Bomb, at);
            else _effects.SpawnColorPop(color, at);
            Score(booster ? MatchingActionType::PopBomb : MatchingActionType::PopColorBubble, 1);
            _spawner.TryDespawnBubble(id);
        };
        shot.MovePath(path, false, std::move(arrived));
        Say(booster ? "a bomb flying with its sparkle trail" : "a shot flying with its colour trail");
    }

    bool pLoaded() const { return _loaded; }
    // The world position of the i-th of n cells spread along a row on screen, `rowsUp` rows above
    // the lowest (what the buttons aim their effects at).
    Vec3 CellOnScreen(int i, int n, int rowsUp = 0) const {
        // Row numbers grow downwards: with 30 rows, rowsUp = 2 gives row 27. The clamp keeps the
        // row at 0 when the board has fewer rows than asked for, or none.
        const int row = std::max(0, _board.pCurrentBoardRows() - 1 - rowsUp);
        const int columns = _board.pColumns();
        // Takes the middle of the i-th of n equal shares of the width, in whole columns. With 21
        // columns and n = 4 this gives 2, 7, 12 and 17.
        int column = (columns - 1) * (2 * i + 1) / (2 * n);
        // Lattice cells have an even column + row, so an odd sum moves one column right, or left
        // at the last column. On row 29, columns 2 and 12 become 3 and 13, while 7 and 17 stay.
        if ((column + row) % 2 != 0) column = column + 1 < columns ? column + 1 : column - 1;
        return _board.GetWorldPosition(column, row);
    }

private:
    void Say(const std::string& line) { _status.SetText(line); }
    void Score(MatchingActionType action, int count) {
        // The controller is told of each bubble separately, so six drops are six calls.
        for (int i = 0; i < count; ++i) _score.AddScoreByAction(action);
    }

    Task<void> Start() {
        // Either failure below returns with _loaded still false, which keeps Slide and Fly
        // switched off.
        auto json = _resources.LoadJson(LEVEL_PATH);
        if (!json) {
            Log::Error("Effects scene: " + json.ErrorMessage());
            Say("no level");
            co_return;
        }
        auto data = ParseBoardData(*json, LEVEL_PATH);
        if (!data) {
            Log::Error("Effects scene: " + data.ErrorMessage());
            Say("broken level");
            co_return;
        }
        _spawner.Reset();
        // The goals are copied because the parsed level ends with this coroutine, while Slide
        // needs them again for each restart.
        _goals.assign(data->goals.begin(), data->goals.end());
        _score.LoadGoalScores(_goals);
        Say("loading...");
        co_await _board.LoadLevel(*data);
        // Set only after the awaited load has finished. Fitting the stage comes next, as it
        // depends on the loaded level, and has to precede the slide.
        _loaded = true;
        _stage.FitToLevel();
        co_await SlideIn();
    }

    Task<void> SlideIn() {
        // Replace comes before Token(), so the move below runs on the token that Dispose will
        // cancel. The board is put at its starting position before the move begins.
        _slide.Replace();
        _stage.moving.SetupPositionOnGameStarting();
        Say("sliding in (hold to speed up)");
        co_await _stage.moving.MoveToCorrectPosition(_slide.Token(), MovingType::GameStarting);
        Say("in place: fire an effect");
    }

    Lifetime _lifetime;
    Board& _board;
    BoardStage& _stage;
    BubbleSpawner& _spawner;
    IPopEffectHandler& _effects;
    HighlightBubbleHandler& _highlights;
    WinFirework::Factory& _fireworks;
    ScoreController& _score;
    SignalBus& _signals;
    const PointerState& _pointer;
    const UIEventSystem& _ui;
    Random& _random;
    Resources& _resources;
    Text& _status;
    // Renewed by each slide and cancelled on Dispose.
    CancellationTokenSource _slide;
    std::vector<int> _goals;
    bool _aiming = false;
    bool _loaded = false;
    int _flights = 0;
    int _highlighted = 0;  // 0 none, 1 marked, 2 blinking
};

}  // namespace

// The order matters: the canvas needs the board's camera, the header needs the canvas, and the
// showcase's factory needs the status text.
void Install(SceneContext& ctx, const IBackend& backend) {
    Scene& scene = ctx.scene;
    Container& c = ctx.container;
    const DevScenes::BoardScene board = DevScenes::InstallBoardScene(ctx, backend);
    Canvas& canvas = scene.CreateObject("HUD").AddComponent<Canvas>();
    canvas.SetWorldCamera(&board.camera);
    Text& status = DevScenes::AddStatusLine(scene, canvas, "effects", 420);
    InstallScoreAndHeader(c, canvas.transform());
    InstallDebugOverlay(ctx, canvas);

    // The factory captures a reference to the text object in the scene, not to a local of Install,
    // so it stays usable after Install returns. WithLifecycle is what has Initialize, Tick and
    // Dispose called.
    c.Bind<EffectsShowcase>()
        .FromFactory([&status](Container& c) {
            return std::make_unique<EffectsShowcase>(c, c.Resolve<Board>(), c.Resolve<BoardStage>(),
                                                     c.Resolve<BubbleSpawner>(), c.Resolve<IPopEffectHandler>(),
                                                     c.Resolve<HighlightBubbleHandler>(),
                                                     c.Resolve<WinFirework::Factory>(), c.Resolve<ScoreController>(),
                                                     c.Resolve<SignalBus>(), c.Resolve<PointerState>(),
                                                     c.Resolve<UIEventSystem>(), c.Resolve<Random>(),
                                                     c.Resolve<Resources>(), status);
        })
        .WithLifecycle();

    // All grid listeners share this one lazy handle. It is dereferenced on a press, so building
    // the buttons does not need the showcase to exist yet.
    auto showcase = std::make_shared<Lazy<EffectsShowcase>>(c.ResolveLazy<EffectsShowcase>());
    SceneManager& scenes = c.Resolve<SceneManager>();
    struct Entry {
        const char* label;
        void (EffectsShowcase::*action)();
    };
    const Entry rows[3][5] = {
        {{"pops", &EffectsShowcase::ColorPops},
         {"shields", &EffectsShowcase::ShieldBreaks},
         {"bomb", &EffectsShowcase::Bomb},
         {"lightning", &EffectsShowcase::Lightning},
         {"rainbow", &EffectsShowcase::Rainbow}},
        {{"zapped", &EffectsShowcase::PopByLightning},
         {"burnt", &EffectsShowcase::PopByFireball},
         {"sniper", &EffectsShowcase::PopBySniper},
         {"drops", &EffectsShowcase::Drops},
         {"flight", &EffectsShowcase::Fly}},
        {{"slide", &EffectsShowcase::Slide},
         {"firework", &EffectsShowcase::Fireworks},
         {"mark", &EffectsShowcase::Mark},
         {"blink", &EffectsShowcase::Blink},
         {nullptr, nullptr}},
    };
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 5; ++k) {
            const Entry& e = rows[r][k];
            // The empty entry keeps the fifth place of the bottom row free for "back", which is
            // added after the loop.
            if (!e.label) continue;
            // Columns stand at x = -420, -210, 0, 210 and 420, rows at y = 330, 225 and 120.
            // Buttons of 200 by 95 leave 10 units between neighbours both ways, and the status
            // line at 420 stays above them.
            const Vec2 at{-420.0f + 210.0f * static_cast<float>(k), 330.0f - 105.0f * static_cast<float>(r)};
            // Copied out of the table because rows is a local array, gone by the time a button is
            // pressed.
            auto action = e.action;
            DevScenes::AddButton(scene, canvas, e.label, at, {200, 95})
                .AddListener([showcase, action] { ((**showcase).*action)(); });
        }
    // The index is fully qualified because a plain BUILD_INDEX here would be this scene's own 12,
    // not the sandbox's 10, and "back" would reopen the same scene.
    DevScenes::AddButton(scene, canvas, "back", {420, 120}, {200, 95}).AddListener([&scenes] { scenes.LoadScene(Tolva::Platform::Sandbox::BUILD_INDEX); });
}

}  // namespace Tolva::Glimmer::EffectsScene
