#pragma once
// The board's place on screen for a level: the scene objects the board view points at (board
// container, pool, walls, ground, background, cannon, aim dots) and the services that fit them to
// the level — camera size, background size, bounds, and the scroll. The game scene, the developer
// scenes, glimmer-sim and the aim tests and benchmark all put the level's geometry up through
// this one piece, so there is one copy of it.
#include "board/Board.h"
#include "board/BoardBoundController.h"
#include "board/BoardFitting.h"
#include "board/BoardMoving.h"
#include "board/BoardView.h"
#include "board/CannonProperties.h"
#include "cannon/ICannonView.h"
#include "platform/container/Lifecycle.h"
#include "platform/render/SpriteCatalog.h"
#include "platform/scene/Scene.h"

namespace Tolva::Glimmer {

struct BoardSceneObjects {
    BoardView::Objects view;
    Tolva::Platform::Transform* cannon = nullptr;
    Tolva::Platform::Transform* aimDots = nullptr;
};

// The default background (the scene's random one replaces it).
inline constexpr const char* DEFAULT_BACKGROUND = "background_dusk";

// Builds the objects in `scene` around `camera`: a "Board" root holding the board container
// "Bubbles" and the pool "Bubble Pool" (or the given ones, for fixtures that own theirs), the
// side walls and ground on the bound layer with their tags, the background behind everything,
// the cannon and its aim-dot container.
BoardSceneObjects CreateBoardSceneObjects(Tolva::Platform::Scene& scene, Tolva::Platform::Camera& camera,
                                          Tolva::Platform::Transform* bubbleContainer = nullptr,
                                          Tolva::Platform::Transform* bubblePool = nullptr);

class BoardStage final : public Tolva::Platform::ITickable {
public:
    // `view` is the board's own view (the board was built on it); the cannon and aim dots are the
    // objects' ones.
    BoardStage(BoardView& view, const BoardSceneObjects& objects, Board& board,
               Tolva::Platform::MemoryPool<BubbleCollider>& colliderFactory,
               const Tolva::Platform::PointerState& pointer, const Tolva::Platform::FrameTime& time,
               const Tolva::Platform::ISpriteCatalog& sprites, CannonProperties properties = {},
               BoardMoving::Settings moving = {});

    // What the level's loading does once the board has loaded, in its order: the camera, the
    // background and the bounds fitted to the level, the cannon placed and the board at its
    // starting place below the screen.
    void FitToLevel();
    // FitToLevel, then the board straight at its playing place (tools and tests: no slide).
    void FitAndPlace();
    // The level fitted again in play, after the view's screen clearance changed: the camera, the
    // background, the walls and ground, the cannon, and the board at its playing place. Only
    // with the board at rest and nothing in flight (what moves keeps its old target).
    void Refit();

    void Tick() override { moving.Tick(); }

    const CannonProperties properties;
    BoardView& view;
    PlainCannonView cannon;
    CameraSizeController cameraSize;
    BackgroundResize background;
    BoardBoundController bounds;
    BoardMoving moving;
};

}  // namespace Tolva::Glimmer
