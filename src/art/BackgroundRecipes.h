#pragma once
// The level backgrounds: tall soft gradients with a few blurred glows, painted like every other
// sprite. Their names are listed so a scene can draw one at random.
#include <string>
#include <vector>

namespace Tolva::Platform {
class SpriteRecipes;
}

namespace Tolva::Glimmer {

// "background_dusk", "background_ocean", "background_meadow".
const std::vector<std::string>& BackgroundNames();
void AddBackgroundRecipes(Tolva::Platform::SpriteRecipes& recipes);

}  // namespace Tolva::Glimmer
