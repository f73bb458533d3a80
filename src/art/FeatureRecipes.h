#pragma once
// The star chest's and the piggy bank's pieces: the chest closed and open, the pig, and the
// pointing hand that guides the first break.
namespace Tolva::Platform {
class SpriteRecipes;
}

namespace Tolva::Glimmer {

// "star_chest", "star_chest_open", "piggy_bank" and "icon_hand" (120 x 120 px each).
void AddFeatureRecipes(Tolva::Platform::SpriteRecipes& recipes);

}  // namespace Tolva::Glimmer
