/*
 * Sets up a playable board and cannon and lets buttons run their motions one at a time. Install
 * binds the parts and the showcase object, which on Initialize starts a coroutine that loads the
 * level, places the boosters, fills the cannon and only then marks itself loaded. The cannon's
 * buttons do nothing before that mark or during a throw. A flight hands its bubble to a path whose
 * end calls Land, which enters the bubble on the board; meanwhile Tick turns the pointer into
 * swaps and aim dots.
 */
#include "BubblesScene.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "DevScenes.h"
#include "Sandbox.h"
#include "board/Board.h"
#include "bubbles/BubbleEntitiesInstaller.h"
#include "bubbles/BubbleSpawner.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInputHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonInventoryServices.h"
#include "composition/BoardStage.h"
#include "composition/CannonInstaller.h"
#include "platform/audio/AudioDevice.h"
#include "platform/container/Lifecycle.h"
#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "platform/render/SpriteRecipes.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/UiElements.h"

namespace Tolva::Glimmer::BubblesScene {

using namespace Tolva::Platform;

namespace {

constexpr float BUTTON_ROWS[] = {52, 142};  // canvas units above the bottom: below the cannon
// Rows stand 90 apart and the columns of a block 160, so neighbouring buttons keep a gap of 10
// both ways.
constexpr Vec2 BUTTON_SIZE{150, 80};

// Loads the level at scene start, fits the board's stage to its width, fills the cannon, runs the
// motions the buttons ask for, swaps on a tap of the queue, and draws the aim of the loaded bubble
// while the pointer is held over the board.
class BubblesShowcase final : public IInitializable, public ITickable {
public:
    BubblesShowcase(Container& scope, Board& board, Transform& container, BubbleSpawner& spawner, Random& random,
                    Resources& resources, Text& status, BoardStage& stage, CannonInputHandler& input,
                    const CannonInputHandlerSettings& inputSettings, CannonAimHandler& aim,
                    CannonInventoryHandler& inventory)
        : _lifetime(scope.pLifetime()), _board(board), _container(container), _spawner(spawner), _random(random),
          _resources(resources), _status(status), _stage(stage), _input(input), _inputSettings(inputSettings),
          _aim(aim), _inventory(inventory) {}

    void Tick() override {
        // Advanced first, so the release, tag and hold read below belong to this tick.
        _input.Tick();
        if (_input.pJustRelease() && _input.pTapObjectTag() == _inputSettings.swapButtonTag && !_throwing) {
            _inventory.Swap();
            _status.SetText("swap");
        }
        // A loaded booster aims through the capture zones, as in the game.
        const BubbleFacade* booster = _inventory.pLoadedBooster();
        // A loaded booster goes before the bubble. With neither loaded the pointer is null and the
        // aim is hidden.
        const BubbleFacade* loaded = booster ? booster : _inventory.pLoadedBubble();
        // The order matters: the null test must come before the colour is read, and the path is
        // traced only while the pointer is held off the UI. A trace that fails hides the dots too,
        // so no old path stays on screen.
        if (!loaded || !_input.pHolding() || _input.pTouchedOnUI() ||
            !_aim.CalculatePath(_input.pTouchWorldPosition(), booster != nullptr, loaded->pBubbleColor())) {
            _aim.HidePath();
            return;
        }
        _aim.DisplayPaths();
    }

    // Returns while the level is still loading, since Start is not awaited; the buttons rely on
    // _loaded to know when it has finished.
    void Initialize() override {
        _aim.ApplyRemoteData();
        Start().Forget();
    }

    // Button handlers run under the scene's lifetime, so the motions they start end with it.
    void DropRandomCell() {
        LifetimeGuard ambient(_lifetime);
        int index = RandomCell();
        if (index < 0) return;
        BubbleFacade& bubble = _board.GetBubble(index);
        // The bubble and its collider id are looked up while the board still holds the cell,
        // because removal takes away the entry they are found by. Only this cell is dropped:
        // bubbles that hung from it stay.
        int64_t colliderId = _board.GetColliderId(index);
        _board.RemoveBubble(index);
        _spawner.TryDespawnCollider(colliderId);
        bubble.Drop();
        _status.SetText(Format("dropped cell {0}", index));
    }

    void NudgeRandomCell() {
        LifetimeGuard ambient(_lifetime);
        int index = RandomCell();
        if (index < 0) return;
        NudgeAround(index);
        _status.SetText(Format("nudged around cell {0}", index));
    }

    // The win's throw of everything the cannon has left, then the queue filled again.
    void Throw() {
        // Before loading ends there is no queue to throw, and a second throw would empty and
        // refill the cannon while the first still waits.
        if (!_loaded || _throwing) return;
        LifetimeGuard ambient(_lifetime);
        ThrowAll().Forget();
    }

    // The loaded bubble off the wall onto a free cell the board holds up (one in the lowest rows with
    // a bubble beside it).
    void Fly() {
        if (!_loaded || _throwing) return;
        LifetimeGuard ambient(_lifetime);
        if (_inventory.pBubbleQuantity() <= 0) {
            _status.SetText("no bubbles left: \"+3\" gives more");
            return;
        }
        // The target is chosen before shooting, so a board with no suitable cell costs the cannon
        // no bubble.
        const int target = RandomFreeCellOnTheBoard();
        if (target < 0) return;
        BubbleFacade* shot = _inventory.Shoot();
        if (!shot) {
            _status.SetText("the cannon is reloading");
            return;
        }
        // Only the colour is known now; Land fills in the bubble and collider ids.
        BubbleInBoard record(BubbleType::Color, shot->pBubbleColor(), HalfColorType::None, ShieldType::None);
        // Raised for the flight; Land puts it back to the board's order.
        shot->SetSortingOrder(100);
        // Off the wall on the side away from the target, then onto the cell.
        Vec3 cell = _board.GetWorldPosition(target);
        // The bubble's centre turns one radius short of the wall. Were the half width 5 and the
        // radius 0.5, a target at x = 2 would bounce at -4.5, and one at -2 or 0 at 4.5.
        float wall = cell.x > 0 ? -(_board.pHalfBoardWidth() - Board::BUBBLE_RADIUS)
                                : _board.pHalfBoardWidth() - Board::BUBBLE_RADIUS;
        Vec2 cannon = _stage.cannon.pCannonPosition().XY();
        // The bounce is halfway up: from a cannon at y = -6 to a cell at y = 2 it lies at -2.
        Vec2 bounce{wall, (cannon.y + cell.y) * 0.5f};
        std::vector<AimSection> path{AimSection(cannon, bounce, 0)};
        // Starts where the first section ends and takes over its length, so distance is counted on
        // from the cannon across the bounce.
        path.emplace_back(bounce, cell.XY(), path.back().lengthFromRoot);
        int64_t shotId = shot->pId();
        // Everything is captured by value, as Fly has long returned when the path ends; the shot
        // goes by id and is looked up again.
        auto landed = [this, shotId, target, record]() mutable { Land(shotId, target, record); };
        shot->MovePath(path, true, std::move(landed));
        // Replaced before the token is taken, so the token belongs to this shot's reload and not
        // to an earlier one.
        _reload.Replace();
        _inventory.Reload(shotId, _reload.Token());
        _status.SetText(Format("flying to cell {0}", target));
    }

    void TripleSwap() {
        if (!_loaded || _throwing) return;
        LifetimeGuard ambient(_lifetime);
        _inventory.UseBoosterTripleSwap();
        _status.SetText("triple swap");
    }

    void MoreBubbles() {
        if (!_loaded || _throwing) return;
        _inventory.RewardBubbles(3);
        _status.SetText(Format("{0} bubbles left", _inventory.pBubbleQuantity()));
    }

private:
    // Either failure returns with _loaded still false, so the throw, flight, swap3 and +3 buttons
    // stay idle for the life of the scene, and the status line tells why.
    Task<void> Start() {
        auto json = _resources.LoadJson(LEVEL_PATH);
        if (!json) {
            Log::Error("Bubbles scene: " + json.ErrorMessage());
            _status.SetText("no level");
            co_return;
        }
        auto data = ParseBoardData(*json, LEVEL_PATH);
        if (!data) {
            Log::Error("Bubbles scene: " + data.ErrorMessage());
            _status.SetText("broken level");
            co_return;
        }
        // Kept because every throw fills the cannon again from the same level.
        _level = *data;
        _spawner.Reset();
        // The board knows its width as soon as its load starts; the cells follow over frames.
        Task<void> loading = _board.LoadLevel(*data);
        _stage.FitAndPlace();
        // The order is the slot order BoosterX places them by. Lambdas without captures convert to
        // plain function pointers, which is what the vector holds.
        const std::vector<BubbleFacade* (*)(BubbleSpawner&)> boosters = {
            [](BubbleSpawner& s) { return &s.SpawnBoosterLightning(); },
            [](BubbleSpawner& s) { return &s.SpawnBoosterBomb(); },
            [](BubbleSpawner& s) { return &s.SpawnBoosterRainbow(); },
            [](BubbleSpawner& s) { return &s.SpawnBoosterFireball(); }};
        for (size_t i = 0; i < boosters.size(); ++i) {
            BubbleFacade& booster = *boosters[i](_spawner);
            booster.pTransform().SetPosition({BoosterX(static_cast<int>(i)), BOOSTER_ROW_Y, 0});
            booster.SetSortingOrder(Board::BOARD_SORTING_ORDER);
            booster.OnStateReadyShooting();
        }
        // Awaited only here, so the stage and boosters are in place while cells still arrive. The
        // cannon is filled after the last cell, and the flag is set last so that no button meets
        // an empty queue.
        co_await loading;
        FillCannon();
        _loaded = true;
    }

    void FillCannon() {
        _inventory.LoadLevel(_level.colorInQueue, _level.bubbleQuantity);
        _inventory.FullReload();
    }

    Task<void> ThrowAll() {
        // Set before the first wait, so a press during the throw is refused.
        _throwing = true;
        // Read before the cannon is emptied and refilled; afterwards the quantity would be the new
        // queue's.
        const int left = _inventory.pBubbleQuantity();
        _status.SetText("throwing the cannon's bubbles");
        co_await _inventory.AsyncCleanInventory();
        FillCannon();
        _throwing = false;
        _status.SetText(Format("threw the cannon's bubbles ({0} left)", left));
    }

    // Gathers every free cell with support in the lowest rows and picks one, or returns -1 when
    // there is none.
    int RandomFreeCellOnTheBoard() {
        const Board::CellMap& cells = _board.pCurrentBoardDict();
        const int rows = _board.pCurrentBoardRows();
        std::vector<int> free;
        // Takes the last two rows and the empty one below them: with 8 rows these are 6, 7 and 8.
        // On a board of one row the lower bound stops at 0.
        for (int row = std::max(0, rows - 2); row <= rows; ++row)
            for (int column = row % 2; column < _board.pColumns(); column += 2) {
                // Even rows use even columns and odd rows odd ones, which gives the staggered
                // layout. With 21 columns, row 3 starts at column 1, index 1 + 3 * 21 = 64.
                const int index = column + row * _board.pColumns();
                if (cells.Contains(index)) continue;
                // The top row needs no neighbour. Elsewhere one occupied neighbour is enough, and
                // negative neighbour indices are skipped before the lookup.
                bool held = row == 0;
                for (int n : _board.GetNeighborIndices(index)) held = held || (n >= 0 && cells.Contains(n));
                if (held) free.push_back(index);
            }
        return free.empty() ? -1 : _random.Pick(free);
    }

    // Returns -1 on an empty board, which callers must test before using the index; the early
    // return also keeps Pick from getting an empty list.
    int RandomCell() {
        const Board::CellMap& cells = _board.pCurrentBoardDict();
        if (cells.Empty()) return -1;
        std::vector<int> indices;
        for (auto [index, cell] : cells) indices.push_back(index);
        return _random.Pick(indices);
    }

    void NudgeAround(int index) {
        Vec3 centre = _board.GetWorldPosition(index);
        for (int neighbour : _board.GetValidNeighborIndexArrayByRound(index, 1)) {
            if (neighbour < 0 || !_board.pCurrentBoardDict().Contains(neighbour)) continue;
            // The push points from the centre to the neighbour, so the ring moves outward: a
            // centre at x = 1 pushes a neighbour at x = 2 by +1. The centre's place comes from its
            // index, so that cell need not hold a bubble.
            _board.GetBubble(neighbour).WaveWithForce(_board.GetWorldPosition(neighbour) - centre, 0);
        }
    }

    void Land(int64_t shotId, int index, BubbleInBoard record) {
        // The flight only calls back when it arrived, so its bubble is still out: a broken invariant if not.
        BubbleFacade* shot = _spawner.TryGetBubble(shotId);
        if (!shot)
            throw std::logic_error(Format("Bubbles scene: the landing shot {0} is not available in the spawner", shotId));
        shot->pTransform().SetParent(&_container);
        shot->SetSortingOrder(Board::BOARD_SORTING_ORDER);
        // Both ids must be in the record before it goes to the board, since DropRandomCell later
        // reads the collider id back to remove it.
        record.bubbleId = shotId;
        record.colliderId = _board.SpawnCellCollider(index).pId();
        _board.AddBubbleData(index, record);
        shot->SetIndexInBoard(index);
        NudgeAround(index);
        // What the game's next turn starts from: the checking board and the colours as on screen,
        // and the board at the height its rows now need.
        _board.CopyCurrentDataToCheckingData();
        _board.CalculateUniqueColorsInCheckingBoard();
        _scroll.Replace();
        _stage.moving.MoveToCorrectPosition(_scroll.Token(), MovingType::InGame).Forget();
        _status.SetText(Format("landed on cell {0}", index));
    }

    // Taken from the scene's container at construction, because button presses arrive outside it
    // and need a lifetime to tie their motions to.
    Lifetime _lifetime;
    Board& _board;
    Transform& _container;
    BubbleSpawner& _spawner;
    Random& _random;
    Resources& _resources;
    Text& _status;
    BoardStage& _stage;
    CannonInputHandler& _input;
    const CannonInputHandlerSettings& _inputSettings;
    CannonAimHandler& _aim;
    CannonInventoryHandler& _inventory;
    CancellationTokenSource _reload;
    CancellationTokenSource _scroll;
    BoardData _level;
    // Goes true once, at the end of a successful Start, and is not cleared again.
    bool _loaded = false;
    bool _throwing = false;
};

}  // namespace

const CannonAimHandler& ResolveAim(Container& scope) { return scope.Resolve<CannonAimHandler>(); }

CannonInventoryHandler& ResolveInventory(Container& scope) { return scope.Resolve<CannonInventoryHandler>(); }

// Slots 0 to 3 stand at x = -3, -1, 1 and 3, centred on the board's middle.
float BoosterX(int slot) { return -3.0f + 2.0f * static_cast<float>(slot); }

void Install(SceneContext& ctx, const IBackend& backend) {
    Scene& scene = ctx.scene;
    Container& c = ctx.container;
    // Comes first, since the cannon and the canvas below need the objects and camera it returns.
    const DevScenes::BoardScene board = DevScenes::InstallBoardScene(ctx, backend);
    c.Bind<DeviceInventorySound>()
        .FromFactory([](Container& c) { return std::make_unique<DeviceInventorySound>(c.Resolve<IAudioDevice>()); })
        .As<IInventorySound>();
    InstallCannon(c, board.objects);
    Canvas& canvas = scene.CreateObject("HUD").AddComponent<Canvas>();
    canvas.SetWorldCamera(&board.camera);
    Text& statusText = DevScenes::AddStatusLine(scene, canvas, "bubbles", 420);

    c.Bind<BubblesShowcase>()
        .FromFactory([&statusText](Container& c) {
            return std::make_unique<BubblesShowcase>(
                c, c.Resolve<Board>(), c.Resolve<IBoardView>().pBubbleContainer(), c.Resolve<BubbleSpawner>(),
                c.Resolve<Random>(), c.Resolve<Resources>(), statusText, c.Resolve<BoardStage>(),
                c.Resolve<CannonInputHandler>(), c.Resolve<CannonInputHandlerSettings>(), c.Resolve<CannonAimHandler>(),
                c.Resolve<CannonInventoryHandler>());
        })
        .WithLifecycle();
    InstallDebugOverlay(ctx, canvas);

    // Lazy: the buttons exist before the container has built the showcase.
    auto showcase = std::make_shared<Lazy<BubblesShowcase>>(c.ResolveLazy<BubblesShowcase>());
    SceneManager& scenes = c.Resolve<SceneManager>();
    struct Entry {
        const char* label;
        void (BubblesShowcase::*action)();
    };
    // Two blocks under the cannon's height, beside the cannon and its queue: the board and the aim stay clear.
    const Entry entries[] = {{"drop", &BubblesShowcase::DropRandomCell}, {"nudge", &BubblesShowcase::NudgeRandomCell},
                             {"throw", &BubblesShowcase::Throw},         {"flight", &BubblesShowcase::Fly},
                             {"swap3", &BubblesShowcase::TripleSwap},    {"+3", &BubblesShowcase::MoreBubbles}};
    // Matched to the entries by index, so both lists must grow together: "throw", entry 2, stands
    // at (-455, 52). The "back" button takes (455, 52), which this list leaves free.
    const Vec2 places[] = {{-455, BUTTON_ROWS[1]}, {-295, BUTTON_ROWS[1]}, {-455, BUTTON_ROWS[0]},
                           {-295, BUTTON_ROWS[0]}, {295, BUTTON_ROWS[1]},  {455, BUTTON_ROWS[1]}};
    for (size_t i = 0; i < std::size(entries); ++i) {
        // Copied, as the entries are gone when a button is pressed. In the listener the first star
        // opens the shared pointer, the second gets the showcase from the lazy handle, and the
        // member pointer is called on it.
        auto action = entries[i].action;
        DevScenes::AddButton(scene, canvas, entries[i].label, places[i], BUTTON_SIZE)
            .AddListener([showcase, action] { ((**showcase).*action)(); });
    }
    // The manager belongs to the project scope and outlives this scene, so holding it by reference
    // is enough.
    DevScenes::AddButton(scene, canvas, "back", {455, BUTTON_ROWS[0]}, BUTTON_SIZE).AddListener([&scenes] {
        scenes.LoadScene(Tolva::Platform::Sandbox::BUILD_INDEX);
    });
}

}  // namespace Tolva::Glimmer::BubblesScene
