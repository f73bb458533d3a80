#pragma once
// Puts the coins and the reward presentation together.
#include "platform/container/Container.h"
#include "platform/scene/Camera.h"

namespace Tolva::Glimmer {

// CoinController, unless one is bound here or above (the game binds it project-wide; a scene
// started without it binds its own). Needs IPreferences and SignalBus.
void InstallCoins(Tolva::Platform::Container& c);

// The reward presentation of a scene: the two effect pools (RewardPoolSizes, growing on
// demand) and their factories, and GUIRewarding on its own canvas over `camera`, listening for
// GUIRewarding_Showing until the scene ends. The pools live with the scene, so a scene that
// ends mid-presentation takes its flights with it and leaves no icon outside a pool. Binds the
// coins (InstallCoins) and do-nothing sound and booster stock where none is bound. Needs the
// Scene, SignalBus, IPreferences, TweenManager and Random.
void InstallRewardPresentation(Tolva::Platform::Container& c, Tolva::Platform::Camera* camera);

}  // namespace Tolva::Glimmer
