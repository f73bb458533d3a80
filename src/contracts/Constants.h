#pragma once
// Preference keys read or written by more than one service. Each service that
// owns other keys keeps them next to its own code.
#include <string_view>

namespace Tolva::Glimmer::Constants {

// The highest unlocked level: the map's current stage.
inline constexpr std::string_view PREFS_CURRENT_LEVEL_ID = "prefs_current_level_id";
// The selected level: the one being played or about to be played.
inline constexpr std::string_view PREFS_LAST_LEVEL_ID = "prefs_last_level_id";
// The highest unlocked level on which the player has lost.
inline constexpr std::string_view PREFS_HIGHEST_LOSE_LEVEL_ID = "prefs_highest_lose_level_id";
// int: how many times the app has started.
inline constexpr std::string_view PREFS_OPENED_GAME_COUNT = "prefs_opened_game_count";
// float seconds before the end-of-level popup opens (0.5 where read and absent).
inline constexpr std::string_view PREFS_DELAY_SHOW_POPUP_COMPLETE = "prefs_delay_show_popup_complete";
// string: when a rewarded video for the lucky wheel was last watched.
inline constexpr std::string_view PREFS_LAST_TIME_WATCHED_VIDEO_LUCKY_WHEEL =
    "prefs_last_time_watched_video_lucky_wheel";
// int: levels won in this session, for the lucky wheel.
inline constexpr std::string_view PREFS_LW_WIN_LEVELS_CURRENT_SESSION = "prefs_lw_win_levels_current_session";

}  // namespace Tolva::Glimmer::Constants
