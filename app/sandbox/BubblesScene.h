#pragma once
// The bubbles scene, a developer scene: a level file loaded onto a real board
// with pooled entities of every kind, the four boosters idling in a row under it,
// and buttons that run each motion so a person can watch it: drop a random cell,
// nudge a random cell's neighbours, throw a bubble off the cannon, fly a shot
// along a bounced path onto the board. The sandbox opens it with its "bubbles"
// button; "back" returns.
#include <string>

#include "platform/app/SceneManager.h"
#include "platform/backends/Backend.h"
#include "platform/math/Vector.h"

namespace Tolva::Glimmer::BubblesScene {

inline constexpr const char* LEVEL_PATH = "Data/Dev/bubbles_showcase";
inline constexpr float ORTHOGRAPHIC_SIZE = 10.0f;
inline constexpr float BOARD_TOP = 8.6f;  // world y of the board container (the top edge of row 0)
inline constexpr Tolva::Platform::Vec3 CANNON_POSITION{0, -7.2f, 0};
inline constexpr float BOOSTER_ROW_Y = -4.2f;

// Builds the scene: camera, board, entities, buttons. Needs Resources, Random, FrameTime,
// TweenManager and SceneManager in the project scope (the App binds them).
void Install(Tolva::Platform::SceneContext& ctx, const Tolva::Platform::IBackend& backend);

// World x of the booster of that slot (0 lightning, 1 bomb, 2 rainbow, 3 fireball).
float BoosterX(int slot);

}  // namespace Tolva::Glimmer::BubblesScene
