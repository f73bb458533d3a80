#pragma once
// The scene object sound comes from, in the project scene so it outlives scene changes:
// one source for effects, one for music.
#include "platform/audio/AudioSource.h"
#include "platform/scene/Scene.h"

namespace Tolva::Glimmer {

class AudioView final : public Tolva::Platform::Component {
public:
    Tolva::Platform::AudioSource& pSoundSource() const { return *_sound; }
    Tolva::Platform::AudioSource& pMusicSource() const { return *_music; }

    // Makes the "AudioView" object with its two sources (children "SoundSource", "MusicSource").
    static AudioView& Create(Tolva::Platform::Scene& scene, Tolva::Platform::IAudioDevice& device);

private:
    Tolva::Platform::AudioSource* _sound = nullptr;
    Tolva::Platform::AudioSource* _music = nullptr;
};

}  // namespace Tolva::Glimmer
