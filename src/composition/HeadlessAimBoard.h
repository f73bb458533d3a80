#pragma once
// A level's board on the real bubble entities (their colliders have the physics shapes the aim's
// rays hit), with the walls, roof and cannon placed for its width, on a virtual clock with
// nothing drawn: what the simulator traces against and the aim benchmark measures.
#include <memory>
#include <optional>

#include "board/Board.h"
#include "bubbles/BubbleSpawner.h"
#include "cannon/AimSceneInstaller.h"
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
    AimScene& pAimScene() { return *_aimScene; }
    const AimLayout& pLayout() const { return _layout; }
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
    Tolva::Platform::GameObject& _bubbles = _scene.CreateObject("Bubbles");
    Tolva::Platform::GameObject& _pool = _scene.CreateObject("Pool");
    Tolva::Platform::Camera& _camera = _scene.CreateObject("Camera").AddComponent<Tolva::Platform::Camera>();
    ContainerBoardView _view{_bubbles.transform()};
    Tolva::Platform::Random _random{7};
    Tolva::Platform::TweenManager _tweens;
    Tolva::Platform::Container _container{"headless aim"};
    std::unique_ptr<Tolva::Platform::LifetimeGuard> _ambient;
    std::unique_ptr<Board> _board;
    std::unique_ptr<AimScene> _aimScene;
    CannonAimHandlerSettings _settings;
    Tolva::Platform::MemoryPool<AimDot> _dots{
        [this] { return std::make_unique<AimDot>(_scene, &_pool.transform()); }, 0};
    Loadout _loadout;
    std::unique_ptr<CannonAimHandler> _aim;
    AimLayout _layout;
};

}  // namespace Tolva::Glimmer
