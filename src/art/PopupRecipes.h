#pragma once
// The popups' pieces, each in a normal and a hard (red) form: the rounded panel of the popup's
// body, the ribbon its title sits on, and the small inset panel that frames a group inside the
// body; and the round close button.
namespace Tolva::Platform {
class SpriteRecipes;
}

namespace Tolva::Glimmer {

// "popup_panel", "popup_panel_hard" (nine-sliced), "popup_ribbon", "popup_ribbon_hard" (drawn at
// their native size, 660 x 200 canvas units), "popup_mini", "popup_mini_hard" (nine-sliced) and
// "icon_close".
void AddPopupRecipes(Tolva::Platform::SpriteRecipes& recipes);

}  // namespace Tolva::Glimmer
