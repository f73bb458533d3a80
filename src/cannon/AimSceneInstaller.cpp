/*
 * Works out where the cannon, board, walls and ground belong for a board size and screen aspect,
 * then moves the scene objects there. ComputeAimLayout is arithmetic only and touches no scene.
 * AimScene creates its objects once, and Apply places them, so Apply has to run before the cannon
 * position means anything. Apply can run again for another level: it trades the roof colliders
 * through the pool and merely moves the rest.
 */
#include "cannon/AimSceneInstaller.h"

#include <algorithm>

#include "board/Board.h"
#include "platform/physics/Collider2D.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {
constexpr float NARROWEST_WIDE_ASPECT = 0.5625f;  // 9:16
constexpr float BOUND_REACH = 500;  // the walls and ground reach far past any board

// The end points are relative to the object, so Apply shifts a whole edge by setting the object's
// position.
Transform& Bound(Scene& scene, const char* name, const char* tag, Vec2 from, Vec2 to) {
    GameObject& object = scene.CreateObject(name);
    object.SetLayer(AimLayers::BOUND);
    object.SetTag(tag);
    object.AddComponent<EdgeCollider2D>(std::vector<Vec2>{from, to});
    return object.transform();
}
}  // namespace

AimLayout ComputeAimLayout(int columns, int rows, float aspect, const CannonProperties& p) {
    AimLayout l;
    // The integer division rounds an odd width up: 17 and 18 columns both give nine radii.
    l.boardHalfWidth = Board::BUBBLE_RADIUS * static_cast<float>((columns + 1) / 2);
    // Half the visible height. With nine radii of half width, an aspect of 0.5 gives 18 radii;
    // anything wider than 9:16 stays at 16 radii and shows spare room at the sides.
    l.orthographicSize = aspect > NARROWEST_WIDE_ASPECT ? l.boardHalfWidth / 9 * 16 : l.boardHalfWidth / aspect;
    float d = aspect >= NARROWEST_WIDE_ASPECT ? p.distanceFromBottomScreenToCannon_9x16
                                              : p.distanceFromBottomScreenToCannon_9x18;
    l.cannonPosition = {0, d - l.orthographicSize, 0};
    float shownRows = static_cast<float>(std::max(rows, p.minDisplayBubbleRows) + p.rowsFromCannonToBoard);
    l.boardPosition = {0, l.cannonPosition.y + Board::ROW_HEIGHT * shownRows, 0};
    // Each wall stands one radius inside the board's edge, because a trace follows the bubble's
    // centre and not its rim.
    l.leftWallX = Board::BUBBLE_RADIUS - l.boardHalfWidth;
    l.rightWallX = l.boardHalfWidth - Board::BUBBLE_RADIUS;
    l.groundY = -l.orthographicSize;
    return l;
}

AimScene::AimScene(Scene& scene, Camera& camera) : _camera(camera) {
    GameObject& cannon = scene.CreateObject("Cannon");
    _cannon = &cannon.transform();
    _dots = &scene.CreateObject("Aim Dots").transform();
    _leftWall = &Bound(scene, "Left Bound", AimTags::WALL, {0, -BOUND_REACH}, {0, BOUND_REACH});
    _rightWall = &Bound(scene, "Right Bound", AimTags::WALL, {0, -BOUND_REACH}, {0, BOUND_REACH});
    _ground = &Bound(scene, "Ground Bound", AimTags::GROUND, {-BOUND_REACH, 0}, {BOUND_REACH, 0});
}

void AimScene::Apply(const AimLayout& layout, int columns, Transform& boardContainer,
                     MemoryPool<BubbleCollider>& colliderPool) {
    _camera.SetOrthographicSize(layout.orthographicSize);
    _camera.transform().SetPosition({0, 0, 0});
    _cannon->SetPosition(layout.cannonPosition);
    _leftWall->SetPosition({layout.leftWallX, 0, 0});
    _rightWall->SetPosition({layout.rightWallX, 0, 0});
    _ground->SetPosition({0, layout.groundY, 0});
    boardContainer.SetPosition(layout.boardPosition);

    // The old roof goes back before the new one is spawned, so repeated calls don't pile up
    // colliders.
    for (BubbleCollider* c : _roof) c->Despawn();
    _roof.clear();
    const float halfWidth = layout.boardHalfWidth;
    // Two columns are two radii apart, so stepping by two sets the roof bubbles side by side; 18
    // columns take nine.
    for (int c = 1; c < columns; c += 2) {
        BubbleCollider& roof = colliderPool.Spawn();
        roof.pTransform().SetParent(&boardContainer, false);
        // The local position of cell (c, −1), as the board places its cells.
        float x = Board::BUBBLE_RADIUS - halfWidth + Board::BUBBLE_RADIUS * static_cast<float>(c);
        float y = (1 - Board::BUBBLE_RADIUS) * Board::ROW_HEIGHT - (Board::BUBBLE_RADIUS - 0.5f * Board::ROW_HEIGHT);
        roof.pTransform().SetLocalPosition({x, y, 0});
        // Column 5 gets -5; the negative index keeps the roof out of FireballCells.
        roof.SetIndexInBoard(-c);
        roof.SetEnableCollider(true);
        _roof.push_back(&roof);
    }
}

}  // namespace Tolva::Glimmer
