#pragma once
// The game as its executable runs it, installed on an App: the project-wide services, the
// loading, game and map scenes, and the developer's start-up reward. Shared by `glimmer` and the
// tools that play the whole game headless, so both run the same app.
#include "contracts/RewardSignals.h"
#include "platform/app/App.h"
#include "services/ads/SimulatedAdNetworks.h"
#include "services/shell/CanvasSafeArea.h"

namespace Tolva::Glimmer {

// `grantedReward` (may be null) must outlive the app.
void InstallGameApp(Tolva::Platform::App& app, const SafeAreaInset& safeArea, const SimulatedAdNetworksSettings& ads,
                    const GUIRewarding_Showing* grantedReward);

}  // namespace Tolva::Glimmer
