#pragma once
// The preferences keys of the ad manager (ints unless noted), and the names of the rewarded-video
// counters each placement keeps for itself. Most of the ad keys are written by the remote
// configuration; the daily click counters and the lifetime counters only here.
#include <string_view>

namespace Tolva::Glimmer::AdPrefs {

// string: the network order as JSON, {"networks":["admob","facebook","unity"]}.
inline constexpr std::string_view SAVED_NETWORK_PRIORITY = "prefs_saved_network_priority";

// ---- interstitials ----
inline constexpr std::string_view CAN_SHOW_INTERSTITIAL = "prefs_can_show_interstitial";        // 0 stops requests
inline constexpr std::string_view CAN_SHOW_FIRST_OPEN_ADS = "prefs_can_show_first_open_ads";    // app-open ad
inline constexpr std::string_view CAN_SHOW_LOST_FOCUS_ADS = "prefs_can_show_lost_focus_ads";    // return-to-app ad
// string: the game-over interstitial condition as JSON (empty: the defaults).
inline constexpr std::string_view GAME_OVER_INTERSTITIAL_CONDITION = "prefs_game_over_interstitial_condition";
inline constexpr std::string_view INTERSTITIAL_CLICK_TIME_LIMIT = "prefs_interstitial_click_time_limit";
inline constexpr std::string_view INTERSTITIAL_CLICK_TIME_COUNT_TODAY = "prefs_interstitial_click_time_count_today";
inline constexpr std::string_view TOTAL_SHOWN_INTERSTITIAL_OPEN_APP = "prefs_total_shown_interstitial_open_app";
inline constexpr std::string_view TOTAL_SHOWN_INTERSTITIAL_LOST_FOCUS = "prefs_total_shown_interstitial_lost_focus";
inline constexpr std::string_view TOTAL_SHOWN_INTERSTITIAL_PAUSE_REPLAY = "prefs_total_shown_interstitial_pause_replay";
inline constexpr std::string_view TOTAL_SHOWN_INTERSTITIAL_WIN = "prefs_total_shown_interstitial_win";
inline constexpr std::string_view TOTAL_SHOWN_INTERSTITIAL_LOSE = "prefs_total_shown_interstitial_lose";

// ---- the banner ----
inline constexpr std::string_view CAN_SHOW_BANNER = "prefs_can_show_banner";                     // 0 stops requests
inline constexpr std::string_view BANNER_ADS_TYPE = "prefs_banner_ads_type";                     // BannerType
inline constexpr std::string_view BANNER_ADS_POSITION = "prefs_banner_ads_position";             // BannerPosition
inline constexpr std::string_view BANNER_REQUEST_FAILED_TIME_LIMIT = "prefs_banner_request_failed_time_limit";
inline constexpr std::string_view BANNER_START_GAME_DELAY_TIME = "prefs_banner_start_game_delay_time";
inline constexpr std::string_view BANNER_CLICK_TIME_LIMIT = "prefs_banner_click_time_limit";
inline constexpr std::string_view BANNER_CLICK_TIME_COUNT_TODAY = "prefs_banner_click_time_count_today";
inline constexpr std::string_view BANNER_CLICK_COUNT_TODAY_FIREBASE_EVENT =
    "prefs_banner_click_count_today_firebase_event";
inline constexpr std::string_view BANNER_MAX_CLICK_ONE_DAY = "prefs_banner_max_click_one_day";
// string: the day of the last counted ad click, "dd/MM/yyyy".
inline constexpr std::string_view LAST_CLICKED_ADS_DATE = "prefs_last_clicked_ads_date";
inline constexpr std::string_view BANNER_REQUEST_AFTER_CLICK_DELAY_TIME = "prefs_banner_request_after_click_delay_time";
inline constexpr std::string_view VALID_DURATION_BETWEEN_2_BANNER_CLICKS =
    "prefs_valid_duration_between_2_banner_clicks";
inline constexpr std::string_view BANNER_REQUEST_AFTER_INVALID_CLICKS_DELAY_TIME =
    "prefs_banner_request_after_invalid_clicks_delay_time";
inline constexpr std::string_view BANNER_CAN_SHOW_AFTER_INVALID_CASE = "prefs_banner_can_show_after_invalid_case";
// string: the invalid-click condition as JSON (empty: the defaults).
inline constexpr std::string_view CONDITION_CHECKING_INVALID_CLICK = "prefs_condition_checking_invalid_click";
inline constexpr std::string_view BANNER_TOTAL_INVALID_CLICK_TIME = "prefs_banner_total_invalid_click_time";

// ---- rewarded videos: each placement adds one to its own counter when it logs its reward ----
inline constexpr std::string_view TOTAL_SHOWN_REWARDED_BOOSTER_BOMB = "prefs_total_shown_rewarded_booster_bomb";
inline constexpr std::string_view TOTAL_SHOWN_REWARDED_BOOSTER_FIREBALL = "prefs_total_shown_rewarded_booster_fireball";
inline constexpr std::string_view TOTAL_SHOWN_REWARDED_BOOSTER_LIGHTNING =
    "prefs_total_shown_rewarded_booster_lightning";
inline constexpr std::string_view TOTAL_SHOWN_REWARDED_BOOSTER_RAINBOW = "prefs_total_shown_rewarded_booster_rainbow";
inline constexpr std::string_view TOTAL_SHOWN_REWARDED_OUT_OF_MOVES = "prefs_total_shown_rewarded_out_of_moves";
inline constexpr std::string_view TOTAL_SHOWN_REWARDED_ADD_BUBBLES_END_GAME =
    "prefs_total_shown_rewarded_add_bubbles_end_game";
inline constexpr std::string_view TOTAL_SHOWN_REWARDED_ADD_BUBBLES_START_GAME =
    "prefs_total_shown_rewarded_add_bubbles_start_game";
inline constexpr std::string_view TOTAL_SHOWN_REWARDED_SELECT_BOOSTER = "prefs_total_shown_rewarded_select_booster";
inline constexpr std::string_view TOTAL_SHOWN_REWARDED_LUCKY_WHEEL = "prefs_total_shown_rewarded_lucky_wheel";
inline constexpr std::string_view TOTAL_SHOWN_REWARDED_PIGGY_BANK = "prefs_total_shown_rewarded_piggy_bank";
inline constexpr std::string_view TOTAL_SHOWN_REWARDED_COMPLETE_GIFT = "prefs_total_shown_rewarded_complete_gift";
inline constexpr std::string_view TOTAL_SHOWN_REWARDED_STAR_CHEST = "prefs_total_shown_rewarded_star_chest";

}  // namespace Tolva::Glimmer::AdPrefs
