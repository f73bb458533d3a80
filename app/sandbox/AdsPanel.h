#pragma once
// The sandbox's panel for trying the ads over the simulated networks: its "ads" button opens
// buttons for a win interstitial (behind the game-over rule, as the game asks for one), a
// rewarded video, the banner and a level start (the rule wants five of them on a first run),
// and lines that say what happened and where the click counters stand.
#include "platform/app/SceneManager.h"
#include "platform/scene/Canvas.h"

namespace Tolva::Glimmer::DevScenes {

// Adds the "ads" button and its panel to the canvas; nothing when no ad manager is bound.
void AddAdsPanel(Tolva::Platform::SceneContext& ctx, Tolva::Platform::Canvas& canvas);

}  // namespace Tolva::Glimmer::DevScenes
