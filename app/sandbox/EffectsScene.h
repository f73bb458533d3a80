#pragma once
// The effects scene, a developer scene for the board's place on screen and for everything a shot
// shows: a level taller than the screen slides up into place when the scene opens (faster while
// the mouse is held), and buttons fire every effect kind on the board — colour pops, shield
// breaks, the bomb, lightning and rainbow bursts, lightning and fireball victims, a sniper's hit,
// drop puffs and fireworks —, show highlights with and without blinking, fly a shot with its
// trail, and slide the board in again. The score header stands at the top: every pop a button
// shows scores its points there (counting up, lighting the level's three stars as it passes
// 500, 1000 and 1500), "slide" starts the score again, and holding the mouse down away from the
// buttons dims the header as aiming does. The sandbox opens it with its "effects" button; "back"
// returns.
#include "platform/app/SceneManager.h"
#include "platform/backends/Backend.h"

namespace Tolva::Glimmer::EffectsScene {

inline constexpr const char* LEVEL_PATH = "Data/Dev/effects_showcase";
inline constexpr int BUILD_INDEX = 12;

// Builds the scene: camera, board stage, entities, effects, score header, buttons. Needs the App's
// project services (Resources, Random, FrameTime, TweenManager, PointerState, SceneManager,
// IPreferences, SignalBus, UIEventSystem).
void Install(Tolva::Platform::SceneContext& ctx, const Tolva::Platform::IBackend& backend);

}  // namespace Tolva::Glimmer::EffectsScene
