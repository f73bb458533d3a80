#pragma once
// A place sound comes from, on a scene object: the effects source plays one-shots over each
// other; the music source holds one clip, which it loops. Both hand the work to the device.
#include <string>
#include <string_view>

#include "platform/audio/AudioDevice.h"
#include "platform/scene/Component.h"

namespace Tolva::Platform {

class AudioSource final : public Component {
public:
    enum class Role { Effects, Music };
    AudioSource(IAudioDevice& device, Role role) : _device(device), _role(role) {}

    // Effects: plays the clip once, over whatever is playing.
    void PlayOneShot(std::string_view clip) { _device.PlayEffect(clip); }

    // Music: the clip Play() starts ("" for none).
    void SetClip(std::string clip) { _clip = std::move(clip); }
    const std::string& pClip() const { return _clip; }
    // Music: plays the clip looping, in place of what played before (nothing without a clip).
    void Play() {
        if (_role == Role::Music && !_clip.empty()) _device.PlayMusic(_clip);
    }
    // Music: stops it; the device lets go of the clip's data.
    void Stop() {
        if (_role == Role::Music && _device.pIsMusicPlaying()) _device.StopMusic();
    }
    bool pIsPlaying() const { return _role == Role::Music && _device.pIsMusicPlaying(); }
    Role pRole() const { return _role; }

private:
    IAudioDevice& _device;
    Role _role;
    std::string _clip;
};

}  // namespace Tolva::Platform
