#pragma once
// The game's board on its stage in a scene: a main camera fitted to the screen, the board's
// objects with the cannon's sprite, the effects, the bubble entities, a random background, and
// `BoardView` (also IBoardView), `Board` and `BoardStage` (ticking) bound in the scene's
// container. The game scene and the developer scenes share it.
#include "composition/BoardStage.h"
#include "platform/app/SceneManager.h"
#include "platform/backends/Backend.h"
#include "platform/scene/Camera.h"

namespace Tolva::Glimmer {

struct BoardScene {
    Tolva::Platform::Camera& camera;
    BoardSceneObjects objects;
};

// Needs the project's Resources, Random, FrameTime, TweenManager and PointerState.
BoardScene InstallBoardScene(Tolva::Platform::SceneContext& ctx, const Tolva::Platform::IBackend& backend);

}  // namespace Tolva::Glimmer
