#pragma once
// The game scene's end-of-bubbles pieces: the out-of-moves popup, the lose popup and the
// more-bubbles icon. Each binds unless something already answers its showing record (or, for the
// icon, unless an IMoreBubblesController is bound), so a test's own stand-in stays. Call it before
// the declared scene stand-ins (InstallDeclaredSceneServices), which would bind the do-nothing ones.
#include "platform/container/Container.h"

namespace Tolva::Glimmer {

void InstallOutOfMovesAndLose(Tolva::Platform::Container& c);

}  // namespace Tolva::Glimmer
