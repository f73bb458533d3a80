#pragma once
// Stand-ins for the services and popups the level states call before those are built.
// Each binds only where nothing real is bound yet (here or in a parent scope), so a scene
// or a test that binds the real service first keeps it; each answers as if its feature
// were absent (docs/architecture.md, "Declared services").
#include "platform/container/Container.h"

namespace Tolva::Glimmer {

// Project-wide services: sound, ads, frame rate, hard levels, booster stocks, star chest.
// The ad manager needs the SignalBus.
void InstallDeclaredServices(Tolva::Platform::Container& c);

// The game scene's one answer for a popup that needs a project-wide service: the piggy bank's
// coin drop after a win, closed on the next frame with nothing dropped, where the project has no
// PiggyBankController (a tool or test). Needs the SignalBus.
void InstallDeclaredSceneServices(Tolva::Platform::Container& c);

}  // namespace Tolva::Glimmer
