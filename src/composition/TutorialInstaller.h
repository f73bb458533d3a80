#pragma once
// The game scene's tutorial: its view (overlay, lit hole, pointer) and message on canvases of their
// own under `parent` (the HUD canvas), and the controller that runs each level's script (also as
// ITutorialController). Call before the declared scene stand-ins, so the controller is the one the
// states meet; nothing when the scene has bound an ITutorialController of its own. Needs the cannon, the board, the highlights and the states bound by scene start.
#include "platform/container/Container.h"
#include "platform/scene/Transform.h"

namespace Tolva::Glimmer {

void InstallTutorial(Tolva::Platform::Container& c, Tolva::Platform::Transform& parent);

}  // namespace Tolva::Glimmer
