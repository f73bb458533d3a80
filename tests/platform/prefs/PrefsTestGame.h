#pragma once
// What the stand-in game (PrefsTestGame.cpp) writes, and what the test that
// kills it expects to find: one place for both sides.
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/prefs/Preferences.h"

namespace Tolva::Platform::Testing::PrefsTestGame {

// The user the player's files belong to when the tests run as root, for whom no
// permission bit stops a write: 'nobody'.
constexpr uid_t PLAYER_ID = 65534;

constexpr int SAVE_EVERY = 25;                   // frames between focus losses (each one saves)
constexpr int64_t PLAY_FRAME_LIMIT = 1'000'000;  // a writer nobody killed stops here
constexpr int AD_KEY_COUNT = 150;                // rows written at the first start: a file of several pages

constexpr const char* LEVEL = "prefs_last_level_id";
constexpr const char* COINS = "prefs_coin";
constexpr const char* VOLUME = "prefs_music_volume";  // the greatest key in the file
constexpr const char* SCORES = "prefs_all_saved_level_score";
constexpr const char* APP_STARTS = "prefs_app_starts";

inline std::string MarkerKey(int frame) { return "prefs_marker_" + std::to_string(frame); }
inline std::string AdKey(int i) { return "prefs_ad_remote_" + std::to_string(i); }
inline std::string AdValue(int i) { return std::string(120, static_cast<char>('a' + i % 26)); }

inline float Volume(int frame) { return static_cast<float>(frame) / 1024.0f; }
inline std::string VolumeText(float volume) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double{volume});
    return text;
}
inline std::string ScoresText(int frame) {
    return "[{\"level\":" + std::to_string(frame) + ",\"score\":" + std::to_string(frame * 100) +
           ",\"starAmount\":" + std::to_string(frame % 3 + 1) + "}]";
}

// The writes of one frame, in order: step 1 ... STEPS.
constexpr int STEPS = 6;
inline void Write(IPreferences& prefs, int frame, int step) {
    switch (step) {
        case 1: prefs.SetInt(LEVEL, frame); break;
        case 2: prefs.SetInt(COINS, frame * 10); break;
        case 3: prefs.SetFloat(VOLUME, Volume(frame)); break;
        case 4: prefs.SetString(SCORES, ScoresText(frame)); break;
        case 5: prefs.DeleteKey(MarkerKey(frame - 1)); break;
        default: prefs.SetInt(MarkerKey(frame), frame); break;
    }
}

// A progress key's value as the report prints it.
inline std::string Read(const IPreferences& prefs, std::string_view key) {
    if (key == VOLUME) return VolumeText(prefs.GetFloat(key));
    if (key == SCORES) return prefs.GetString(key);
    return std::to_string(prefs.GetInt(key));
}

// The progress keys once frame's first `steps` writes are done on top of every earlier frame.
struct Progress {
    std::map<std::string, std::string> values;
    std::set<int> markers;
    bool operator==(const Progress&) const = default;
};

inline Progress Expected(int frame, int steps) {
    Progress p;
    int previous = frame - 1;
    p.values[LEVEL] = std::to_string(frame);
    auto from = [&](int step) { return steps >= step ? frame : previous; };
    if (from(2) > 0) p.values[COINS] = std::to_string(from(2) * 10);
    if (from(3) > 0) p.values[VOLUME] = VolumeText(Volume(from(3)));
    if (from(4) > 0) p.values[SCORES] = ScoresText(from(4));
    if (steps < 5 && previous > 0) p.markers.insert(previous);
    if (steps >= 6) p.markers.insert(frame);
    return p;
}

}  // namespace Tolva::Platform::Testing::PrefsTestGame
