#pragma once
// The out-of-moves offers' pieces: the video clock's face and its ring (drawn with a radial fill,
// so it runs down as the time does), and the more-bubbles sign with the light that turns behind it.
namespace Tolva::Platform {
class SpriteRecipes;
}

namespace Tolva::Glimmer {

// "oom_clock_face", "oom_clock_ring", "bubbles_sign", "bubbles_light". The names stay within 15
// characters: a drawn sprite's name is copied into each frame's draw list, and a longer one would
// cost a heap allocation a frame while the icon is in the scene.
void AddOutOfMovesRecipes(Tolva::Platform::SpriteRecipes& recipes);

}  // namespace Tolva::Glimmer
