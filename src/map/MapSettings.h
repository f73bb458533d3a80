#pragma once
// The map's settings record (bound as MapSettings by MapSettingsInstaller): the sprites the stage
// nodes show, and how the camera glides after a flick. The templates of the node and the two
// trail sections are built by MapTemplates; the sprites are the map's own recipes (art/MapRecipes).
#include <string>
#include <vector>

#include "platform/container/Container.h"

namespace Tolva::Glimmer {

struct MapSettings {
    // A played or current stage's disc, by (level - 1) mod the count, so the colours cycle.
    std::vector<std::string> playedStageSpriteArray{"map_disc_0", "map_disc_1", "map_disc_2", "map_disc_3"};
    std::string notPlayYetStageSprite = "map_disc_lock";
    std::string stageStarNormal = "map_star";
    std::string stageStarGray = "map_star_off";
    // The flick's starting speed (world units a second) per world unit the finger moved in its
    // last frame: about the frame rate, so the camera carries on as fast as the finger went.
    float cameraSpeedFactor = 50;
    // The share of the flick's speed lost each frame.
    float cameraFriction = 0.06f;
};

// Binds the default MapSettings unless a binding exists already (a test's or a tool's own).
void InstallMapSettings(Tolva::Platform::Container& c);

}  // namespace Tolva::Glimmer
