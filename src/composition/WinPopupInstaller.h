#pragma once
// The game scene's win popup (GUIPopupWin, answering PopupWin_Show), with the star chest, the
// piggy bank, the star trails and the remote settings where the scene has them.
#include "platform/container/Container.h"

namespace Tolva::Glimmer {

// Binds GUIPopupWin unless something already answers PopupWin_Show. Needs the sound, the hard
// levels, the ads, the coins and the score (the game scene's); the chest, the piggy bank, the
// trails' factory, the reachability and the remote controller are looked up when it is made.
void InstallWinPopup(Tolva::Platform::Container& c);

}  // namespace Tolva::Glimmer
