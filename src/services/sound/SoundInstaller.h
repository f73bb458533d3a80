#pragma once
// The project-wide sound: the settings (InstallAudioSettings: the game's own clips and tracks
// unless SoundSettings is bound already), the AudioView in the project scene over the device,
// and the SoundController as ISoundController, which the game scene's stand-in then leaves
// alone. Needs the IAudioDevice, IPreferences and Random bound in `project`.
#include "platform/container/Container.h"
#include "platform/scene/Scene.h"

namespace Tolva::Glimmer {

void InstallAudioSettings(Tolva::Platform::Container& project);
void InstallSound(Tolva::Platform::Container& project, Tolva::Platform::Scene& projectScene);

}  // namespace Tolva::Glimmer
