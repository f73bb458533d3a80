#pragma once
// Binds the ads in the project scope, over the simulated ad networks:
//   SimulatedAdNetworks   the three networks and their SDKs (ticked; stopped at the end, before
//                         anything they report to goes), with SimulatedAdScreen drawing their ads
//   AdView                the ads' anchor object, made in the project scene
//   AdManager             also as IAdManager and IApplicationFocusHandler, with lifecycle: the
//                         game's states and popups find it through IAdManager
//   GUIAdsLoading         the ads-loading overlay, in the project scene
// over the AdManagerSettings bound in `project` (else the defaults). The notices the manager opens
// (welcome back, video not available) are InstallSettingsProjectServices'; the loading scene
// applies its remote data and schedules the first banner, the app's focus handler forwards focus
// changes to it. Call it before the project scope starts, after InstallRemoteAndAnalytics, and
// before any installer that binds ad stand-ins only where nothing is bound.
#include <cstdint>

#include "platform/container/Container.h"
#include "platform/scene/Scene.h"
#include "services/ads/AdManager.h"
#include "services/ads/SimulatedAdNetworks.h"

namespace Tolva::Glimmer {

void InstallAds(Tolva::Platform::Container& project, Tolva::Platform::Scene& projectScene,
                const SimulatedAdNetworksSettings& networks, uint64_t seed);

}  // namespace Tolva::Glimmer
