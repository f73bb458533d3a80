#pragma once
// Puts the star chest's and the piggy bank's scene objects into a scene: the popups (and, in
// the game scene, the coin drop after a win), and the icons the map shows in its feature column.
// Each needs the project-wide StarChestController and PiggyBankController
// (rewards/StarChestAndPiggyBankInstaller.h); a scope without them gets nothing, and the game
// scene's declared stand-ins answer for the popups instead.
#include "platform/container/Container.h"
#include "platform/math/Vector.h"
#include "platform/scene/RectTransform.h"

namespace Tolva::Glimmer {

// The star chest's opening and description popups, the piggy bank's popup and description,
// and with `coinDrop` the coin drop (GUIPiggyBankCollectCoin), each bound as what shows it
// (IPopupShownBy), so call it before the declared scene services. Needs the popup services
// (PopupServicesFrom; the theme is bound here when missing), IAdManager and IPreferences.
void InstallStarChestAndPiggyBankPopups(Tolva::Platform::Container& c, bool coinDrop);

// The star chest's icon at `position` (its top centre) under `parent`.
void InstallStarChestIcon(Tolva::Platform::Container& c, Tolva::Platform::RectTransform& parent,
                          Tolva::Platform::Vec2 position);

// The map's feature icons, one a row of `rowHeight` from the top of `column`: the star chest,
// then the piggy bank (shown once its first break is done).
void InstallFeatureIcons(Tolva::Platform::Container& c, Tolva::Platform::RectTransform& column, float rowHeight);

}  // namespace Tolva::Glimmer
