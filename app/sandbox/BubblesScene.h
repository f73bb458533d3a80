#pragma once
// The bubbles scene, a developer scene: a level file loaded onto a real board
// with pooled entities of every kind, the four boosters idling in a row under it,
// the cannon with its real inventory (the queue on its circle, the bubbles left),
// and buttons that run each motion so a person can watch it: drop a random cell,
// nudge a random cell's neighbours, throw the cannon's bubbles out as at a win (the
// queue fills again after), fire the loaded bubble along a bounced path onto the
// board (the queue reloads along its arc), take the triple swap, get three bubbles
// more. A tap on the queue's first two slots swaps them. The camera, cannon, walls
// and roof stand where the aiming geometry puts them for the level's width, and
// while the pointer is held over the board the aim dots trace the shot of the
// loaded bubble (the level's first queue colour is LOADED_COLOR). The sandbox
// opens it with its "bubbles" button; "back" returns.
#include <string>

#include "level/BubbleEnums.h"
#include "platform/app/SceneManager.h"
#include "platform/backends/Backend.h"
#include "platform/math/Vector.h"

namespace Tolva::Glimmer {
class CannonAimHandler;
class CannonInventoryHandler;
}

namespace Tolva::Glimmer::BubblesScene {

inline constexpr const char* LEVEL_PATH = "Data/Dev/bubbles_showcase";
inline constexpr int BUILD_INDEX = 11;
inline constexpr BubbleColor LOADED_COLOR = BubbleColor::Red;
inline constexpr float BOOSTER_ROW_Y = -4.2f;

// Builds the scene: camera, board, entities, buttons. Needs Resources, Random, FrameTime,
// TweenManager and SceneManager in the project scope (the App binds them).
void Install(Tolva::Platform::SceneContext& ctx, const Tolva::Platform::IBackend& backend);

// The scene's aim handler (its dots and last trace) and inventory, once the scene has started.
const CannonAimHandler& ResolveAim(Tolva::Platform::Container& scope);
CannonInventoryHandler& ResolveInventory(Tolva::Platform::Container& scope);

// World x of the booster of that slot (0 lightning, 1 bomb, 2 rainbow, 3 fireball).
float BoosterX(int slot);

}  // namespace Tolva::Glimmer::BubblesScene
