#pragma once
// Binds the cannon of a scene that has the board's stage (BoardStage.h): the cannon view built on
// the stage's cannon object, the aim handler shooting from it (its dots pooled), the input handler
// and the inventory, which is also what the aim reads as the cannon's loadout. Settings records the
// scene did not bind get the shipped defaults; the score and the sound do nothing unless the scene
// bound an IInventoryScore or an IInventorySound.
//
// Needs in the container (or a parent): the Scene, BoardView, Board, BoardStage, IBubbleSpawner,
// SignalBus, Random, FrameTime, PointerState and IBackend; IPreferences and UIEventSystem when there
// are some (the input handler then reads the UI event system's world pointer, which leaves out
// every touch that began over the UI).
#include <cstddef>

#include "composition/BoardStage.h"
#include "platform/app/SceneManager.h"
#include "platform/container/Container.h"
#include "platform/scene/Canvas.h"

namespace Tolva::Glimmer {

struct CannonPoolSizes {
    static constexpr size_t AIM_DOT = 120;
};

void InstallCannon(Tolva::Platform::Container& container, const BoardSceneObjects& objects);

// The cannon's fit read-out (GUIDebug), shown on `canvas` with the frame time and, when the scene
// has a GameStateManager bound already, the game state, when the App runs with --debug-overlay.
void InstallDebugOverlay(Tolva::Platform::SceneContext& ctx, Tolva::Platform::Canvas& canvas);

}  // namespace Tolva::Glimmer
