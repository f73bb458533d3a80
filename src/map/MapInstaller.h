#pragma once
// The map scene (scene 1): the map view, the stage generator with its pools of stage nodes and
// trail sections, the map input, the camera's scrolling and the map controller. The level popup
// it opens, the settings panel and the reward presentation are installed beside it (see
// composition/GameSceneInstaller.cpp).
#include "contracts/StageGenerator.h"
#include "map/MapView.h"
#include "platform/backends/Backend.h"
#include "platform/container/Container.h"
#include "platform/render/Screen.h"
#include "platform/scene/Scene.h"

namespace Tolva::Glimmer {

// Pool sizes of the map's factories (more are made on demand). The generator takes every stage
// node it shows as the map starts, so the pool starts with that many.
struct MapPoolSizes {
    static constexpr size_t STAGE_NODE = StageGenerator::STAGE_NODE_COUNT;
    static constexpr size_t PRELOAD_PATH = 1;
    static constexpr size_t LOOP_PATH = 4;
};

// Needs the project's services (PointerState, SignalBus, IPreferences, SceneManager, FrameTime,
// IHardLevelController) and ILevelScoreHolder and CoinController, which it binds in the scene when
// nothing above has them. `screen` is the screen the header is fitted to (its safe area);
// `gameScene` is the build index a level is played in. Returns the map view's objects: its UI
// canvas is where the scene's popups go.
MapView::Parts InstallMap(Tolva::Platform::Container& c, Tolva::Platform::Scene& scene, const Tolva::Platform::IBackend& backend,
                    const Tolva::Platform::Screen& screen, int gameScene);

}  // namespace Tolva::Glimmer
