#pragma once
// The small pieces a round game button is dressed with: its plate, a padlock, a plus sign, a count
// badge, an infinity sign, a soft glow and a ring that a radial fill sweeps round to show progress.
namespace Tolva::Platform {
class SpriteRecipes;
}

namespace Tolva::Glimmer {

// "button_round", "icon_lock", "icon_plus", "badge_count", "icon_infinity", "button_glow",
// "progress_ring".
void AddButtonIconRecipes(Tolva::Platform::SpriteRecipes& recipes);

}  // namespace Tolva::Glimmer
