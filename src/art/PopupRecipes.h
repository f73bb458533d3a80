#pragma once
// The popups' pieces, each in a normal and a hard (red) form: the rounded panel of the popup's
// body, the ribbon its title sits on, and the small inset panel that frames a group inside the
// body; the round close button; and the level start popup's icons.
namespace Tolva::Platform {
class SpriteRecipes;
}

namespace Tolva::Glimmer {

// "popup_panel", "popup_panel_hard" (nine-sliced), "popup_ribbon", "popup_ribbon_hard" (drawn at
// their native size, 660 x 200 canvas units), "popup_mini", "popup_mini_hard" (nine-sliced),
// "icon_close"; the level start popup's "prebooster_extra_bubbles", "prebooster_triple_swap",
// "icon_tick" (swept in by a radial fill), "popup_light", "icon_spinner", "icon_video", "icon_help", "button_video"; the rewards banner's "rewards_band".
void AddPopupRecipes(Tolva::Platform::SpriteRecipes& recipes);

}  // namespace Tolva::Glimmer
