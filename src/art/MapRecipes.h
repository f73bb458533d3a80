#pragma once
// The stage map's sprites: the stage discs (four colours that cycle along the trail, and the
// locked one), the stars, the hard-level skull, the marker of the current level, the stepping
// stones, the ground and scenery of each landscape (meadow, autumn wood, snow, desert), the
// village the trail starts from, the sky behind it all, the shade over the screen's edges and
// the clouds over the last stage. Map sprites are MAP_PIXELS_PER_UNIT to a world unit unless a
// recipe says otherwise, so most need no scaling.
#include <string>

namespace Tolva::Platform {
class SpriteRecipes;
}

namespace Tolva::Glimmer::MapArt {

// 96: a world unit is 96 pixels on a 960-pixel-high screen at the map's usual scale of 1, so the
// window draws most of the map's sprites at their own size, without a scaled copy.
inline constexpr float MAP_PIXELS_PER_UNIT = 96;

inline constexpr const char* DISC_LOCKED = "map_disc_lock";
inline constexpr const char* STAR = "map_star";
inline constexpr const char* STAR_GREY = "map_star_off";
inline constexpr const char* HARD_MARKER = "map_hard";
inline constexpr const char* NODE_SHADOW = "map_shadow";
inline constexpr const char* CURRENT_GLOW = "map_glow";
inline constexpr const char* CURRENT_PIN = "map_pin";
inline constexpr const char* STONE = "map_stone";
inline constexpr const char* HOUSE = "map_house";
inline constexpr const char* START_SIGN = "map_start";
inline constexpr const char* BACKGROUND = "map_bg";
inline constexpr const char* MASK = "map_mask";
inline constexpr const char* COMING_SOON = "map_soon";
inline constexpr int DISC_COLOURS = 4;  // "map_disc_0" … "map_disc_3"

// A landscape's ground is a tile repeated up each section: as wide as a section, a quarter of it high.
inline constexpr int GROUND_TILES_PER_SECTION = 4;
inline constexpr float GROUND_TILE_WIDTH = 5.6f, GROUND_TILE_HEIGHT = 13.0f / GROUND_TILES_PER_SECTION;

// The world size (pixels / pixels per unit) of the sprites fitted to the screen.
inline constexpr float BACKGROUND_WIDTH = 90.0f / 16, BACKGROUND_HEIGHT = 160.0f / 16;
inline constexpr float MASK_WIDTH = 64.0f / 16, MASK_HEIGHT = 128.0f / 16;
inline constexpr float COMING_SOON_WIDTH = 200.0f / 40, COMING_SOON_HEIGHT = 240.0f / 40;

enum class ScenerySize { Big = 0, Middle = 1, Small = 2 };

// The ground of landscape i ("map_land_<i>"), and its scenery of that size.
const std::string& LandscapeGround(int landscape);
const std::string& ScenerySprite(int landscape, ScenerySize size);

void AddMapRecipes(Tolva::Platform::SpriteRecipes& recipes);

}  // namespace Tolva::Glimmer::MapArt
