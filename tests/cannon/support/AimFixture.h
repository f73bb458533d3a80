#pragma once
// A game scene with real bubble entities, the aiming geometry of a 21-column level on a
// 9:16 screen and an aim handler shooting from the cannon.
#include <memory>

#include "bubbles/support/EntityScene.h"
#include "cannon/AimSceneInstaller.h"
#include "cannon/CannonAimHandler.h"

namespace Tolva::Glimmer::Testing {

struct StubLoadout final : ICannonLoadout {
    const BubbleFacade* bubble = nullptr;
    const BubbleFacade* booster = nullptr;
    const BubbleFacade* pLoadedBubble() const override { return bubble; }
    const BubbleFacade* pLoadedBooster() const override { return booster; }
};

inline BoardData_Bubble Cell(int x, int y, BubbleType type = BubbleType::Color, BubbleColor color = BubbleColor::Blue) {
    return BoardData_Bubble{x, y, type, type == BubbleType::Color ? color : BubbleColor::None, HalfColorType::None,
                            ShieldType::None};
}

class AimFixture : public EntityScene {
protected:
    Tolva::Platform::Camera& camera = scene.CreateObject("Camera").AddComponent<Tolva::Platform::Camera>();
    AimScene aimScene{scene, camera};
    Board board{view, spawner()};
    StubLoadout loadout;
    CannonAimHandlerSettings settings;
    Tolva::Platform::MemoryPool<AimDot> dots{
        [this] { return std::make_unique<AimDot>(scene, &poolObject.transform()); }, 0};
    std::unique_ptr<CannonAimHandler> aim;
    AimLayout layout;

    // Loads the cells onto a 21-column board of `rows` rows and puts up the geometry for it.
    void Load(std::vector<BoardData_Bubble> cells, int rows = 10) {
        board.Reset();
        spawner().Reset();
        BoardData data;
        data.columns = 21;
        data.rows = rows;
        data.bubbles = std::move(cells);
        layout = ComputeAimLayout(data.columns, rows, 0.5625f, CannonProperties{});
        aimScene.Apply(layout, data.columns, containerObject.transform(), PoolOf<BubbleCollider>());
        auto task = board.LoadLevel(data);
        for (int i = 0; i < 400 && !task.pIsDone(); ++i) Frames(1);
        task.Result();
        aim = std::make_unique<CannonAimHandler>(settings, Tolva::Platform::PhysicsWorld::For(scene), aimScene,
                                                 loadout, dots, time, nullptr);
        aim->Initialize();
    }
    Tolva::Platform::Vec3 Cannon() const { return layout.cannonPosition; }
    // A touch 5 units from the cannon at `degrees` (0 right, 90 up).
    Tolva::Platform::Vec3 Towards(float degrees) const { return CannonAimHandler::PointTowards(Cannon(), degrees, 5); }
    int HitIndex() {
        auto* hit = aim->pHittedPoint().collider;
        if (!hit) return BubbleCollider::NOT_A_CELL;
        for (auto [index, cell] : board.pCurrentBoardDict())
            if (board.GetCollider(index).pCollider() == hit) return index;
        for (BubbleCollider* roof : aimScene.pRoofColliders())
            if (roof->pCollider() == hit) return roof->pIndexInBoard();
        return BubbleCollider::NOT_A_CELL;
    }
    int LandingCell() {
        const auto& hit = aim->pHittedPoint();
        Tolva::Platform::Vec2 c = hit.collider->pWorldCenter();
        return board.GetIndexAfterShooting(HitIndex(), {hit.point.x, hit.point.y, 0}, {c.x, c.y, 0});
    }
};

}  // namespace Tolva::Glimmer::Testing
