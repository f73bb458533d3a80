#include "services/remote/RemoteKeyTable.h"

#include "services/remote/RemoteAimLineSettings.h"
#include "services/remote/RemotePayload.h"

namespace Tolva::Glimmer {
namespace {

std::optional<int> AimLineId(std::string_view text, std::string_view sourceName) {
    if (text.empty()) return std::nullopt;
    auto parsed = RemoteAimLineSettings::Parse(text, sourceName);
    if (!parsed) {
        Tolva::Platform::Log::Error("Aim line settings: " + parsed.ErrorMessage());
        return std::nullopt;
    }
    return parsed->id;
}

using K = RemoteReadKind;
using S = RemoteStoredType;
constexpr RemotePayloadIdReader ANY_RECORD = &ReadRemotePayloadId;

}  // namespace

const std::array<RemoteKeyRow, REMOTE_KEY_COUNT>& RemoteKeyTable() {
    static const std::array<RemoteKeyRow, REMOTE_KEY_COUNT> TABLE = {{
        {"interstitial_at_open", K::Number, "prefs_can_show_first_open_ads", S::Int, "pr_interstitial_at_open"},
        {"interstitial_lfocus", K::Number, "prefs_can_show_lost_focus_ads", S::Int, "pr_interstitial_lfocus"},
        {"banner_format", K::Number, "prefs_banner_ads_type", S::Int, "pr_banner_format"},
        {"loading_time", K::Number, "prefs_loading_time", S::Float, "pr_loading_time"},
        {"banner_request_failed_limit", K::Integer, "prefs_banner_request_failed_time_limit", S::Int},
        {"banner_click_time_limit", K::Integer, "prefs_banner_click_time_limit", S::Int},
        {"interstitial_click_time_limit", K::Integer, "prefs_interstitial_click_time_limit", S::Int},
        {"show_banner", K::Integer, "prefs_can_show_banner", S::Int},
        {"show_interstitial", K::Integer, "prefs_can_show_interstitial", S::Int},
        {"banner_start_game_delay", K::Integer, "prefs_banner_start_game_delay_time", S::Int},
        {"banner_request_after_click_delay", K::Integer, "prefs_banner_request_after_click_delay_time", S::Int},
        {"banner_request_after_invalid_clicks_delay", K::Integer,
         "prefs_banner_request_after_invalid_clicks_delay_time", S::Int},
        {"banner_valid_duration_between_2_clicks", K::Integer, "prefs_valid_duration_between_2_banner_clicks", S::Int},
        {"can_show_banner_after_invalid_click", K::Integer, "prefs_banner_can_show_after_invalid_case", S::Int},
        {"invalid_click_check_con", K::Text, "prefs_condition_checking_invalid_click", S::String},
        {"game_over_interstitial_conditions", K::Text, "prefs_game_over_interstitial_condition", S::String,
         "pr_over_ads_conditions", ANY_RECORD},
        {"spawning_bubble_fit_condition", K::Text, "prefs_spawning_bubble_fit_condition", S::String,
         "pr_spawning_bubble_fit", ANY_RECORD},
        {"enable_highlight_matching", K::Text, "prefs_enable_highlight_matching", S::String, "pr_highlight_matching",
         ANY_RECORD},
        {"reward_booster_conditions", K::Text, "prefs_rewarding_booster_conditions", S::String,
         "pr_reward_booster_cons", ANY_RECORD},
        {"aim_line_settings", K::Text, "prefs_aim_line_settings", S::String, "pr_aim_line_settings", &AimLineId},
        {"rewarded_booster_alert_show_conditions", K::Text, "prefs_rewarded_booster_alert_conditions", S::String,
         "pr_booster_alert_cons", ANY_RECORD},
        {"out_of_moves_reward_settings", K::Text, "prefs_out_of_moves_reward_settings", S::String,
         "pr_out_of_moves_reward", ANY_RECORD},
        {"outofmove_config", K::Text, "prefs_out_of_moves_settings", S::String},
        {"delay_show_popup_complete", K::Number, "prefs_delay_show_popup_complete", S::Float,
         "pr_delay_popup_complete"},
        {"hard_levels", K::Text, "prefs_saved_hard_levels", S::String},
        {"ad_network_priority", K::Text, "prefs_saved_network_priority", S::String},
        {"piggy_bank_configs", K::Text, "prefs_piggy_bank_remote_data", S::String},
        {"bubble_amount_by_level_settings", K::Text, "prefs_bubble_quantity_by_level_settings", S::String},
        {"star_chest_configs", K::Text, "prefs_star_chest_remote_data", S::String},
        {"select_booster_configs", K::Text, "prefs_select_booster_remote_data", S::String},
        {"complete_gift_configs", K::Text, "prefs_complete_gift_remote_data", S::String},
        {"lucky_wheel_configs", K::Text, "prefs_lucky_wheel_remote_data", S::String},
    }};
    return TABLE;
}

}  // namespace Tolva::Glimmer
