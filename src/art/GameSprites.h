#pragma once
// The game's own sprites: the bubbles of every colour with their half colours and snipers, the
// special bubbles, boosters and shields, the aim dot, the cannon, the effect pieces and the
// interface's panels, stars, coins and icons, then the backgrounds, the colour-blind symbols and
// the round buttons' pieces. The engine paints them into its registry: the set is registered
// when the program starts.
#include <string>
#include <vector>

#include "platform/render/SpriteRecipes.h"

namespace Tolva::Glimmer {

// Bubbles are 64 pixels across and one world unit across.
inline constexpr int BUBBLE_PIXELS = 64;

// The bubble colours as sprite names use them ("red": "bubble_red", "half_red"), from the colour table.
const std::vector<std::string>& GameColorNames();

// Adds every game sprite to `recipes`.
void AddGameSprites(Tolva::Platform::SpriteRecipes& recipes);

}  // namespace Tolva::Glimmer
