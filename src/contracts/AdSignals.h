#pragma once
// What the ad manager fires: the ads-loading overlay while the game waits for an ad, and the
// welcome-back notice after a return-to-app interstitial (whose popup fires the hiding record).

namespace Tolva::Glimmer {

struct GUIAdsLoading_Showing {};
struct GUIAdsLoading_Hiding {};

struct GUIWelcomeBack_Showing {};
struct GUIWelcomeBack_Hiding {};

}  // namespace Tolva::Glimmer
