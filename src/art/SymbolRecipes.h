#pragma once
// Sprites painted over other recipes: the colour-blind looks of the bubble colours, each
// colour with its own white symbol (outlined dark so it reads on any hue), and the settings
// panel's pieces.
//
//   sb_<colour>   a colour bubble with its symbol in the middle
//   sl_<colour>   the same with the symbol on the left half (the right half carries a half colour)
//   sh_<colour>   a half colour with its symbol on the right half
//   se_<colour>   a sniper's eye: its symbol, dark on white
//   toggle_on, toggle_off, icon_pause, hard_banner
//
// Each colour's symbol is its row's in level/BubbleColors.h.
#include <string>

namespace Tolva::Platform {
class SpriteRecipes;
}

namespace Tolva::Glimmer {

// The symbol sprite of `colour` in `form` ("sb", "sl", "sh", "se"): "sb_red".
std::string SymbolSpriteName(const char* form, const std::string& colour);
// Needs the bubble, half and sniper-eye recipes already added.
void AddSymbolRecipes(Tolva::Platform::SpriteRecipes& recipes);

}  // namespace Tolva::Glimmer
