#pragma once
// The lucky wheel's art: "lucky_wheel_piece" (a white 45-degree wedge pointing up, tinted per
// piece), "lucky_wheel_piece_glow" (the won piece's light), "lucky_wheel_rim" (the gold rim with
// its bulbs), "lucky_wheel_pin", "lucky_wheel_hub", "lucky_wheel_pointer" (pointing down),
// "lucky_wheel_icon" (the map's wheel), "lucky_wheel_video" (the video spin's icon) and
// "lucky_wheel_none" (a piece that gives nothing).
namespace Tolva::Platform {
class SpriteRecipes;
}

namespace Tolva::Glimmer {

void AddLuckyWheelRecipes(Tolva::Platform::SpriteRecipes& recipes);

}  // namespace Tolva::Glimmer
