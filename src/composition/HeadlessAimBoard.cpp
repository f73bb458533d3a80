#include "composition/HeadlessAimBoard.h"

#include "bubbles/BubbleEntitiesInstaller.h"
#include "bubbles/BubbleViews.h"
#include "platform/physics/PhysicsWorld.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

HeadlessAimBoard::HeadlessAimBoard(const BoardData& level, float screenAspect) {
    _container.Bind<Scene>().FromInstance(_scene);
    _container.Bind<ContainerBoardView>().FromInstance(_view).As<IBoardView>();
    _container.Bind<FrameTime>().FromInstance(_time);
    _container.Bind<Random>().FromInstance(_random);
    _container.Bind<TweenManager>().FromInstance(_tweens);
    InstallBubbleEntities(_container, _pool.transform());
    _container.Start();
    _ambient = std::make_unique<LifetimeGuard>(_container.pLifetime());
    _board = std::make_unique<Board>(_view, pSpawner());
    _aimScene = std::make_unique<AimScene>(_scene, _camera);
    _layout = ComputeAimLayout(level.columns, level.rows, screenAspect, CannonProperties{});
    _aimScene->Apply(_layout, level.columns, _bubbles.transform(), _container.Resolve<MemoryPool<BubbleCollider>>());
    Task<void> loading = _board->LoadLevel(level);
    while (!loading.pIsDone()) _loop.RunFrame();
    loading.Result();
    _aim = std::make_unique<CannonAimHandler>(_settings, PhysicsWorld::For(_scene), *_aimScene, _loadout, _dots, _time,
                                              nullptr);
    _aim->Initialize();
}

HeadlessAimBoard::~HeadlessAimBoard() {
    _aim.reset();
    _aimScene.reset();
    _board.reset();
    _ambient.reset();
}

void HeadlessAimBoard::LoadColorBubble(BubbleColor color) {
    _loadout.bubble =
        &pSpawner().SpawnBubble(BubbleInBoard(BubbleType::Color, color, HalfColorType::None, ShieldType::None));
}

std::optional<int> HeadlessAimBoard::CellOf(const Collider2D* collider) {
    for (auto [index, cell] : _board->pCurrentBoardDict())
        if (_board->GetCollider(index).pCollider() == collider) return index;
    for (BubbleCollider* roof : _aimScene->pRoofColliders())
        if (roof->pCollider() == collider) return roof->pIndexInBoard();
    return std::nullopt;
}

std::optional<int> HeadlessAimBoard::ZoneOwnerCell(const Collider2D& zone) {
    const GameObject* owner = zone.gameObject().pParent();
    const BubbleView* bubbleView = owner ? owner->GetComponent<BubbleView>() : nullptr;
    const BubbleFacade* entity = bubbleView ? bubbleView->pFacade() : nullptr;
    if (!entity) return std::nullopt;
    return entity->pIndexInBoard();
}

}  // namespace Tolva::Glimmer
