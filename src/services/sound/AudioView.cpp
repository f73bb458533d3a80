/*
 * Creates the sound object and its two child sources, each given its role on the same device, and
 * stores both pointers before returning, since the accessors dereference them unchecked.
 */
#include "services/sound/AudioView.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

AudioView& AudioView::Create(Scene& scene, IAudioDevice& device) {
    GameObject& root = scene.CreateObject("AudioView");
    AudioView& view = root.AddComponent<AudioView>();
    view._sound = &scene.CreateObject("SoundSource", &root.transform())
                       .AddComponent<AudioSource>(device, AudioSource::Role::Effects);
    view._music = &scene.CreateObject("MusicSource", &root.transform())
                       .AddComponent<AudioSource>(device, AudioSource::Role::Music);
    return view;
}

}  // namespace Tolva::Glimmer
