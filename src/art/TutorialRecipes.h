#pragma once
// The tutorial's own pieces: the arrow that points at what to tap, and the bright rim drawn round
// the lit hole of its dimming overlay.
namespace Tolva::Platform {
class SpriteRecipes;
}

namespace Tolva::Glimmer {

// "tut_pointer" (an arrow pointing down, its tip at the bottom centre), "tut_hole" (a
// soft white ring filling its square).
void AddTutorialRecipes(Tolva::Platform::SpriteRecipes& recipes);

}  // namespace Tolva::Glimmer
