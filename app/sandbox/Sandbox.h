#pragma once
// The sandbox: a scene that shows every sprite recipe in a grid with its name, a
// few running tweens, UI text and a button, and a bubble that follows the finger
// (with a click sound), so a person — and a screenshot test — can see that
// drawing, input, tweens and sound work. `glimmer --sandbox` opens it; its buttons
// open the other developer scenes.
#include <string>
#include <vector>

#include "platform/app/SceneManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/backends/Backend.h"
#include "platform/input/Pointer.h"
#include "platform/render/Screen.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Platform::Sandbox {

// The developer scenes stand after the game's own (loading 0, map 1, game 2).
inline constexpr int BUILD_INDEX = 10;
inline constexpr float ORTHOGRAPHIC_SIZE = 8.0f;  // 16 world units tall
inline constexpr int GRID_COLUMNS = 6;  // the fewest; more when the recipes would not fit in rows

struct SpriteCell {
    std::string sprite;
    Vec3 position;  // world
    float pitch = 1;  // the grid's column pitch: the cell's width
};

// The grid layout, so tests know where each recipe stands.
std::vector<SpriteCell> GridLayout();

// Builds the scene into ctx (a camera, the grid, the tweens, the HUD canvas).
void Install(SceneContext& ctx, TweenManager& tweens, IAudioDevice& audio, const PointerState& pointer,
             const IBackend& backend);

}  // namespace Tolva::Platform::Sandbox
