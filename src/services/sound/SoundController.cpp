/*
 * Turns play requests into calls on the view's two audio sources, after checking the matching
 * switch. The switches are read from the preferences on every request and not cached here, so a
 * changed value takes effect at the next one.
 */
#include "services/sound/SoundController.h"

#include "platform/log/Log.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

SoundController::SoundController(AudioView& view, const SoundSettings& settings, IPreferences& prefs,
                                 uint64_t musicSeed)
    : _view(view), _settings(settings), _prefs(prefs), _random(musicSeed) {}

// A key never stored reads as 1, hence on; any stored value other than 1 counts as off.
bool SoundController::IsOn(const char* key) const { return _prefs.GetInt(key, 1) == 1; }

void SoundController::Flip(const char* key) { _prefs.SetInt(key, IsOn(key) ? 0 : 1); }

bool SoundController::IsSoundOn() const { return IsOn(PREFS_SOUND_ON); }
bool SoundController::IsMusicOn() const { return IsOn(PREFS_MUSIC_ON); }

void SoundController::SwitchSound() {
    // Effects already playing run out: only the next ones are affected.
    Flip(PREFS_SOUND_ON);
}

void SoundController::SwitchMusic() {
    // Read before the flip, because afterwards IsMusicOn gives the new state; PlayMusic checks
    // that state, so the flip also has to come before it.
    const bool wasOn = IsMusicOn();
    Flip(PREFS_MUSIC_ON);
    if (wasOn) StopMusic();
    else PlayMusic();
}

void SoundController::PlayMusic() {
    if (!IsMusicOn()) return;
    StopMusic();  // the old track's data goes before the next is loaded
    if (_settings.musicResourcePaths.empty()) {
        Log::Warning("Sound: no music tracks to play");
        return;
    }
    AudioSource& music = _view.pMusicSource();
    music.SetClip(_random.Pick(_settings.musicResourcePaths));
    music.Play();
}

void SoundController::StopMusic() {
    AudioSource& music = _view.pMusicSource();
    music.Stop();
    music.SetClip("");
}

void SoundController::Play(SoundEffect effect) {
    if (!IsSoundOn()) return;
    // An effect with an empty clip path is silently skipped.
    const std::string& clip = _settings.ClipOf(effect);
    if (!clip.empty()) _view.pSoundSource().PlayOneShot(clip);
}

}  // namespace Tolva::Glimmer
