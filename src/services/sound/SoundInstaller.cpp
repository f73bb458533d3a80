/*
 * Binds the sound services into the project container. The view is built at once, so the audio
 * device must already be resolvable when InstallSound runs, while the controller comes from a
 * factory that resolves what it needs when it is called.
 */
#include "services/sound/SoundInstaller.h"

#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "services/sound/AudioView.h"
#include "services/sound/SoundController.h"
#include "services/sound/SoundSettings.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {
// Mixed into the game's seed for the music's own draws.
constexpr uint64_t MUSIC_SEED_SALT = 0x6d75736963ull;
}  // namespace

void InstallAudioSettings(Container& project) {
    // An existing binding wins, so custom settings have to be bound before this call.
    if (project.HasBinding<SoundSettings>()) return;
    project.Bind<SoundSettings>().FromFactory([](Container&) { return std::make_unique<SoundSettings>(SoundSettings::Defaults()); });
}

void InstallSound(Container& project, Scene& projectScene) {
    InstallAudioSettings(project);
    AudioView& view = AudioView::Create(projectScene, project.Resolve<IAudioDevice>());
    project.Bind<AudioView>().FromInstance(view);
    project.Bind<SoundController>()
        .FromFactory([](Container& c) {
            // The XOR gives the music a seed that differs from the game's yet follows from it: the
            // same game seed leads to the same sequence of draws.
            return std::make_unique<SoundController>(c.Resolve<AudioView>(), c.Resolve<SoundSettings>(),
                                                     c.Resolve<IPreferences>(),
                                                     c.Resolve<Random>().pSeed() ^ MUSIC_SEED_SALT);
        })
        .As<ISoundController>();
}

}  // namespace Tolva::Glimmer
