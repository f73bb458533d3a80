#pragma once
// The game scene's end-of-bubbles pieces: the out-of-moves popup, the lose popup and the
// more-bubbles icon. Each binds unless something already answers its showing record (or, for the
// icon, unless an IMoreBubblesController is bound), so a test's or a tool's own answer stays.
#include "platform/container/Container.h"

namespace Tolva::Glimmer {

void InstallOutOfMovesAndLose(Tolva::Platform::Container& c);

}  // namespace Tolva::Glimmer
