#pragma once
// The level start popup with its booster shop and description popup, and the game scene's
// rewards banner: the one place they are bound, in any scene that opens a level (the map, the
// game scene's win).
#include "platform/container/Container.h"

namespace Tolva::Glimmer {

// Binds GUIPopupLevel (answering PopupLevel_Show), GUISelectBoosterShopPopup and
// GUISelectBoostersDescriptionPopup, each unless something already answers its showing record,
// with the popup theme, the coins, the pre-level booster stock and a LevelLoader where nothing
// binds them. Needs the App's project services and the declared ones (InstallDeclaredServices).
void InstallLevelStartPopups(Tolva::Platform::Container& c);

// Binds the rewards banner (GUIBeginningGameRewards, answering InGameRewards_Showing) and its
// item pool; the cannon's inventory is looked up at the first showing.
void InstallRewardsBanner(Tolva::Platform::Container& c);

}  // namespace Tolva::Glimmer
