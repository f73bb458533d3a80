#pragma once
// The lucky wheel's art: "wheel_piece" (a white 45-degree wedge pointing up, tinted per
// piece), "wheel_glow" (the won piece's light), "wheel_rim" (the gold rim with
// its bulbs), "wheel_pin", "wheel_hub", "wheel_pointer" (pointing down),
// "wheel_icon" (the map's wheel), "wheel_video" (the video spin's icon) and
// "wheel_none" (a piece that gives nothing).
namespace Tolva::Platform {
class SpriteRecipes;
}

namespace Tolva::Glimmer {

void AddLuckyWheelRecipes(Tolva::Platform::SpriteRecipes& recipes);

}  // namespace Tolva::Glimmer
