/*
 * Builds the scene objects a board needs and fits them to a level. CreateBoardSceneObjects makes
 * walls, ground and a cannon that are not yet placed; the BoardStage constructor hands them to the
 * camera, background, bounds and moving services, which do the placing. FitToLevel serves a newly
 * loaded level, FitAndPlace adds the jump to the playing place, and Refit repeats the fitting in
 * play without sending the board back to its start.
 */
#include "composition/BoardStage.h"

#include "cannon/CannonSettings.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/Renderers.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {
constexpr float BOUND_REACH = 500;          // the walls and ground reach far past any board
constexpr int BACKGROUND_ORDER = -1000;     // behind everything in the world

// The two points are local to the new object, so moving its transform later shifts the whole edge.
Transform& Bound(Scene& scene, Transform& parent, const char* name, const char* tag, Vec2 from, Vec2 to) {
    GameObject& object = scene.CreateObject(name, &parent);
    object.SetLayer(AimLayers::BOUND);
    object.SetTag(tag);
    object.AddComponent<EdgeCollider2D>(std::vector<Vec2>{from, to});
    return object.transform();
}
}  // namespace

BoardSceneObjects CreateBoardSceneObjects(Scene& scene, Camera& camera, Transform* bubbleContainer,
                                          Transform* bubblePool) {
    BoardSceneObjects o;
    Transform& root = scene.CreateObject("Board").transform();
    o.view.camera = &camera;
    GameObject& background = scene.CreateObject("Background", &root);
    SpriteRenderer& renderer = background.AddComponent<SpriteRenderer>(DEFAULT_BACKGROUND);
    renderer.SetSortingOrder(BACKGROUND_ORDER);
    o.view.backgroundRenderer = &renderer;
    o.view.bubbleContainer = bubbleContainer ? bubbleContainer : &scene.CreateObject("Bubbles", &root).transform();
    o.view.bubblePool = bubblePool ? bubblePool : &scene.CreateObject("Bubble Pool", &root).transform();
    // Both walls begin as the same line, (0, -500) to (0, 500); they part when the bounds service
    // moves them to the level's sides.
    o.view.leftBound = &Bound(scene, root, "Left Bound", AimTags::WALL, {0, -BOUND_REACH}, {0, BOUND_REACH});
    o.view.rightBound = &Bound(scene, root, "Right Bound", AimTags::WALL, {0, -BOUND_REACH}, {0, BOUND_REACH});
    o.view.groundBound = &Bound(scene, root, "Ground Bound", AimTags::GROUND, {-BOUND_REACH, 0}, {BOUND_REACH, 0});
    o.cannon = &scene.CreateObject("Cannon", &root).transform();
    o.aimDots = &scene.CreateObject("Aim Dots", &root).transform();
    return o;
}

// Members are initialised in the order the header declares them, so properties and bounds must
// stay declared before moving, which receives both. The cannon and aim-dot pointers are
// dereferenced here and must not be null.
BoardStage::BoardStage(BoardView& boardView, const BoardSceneObjects& objects, Board& board, MemoryPool<BubbleCollider>& colliderFactory,
                       const PointerState& pointer, const FrameTime& time, const ISpriteCatalog& sprites,
                       CannonProperties cannonProperties, BoardMoving::Settings movingSettings)
    : properties(cannonProperties),
      view(boardView),
      cannon(*objects.cannon, *objects.aimDots),
      cameraSize(view, board),
      background(view, sprites),
      bounds(view, board, colliderFactory),
      moving(view, *objects.cannon, properties, bounds, board, movingSettings, pointer, time) {}

void BoardStage::FitToLevel() {
    cameraSize.UpdateSizeDependOnLevel();
    background.UpdateBackgroundSizeDependOnLevel();
    bounds.UpdateBoundPositionsDependOnLevel();
    moving.SetupPositionOnGameStarting();
}

// Uses PlaceWallsAndGround and PlaceCannon in place of the two start-of-level steps, since
// SetupPositionOnGameStarting would put the board below the screen in mid-play.
void BoardStage::Refit() {
    cameraSize.UpdateSizeDependOnLevel();
    background.UpdateBackgroundSizeDependOnLevel();
    bounds.PlaceWallsAndGround();
    moving.PlaceCannon();
    moving.PlaceAtCorrectPosition();
}

void BoardStage::FitAndPlace() {
    FitToLevel();
    moving.PlaceAtCorrectPosition();
}

}  // namespace Tolva::Glimmer
