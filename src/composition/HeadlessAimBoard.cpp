/*
 * Runs a real board without a window, so that aim rays can be traced against actual colliders. The
 * constructor binds the bubble entities' needs, starts the container, builds board and stage, and
 * pumps frames until the level has loaded; only then is the stage fitted and the aim created on
 * its cannon. Afterwards RunFrame advances the virtual clock, and the lookups turn a hit collider
 * back into a cell.
 */
#include "composition/HeadlessAimBoard.h"

#include "bubbles/BubbleEntitiesInstaller.h"
#include "bubbles/BubbleViews.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/SpriteRecipes.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

HeadlessAimBoard::HeadlessAimBoard(const BoardData& level, float screenAspect) {
    _container.Bind<Scene>().FromInstance(_scene);
    _container.Bind<BoardView>().FromInstance(_view).As<IBoardView>();
    _container.Bind<FrameTime>().FromInstance(_time);
    _container.Bind<Random>().FromInstance(_random);
    _container.Bind<TweenManager>().FromInstance(_tweens);
    InstallBubbleEntities(_container, *_objects.view.bubblePool);
    _container.Start();
    _ambient = std::make_unique<LifetimeGuard>(_container.pLifetime());
    const CannonProperties properties;
    _board = std::make_unique<Board>(_view, pSpawner(), properties.pRowSettings());
    _camera.SetAspect(screenAspect);
    _stage = std::make_unique<BoardStage>(_view, _objects, *_board, _container.Resolve<MemoryPool<BubbleCollider>>(), _pointer,
                                          _time, SpriteRecipes::Shared(), properties);
    // Loading is a task that progresses only when the loop runs, so frames are pumped here. The
    // constructor returns with the level in place.
    Task<void> loading = _board->LoadLevel(level);
    while (!loading.pIsDone()) _loop.RunFrame();
    loading.Result();
    _stage->FitAndPlace();
    _aim = std::make_unique<CannonAimHandler>(_settings, PhysicsWorld::For(_scene), _stage->cannon, _loadout, _dots,
                                              _time, nullptr);
    _aim->Initialize();
}

// Tears down in reverse order of construction: the aim refers to the stage's cannon, and the stage
// to the board. The container, a member, goes later still.
HeadlessAimBoard::~HeadlessAimBoard() {
    _aim.reset();
    _stage.reset();
    _board.reset();
    _ambient.reset();
}

void HeadlessAimBoard::RunFrame() {
    _loop.RunFrame();
    // The loop runs first, so the scene's animation uses the time step of the frame just run.
    _scene.Update(static_cast<float>(_time.pDeltaTime()));
}

void HeadlessAimBoard::LoadColorBubble(BubbleColor color) {
    _loadout.bubble =
        &pSpawner().SpawnBubble(BubbleInBoard(BubbleType::Color, color, HalfColorType::None, ShieldType::None));
}

std::optional<int> HeadlessAimBoard::CellOf(const Collider2D* collider) {
    // Colliders are compared by address, cell by cell, before the roof is tried. A null or foreign
    // collider that matches neither gives nullopt.
    for (auto [index, cell] : _board->pCurrentBoardDict())
        if (_board->GetCollider(index).pCollider() == collider) return index;
    for (BubbleCollider* roof : _stage->bounds.pTopColliders())
        if (roof->pCollider() == collider) return roof->pIndexInBoard();
    return std::nullopt;
}

std::optional<int> HeadlessAimBoard::ZoneOwnerCell(const Collider2D& zone) {
    const BubbleFacade* entity = BubbleView::OwnerOfZone(zone);
    if (!entity) return std::nullopt;
    return entity->pIndexInBoard();
}

}  // namespace Tolva::Glimmer
