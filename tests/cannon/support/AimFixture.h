/*
 * Lets a test load a layout of cells, aim from the cannon and ask which cell was hit and where the
 * shot would land. Load has to run first, because it creates the aim handler the queries read. The
 * test then calculates a path on `aim`, and HitIndex and LandingCell interpret the hit point which
 * that path left behind.
 */
#pragma once
// A game scene with real bubble entities, the board's stage fitted to a 21-column level on a
// 9:16 screen and scrolled into place, and an aim handler shooting from the cannon.
#include <memory>

#include "bubbles/support/EntityScene.h"
#include "cannon/CannonAimHandler.h"
#include "composition/BoardStage.h"
#include "platform/render/SpriteRecipes.h"

namespace Tolva::Glimmer::Testing {

// Reports nothing loaded until a test points it at a bubble or booster. The pointers are not
// owned.
struct StubLoadout final : ICannonLoadout {
    const BubbleFacade* bubble = nullptr;
    const BubbleFacade* booster = nullptr;
    const BubbleFacade* pLoadedBubble() const override { return bubble; }
    const BubbleFacade* pLoadedBooster() const override { return booster; }
};

// The colour is kept for the Color type alone: Cell(4, 0, BubbleType::Bomb) stores None, not the
// default Blue.
inline BoardData_Bubble Cell(int x, int y, BubbleType type = BubbleType::Color, BubbleColor color = BubbleColor::Blue) {
    return BoardData_Bubble{x, y, type, type == BubbleType::Color ? color : BubbleColor::None, HalfColorType::None,
                            ShieldType::None};
}

class AimFixture : public EntityScene {
protected:
    Tolva::Platform::Camera& camera = scene.CreateObject("Camera").AddComponent<Tolva::Platform::Camera>();
    BoardSceneObjects objects =
        CreateBoardSceneObjects(scene, camera, &containerObject.transform(), &poolObject.transform());
    BoardView boardView{objects.view};
    Board board{boardView, spawner()};
    Tolva::Platform::PointerState pointer;
    // Built from the members above, so it has to stay declared after them.
    BoardStage stage{boardView,
                     objects,
                     board,
                     PoolOf<BubbleCollider>(),
                     pointer,
                     time,
                     Tolva::Platform::SpriteRecipes::Shared()};
    StubLoadout loadout;
    CannonAimHandlerSettings settings;
    Tolva::Platform::MemoryPool<AimDot> dots{
        [this] { return std::make_unique<AimDot>(scene, &poolObject.transform()); }, 0};
    std::unique_ptr<CannonAimHandler> aim;

    // Loads the cells onto a 21-column board of `rows` rows and puts up the geometry for it.
    void Load(std::vector<BoardData_Bubble> cells, int rows = 10) {
        board.Reset();
        spawner().Reset();
        BoardData data;
        data.columns = 21;
        data.rows = rows;
        data.bubbles = std::move(cells);
        camera.SetAspect(0.5625f);
        auto task = board.LoadLevel(data);
        // Loading advances with the frames. The limit of 400 keeps a load that never finishes from
        // hanging the test.
        for (int i = 0; i < 400 && !task.pIsDone(); ++i) Frames(1);
        task.Result();
        stage.FitAndPlace();
        aim = std::make_unique<CannonAimHandler>(settings, Tolva::Platform::PhysicsWorld::For(scene), stage.cannon,
                                                 loadout, dots, time, nullptr);
        aim->Initialize();
    }
    Tolva::Platform::Vec3 Cannon() const { return stage.cannon.pCannonPosition(); }
    // A touch 5 units from the cannon at `degrees` (0 right, 90 up).
    Tolva::Platform::Vec3 Towards(float degrees) const { return CannonAimHandler::PointTowards(Cannon(), degrees, 5); }
    // Looks among the board's cells first, then among the roof colliders, which carry an index of
    // their own. A path that hit nothing, or something that is neither, gives NOT_A_CELL.
    int HitIndex() {
        auto* hit = aim->pHittedPoint().collider;
        if (!hit) return BubbleCollider::NOT_A_CELL;
        for (auto [index, cell] : board.pCurrentBoardDict())
            if (board.GetCollider(index).pCollider() == hit) return index;
        for (BubbleCollider* roof : stage.bounds.pTopColliders())
            if (roof->pCollider() == hit) return roof->pIndexInBoard();
        return BubbleCollider::NOT_A_CELL;
    }
    // Needs a path that ended on a collider, since the centre of that collider is read directly.
    int LandingCell() {
        const auto& hit = aim->pHittedPoint();
        Tolva::Platform::Vec2 c = hit.collider->pWorldCenter();
        return board.GetIndexAfterShooting(HitIndex(), {hit.point.x, hit.point.y, 0}, {c.x, c.y, 0});
    }
};

}  // namespace Tolva::Glimmer::Testing
