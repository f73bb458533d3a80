#pragma once
// A level's board on the real bubble entities (their colliders have the physics shapes the aim's
// rays hit), fitted to a screen by the board's own stage (camera, walls, ground, roof, cannon) and
// scrolled into its playing place, on a virtual clock with nothing drawn: what the simulator
// traces against and measures, and what the aim benchmark runs.
#include <memory>
#include <optional>

#include "board/Board.h"
#include "bubbles/BubbleSpawner.h"
#include "composition/BoardStage.h"
#include "cannon/CannonAimHandler.h"
#include "level/BoardData.h"
#include "platform/app/FrameLoop.h"
#include "platform/container/Container.h"
#include "platform/core/Lifetime.h"
#include "platform/random/Random.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {

class HeadlessAimBoard {
public:
    static constexpr float SCREEN_ASPECT = 0.5625f;  // 9:16, the narrowest wide screen

    explicit HeadlessAimBoard(const BoardData& level, float screenAspect = SCREEN_ASPECT);
    ~HeadlessAimBoard();
    HeadlessAimBoard(const HeadlessAimBoard&) = delete;
    HeadlessAimBoard& operator=(const HeadlessAimBoard&) = delete;

    Board& pBoard() { return *_board; }
    CannonAimHandler& pAim() { return *_aim; }
    BoardStage& pStage() { return *_stage; }
    Tolva::Platform::Scene& pScene() { return _scene; }
    Tolva::Platform::Camera& pCamera() { return _camera; }
    // One frame on the board's virtual clock (tasks, then the scene's own animation).
    void RunFrame();
    Tolva::Platform::Vec3 pCannonPosition() const { return _stage->cannon.pCannonPosition(); }
    const CannonAimHandlerSettings& pSettings() const { return _settings; }
    BubbleSpawner& pSpawner() { return _container.Resolve<BubbleSpawner>(); }

    // Puts a colour bubble into the cannon (the aim draws its dots in that colour).
    void LoadColorBubble(BubbleColor color);
    // The board cell (or -column for the roof) of a cell collider, or nullopt.
    std::optional<int> CellOf(const Tolva::Platform::Collider2D* collider);
    // The cell of the bubble whose capture zone this is, or nullopt.
    static std::optional<int> ZoneOwnerCell(const Tolva::Platform::Collider2D& zone);

private:
    struct Loadout final : ICannonLoadout {
        const BubbleFacade* bubble = nullptr;
        const BubbleFacade* pLoadedBubble() const override { return bubble; }
        const BubbleFacade* pLoadedBooster() const override { return nullptr; }
    };

    Tolva::Platform::FrameTime _time;
    Tolva::Platform::VirtualClock _clock{1.0 / 60.0};
    Tolva::Platform::Scheduler _scheduler{_time};
    Tolva::Platform::ScopedScheduler _current{_scheduler};
    Tolva::Platform::FrameLoop _loop{_time, _scheduler, _clock};
    Tolva::Platform::Scene _scene{"headless aim"};
    Tolva::Platform::Camera& _camera = _scene.CreateObject("Camera").AddComponent<Tolva::Platform::Camera>();
    BoardSceneObjects _objects = CreateBoardSceneObjects(_scene, _camera);
    BoardView _view{_objects.view};
    Tolva::Platform::PointerState _pointer;
    Tolva::Platform::Random _random{7};
    Tolva::Platform::TweenManager _tweens;
    Tolva::Platform::Container _container{"headless aim"};
    std::unique_ptr<Tolva::Platform::LifetimeGuard> _ambient;
    std::unique_ptr<Board> _board;
    std::unique_ptr<BoardStage> _stage;
    CannonAimHandlerSettings _settings;
    Tolva::Platform::MemoryPool<AimDot> _dots{
        [this] { return std::make_unique<AimDot>(_scene, _objects.view.bubblePool); }, 0};
    Loadout _loadout;
    std::unique_ptr<CannonAimHandler> _aim;
};

}  // namespace Tolva::Glimmer
