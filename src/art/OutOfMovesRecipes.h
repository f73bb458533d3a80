#pragma once
// The out-of-moves offers' pieces: the video clock's face and its ring (drawn with a radial fill,
// so it runs down as the time does), and the more-bubbles sign with the light that turns behind it.
namespace Tolva::Platform {
class SpriteRecipes;
}

namespace Tolva::Glimmer {

// "oom_clock_face", "oom_clock_ring", "more_bubbles_sign", "more_bubbles_light".
void AddOutOfMovesRecipes(Tolva::Platform::SpriteRecipes& recipes);

}  // namespace Tolva::Glimmer
