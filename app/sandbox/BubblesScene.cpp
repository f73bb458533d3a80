#include "BubblesScene.h"

#include <cmath>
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
#include "composition/BoardStage.h"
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

// No cannon inventory yet: the cannon always holds one bubble of the aim's colour.
class FixedLoadout final : public ICannonLoadout {
public:
    void Load(const BubbleFacade* bubble) { _bubble = bubble; }
    const BubbleFacade* pLoadedBubble() const override { return _bubble; }
    const BubbleFacade* pLoadedBooster() const override { return nullptr; }

private:
    const BubbleFacade* _bubble = nullptr;
};

// Loads the level at scene start, fits the board's stage to its width, runs the motions
// the buttons ask for, and draws the aim while the pointer is held over the board.
class BubblesShowcase final : public IInitializable, public ITickable {
public:
    BubblesShowcase(Container& scope, Board& board, Transform& container, BubbleSpawner& spawner, Random& random,
                    Resources& resources, Text& status, BoardStage& stage, const IBackend& backend,
                    const PointerState& pointer, const UIEventSystem& ui, const FrameTime& time,
                    const IPreferences& prefs, Scene& scene, Transform& poolContainer)
        : _lifetime(scope.pLifetime()), _board(board), _container(container), _spawner(spawner), _random(random),
          _resources(resources), _status(status), _stage(stage),
          _dots([&scene, &poolContainer] { return std::make_unique<AimDot>(scene, &poolContainer); }, 0),
          _input(pointer, &ui, stage.view.pCamera(), [&backend] { return backend.pScreen(); }, PhysicsWorld::For(scene)),
          _aim(_aimSettings, PhysicsWorld::For(scene), stage.cannon, _loadout, _dots, time, &prefs) {}

    const CannonAimHandler& pAim() const { return _aim; }

    void Tick() override {
        _input.Tick();
        if (!_loadout.pLoadedBubble() || !_input.pHolding() || _input.pTouchedOnUI() ||
            !_aim.CalculatePath(_input.pTouchWorldPosition(), false, LOADED_COLOR)) {
            _aim.HidePath();
            return;
        }
        _aim.DisplayPaths();
    }

    void Initialize() override {
        auto json = _resources.LoadJson(LEVEL_PATH);
        if (!json) {
            Log::Error("Bubbles scene: " + json.ErrorMessage());
            _status.SetText("no level");
            return;
        }
        auto data = ParseBoardData(*json, LEVEL_PATH);
        if (!data) {
            Log::Error("Bubbles scene: " + data.ErrorMessage());
            _status.SetText("broken level");
            return;
        }
        _spawner.Reset();
        // The board knows its width as soon as its load starts; the cells follow over frames.
        _board.LoadLevel(*data).Forget();
        _stage.FitAndPlace();
        _input.Initialize();
        _aim.ApplyRemoteData();
        _aim.Initialize();
        BubbleFacade& loaded = _spawner.SpawnBubble(
            BubbleInBoard(BubbleType::Color, LOADED_COLOR, HalfColorType::None, ShieldType::None));
        loaded.pTransform().SetPosition(_stage.cannon.pCannonPosition());
        loaded.SetSortingOrder(CannonAimHandler::DOT_ORDER + 1);
        _loadout.Load(&loaded);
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
    }

    // Button handlers run under the scene's lifetime, so the motions they start end with it.
    void DropRandomCell() {
        LifetimeGuard ambient(_lifetime);
        int index = RandomCell();
        if (index < 0) return;
        BubbleFacade& bubble = _board.GetBubble(index);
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

    void Throw() {
        LifetimeGuard ambient(_lifetime);
        BubbleFacade& bubble = _spawner.SpawnBubble(
            BubbleInBoard(BubbleType::Color, static_cast<BubbleColor>(_random.Range(0, 6)), HalfColorType::None,
                          ShieldType::None));
        bubble.pTransform().SetPosition(_stage.cannon.pCannonPosition());
        bubble.pTransform().SetLocalScale(0.6f);
        bubble.SetSortingOrder(100);
        bubble.AsyncThrowParabola().Forget();
        _status.SetText("thrown");
    }

    void Fly() {
        LifetimeGuard ambient(_lifetime);
        // The first free cell of the row under the board, at a random place along it.
        int row = _board.pCurrentBoardRows();
        int columns = _board.pColumns();
        int target = -1;
        int start = _random.Range(0, columns);
        for (int k = 0; k < columns && target < 0; ++k) {
            int c = (start + k) % columns;
            if ((c + row) % 2 != 0) continue;
            int index = c + row * columns;
            if (!_board.pCurrentBoardDict().Contains(index)) target = index;
        }
        if (target < 0) return;
        BubbleInBoard record(BubbleType::Color, static_cast<BubbleColor>(_random.Range(0, 6)), HalfColorType::None,
                             ShieldType::None);
        BubbleFacade& shot = _spawner.SpawnBubble(record);
        shot.pTransform().SetPosition(_stage.cannon.pCannonPosition());
        shot.pTransform().SetLocalScale(1.0f);
        shot.SetSortingOrder(100);
        // Off the wall on the side away from the target, then onto the cell.
        Vec3 cell = _board.GetWorldPosition(target);
        float wall = cell.x > 0 ? -(_board.pHalfBoardWidth() - Board::BUBBLE_RADIUS)
                                : _board.pHalfBoardWidth() - Board::BUBBLE_RADIUS;
        Vec2 cannon = _stage.cannon.pCannonPosition().XY();
        Vec2 bounce{wall, (cannon.y + cell.y) * 0.5f};
        std::vector<AimSection> path{AimSection(cannon, bounce, 0)};
        path.emplace_back(bounce, cell.XY(), path.back().lengthFromRoot);
        int64_t shotId = shot.pId();
        auto landed = [this, shotId, target, record]() mutable { Land(shotId, target, record); };
        shot.MovePath(path, true, std::move(landed));
        _status.SetText(Format("flying to cell {0}", target));
    }

private:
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
            _board.GetBubble(neighbour).WaveWithForce(_board.GetWorldPosition(neighbour) - centre, 0);
        }
    }

    void Land(int64_t shotId, int index, BubbleInBoard record) {
        // The flight only calls back when it arrived, so its bubble is still out: a broken invariant if not.
        BubbleFacade* shot = _spawner.TryGetBubble(shotId);
        if (!shot)
            throw std::logic_error(Format("Bubbles scene: the landing shot {0} is not available in the spawner", shotId));
        shot->pTransform().SetParent(&_container);
        record.bubbleId = shotId;
        record.colliderId = _board.SpawnCellCollider(index).pId();
        _board.AddBubbleData(index, record);
        shot->SetIndexInBoard(index);
        NudgeAround(index);
        _status.SetText(Format("landed on cell {0}", index));
    }

    Lifetime _lifetime;
    Board& _board;
    Transform& _container;
    BubbleSpawner& _spawner;
    Random& _random;
    Resources& _resources;
    Text& _status;
    BoardStage& _stage;
    FixedLoadout _loadout;
    CannonAimHandlerSettings _aimSettings;
    MemoryPool<AimDot> _dots;
    CannonInputHandler _input;
    CannonAimHandler _aim;
};

}  // namespace

const CannonAimHandler& ResolveAim(Container& scope) { return scope.Resolve<BubblesShowcase>().pAim(); }

float BoosterX(int slot) { return -3.0f + 2.0f * static_cast<float>(slot); }

void Install(SceneContext& ctx, const IBackend& backend) {
    Scene& scene = ctx.scene;
    Container& c = ctx.container;
    const DevScenes::BoardScene board = DevScenes::InstallBoardScene(ctx, backend);
    Transform& pool = *board.objects.view.bubblePool;
    Canvas& canvas = scene.CreateObject("HUD").AddComponent<Canvas>();
    canvas.SetWorldCamera(&board.camera);
    Text& statusText = DevScenes::AddStatusLine(scene, canvas, "bubbles", 400);

    c.Bind<BubblesShowcase>()
        .FromFactory([&statusText, &backend, &scene, &pool](Container& c) {
            return std::make_unique<BubblesShowcase>(
                c, c.Resolve<Board>(), c.Resolve<IBoardView>().pBubbleContainer(), c.Resolve<BubbleSpawner>(),
                c.Resolve<Random>(), c.Resolve<Resources>(), statusText, c.Resolve<BoardStage>(), backend,
                c.Resolve<PointerState>(), c.Resolve<UIEventSystem>(), c.Resolve<FrameTime>(), c.Resolve<IPreferences>(),
                scene, pool);
        })
        .WithLifecycle();

    // Lazy: the buttons exist before the container has built the showcase.
    auto showcase = std::make_shared<Lazy<BubblesShowcase>>(c.ResolveLazy<BubblesShowcase>());
    SceneManager& scenes = c.Resolve<SceneManager>();
    DevScenes::AddButton(scene, canvas, "drop", {-400, 120}).AddListener([showcase] { (*showcase)->DropRandomCell(); });
    DevScenes::AddButton(scene, canvas, "nudge", {-200, 120}).AddListener([showcase] { (*showcase)->NudgeRandomCell(); });
    DevScenes::AddButton(scene, canvas, "throw", {0, 120}).AddListener([showcase] { (*showcase)->Throw(); });
    DevScenes::AddButton(scene, canvas, "flight", {200, 120}).AddListener([showcase] { (*showcase)->Fly(); });
    DevScenes::AddButton(scene, canvas, "back", {400, 120}).AddListener([&scenes] { scenes.LoadScene(Tolva::Platform::Sandbox::BUILD_INDEX); });
}

}  // namespace Tolva::Glimmer::BubblesScene
