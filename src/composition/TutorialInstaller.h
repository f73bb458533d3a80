#pragma once
// The game scene's tutorial: its view (overlay, lit hole, pointer) and message on canvases of their
// own under `parent` (the HUD canvas), and the controller that runs each level's script (also as
// ITutorialController); nothing when the scene has bound an ITutorialController of its own (the
// tools' headless game binds one with no lessons). Needs the cannon, the board, the highlights and the states bound by scene start.
#include "platform/container/Container.h"
#include "platform/scene/Transform.h"

namespace Tolva::Glimmer {

void InstallTutorial(Tolva::Platform::Container& c, Tolva::Platform::Transform& parent);

}  // namespace Tolva::Glimmer
