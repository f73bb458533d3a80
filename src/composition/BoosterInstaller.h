#pragma once
// The boosters' pieces outside the cannon.
#include "platform/container/Container.h"
#include "platform/signals/SignalBus.h"

namespace Tolva::Platform {
class IPreferences;
}

namespace Tolva::Glimmer {

// The booster stocks on the preferences store: BoosterInventoryController (also as
// IBoosterInventoryController) and SelectBoosterInventoryController, each unless bound in this
// scope or above. Needs IPreferences and the SignalBus.
void InstallBoosterInventories(Tolva::Platform::Container& c);

// The game scene's four booster buttons on the cannon's booster points (BoosterButtons), the
// earned-booster alert and the five-bubbles warning, built when the scope starts. Call after
// InstallCannon; needs the Scene, SignalBus, TweenManager, IPreferences and ISoundController.
void InstallBoosterButtons(Tolva::Platform::Container& c);

// The developer's `--give-boosters N`: N of each in-game booster added to the stock.
void GiveEachInGameBooster(Tolva::Platform::IPreferences& prefs, Tolva::Platform::SignalBus& signals, int count);

}  // namespace Tolva::Glimmer
