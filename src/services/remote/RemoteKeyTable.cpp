/*
 * Defines which remote key is copied to which preferences key, and how the stored numbers are read
 * back. The helpers Number(), Integer() and Text() build the rows, and the named limits give
 * number rows their range and default. RemoteController walks the table to store fetched values;
 * ReadStoredRemoteInt() and ReadStoredRemoteFloat() find a row by its preferences key and apply
 * the same limits on the way out. Both directions thus share one definition of each number.
 */
#include "services/remote/RemoteKeyTable.h"

#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"
#include "services/remote/RemoteAimLineSettings.h"
#include "services/remote/RemotePayload.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// Uses Parse() and not FromJson(), which would answer malformed text with the default record and
// so report its id 0 as if it had been sent. Empty text means there is no payload, so it gives no
// id and no error line.
std::optional<int> AimLineId(std::string_view text, std::string_view sourceName) {
    if (text.empty()) return std::nullopt;
    auto parsed = RemoteAimLineSettings::Parse(text, sourceName);
    if (!parsed) {
        Log::Error("Aim line settings: " + parsed.ErrorMessage());
        return std::nullopt;
    }
    return parsed->id;
}

using S = RemoteStoredType;
// For payloads of which only the id matters here; the aim line has a reader of its own that parses
// the full record.
constexpr RemotePayloadIdReader ANY_RECORD = &ReadRemotePayloadId;

// For values that may be fractional. storedAs decides what becomes of the fraction: with S::Int it
// is cut off before storing, with S::Float it is kept. The initialiser is positional, so its order
// must follow the members of RemoteKeyRow.
constexpr RemoteKeyRow Number(std::string_view remoteKey, std::string_view prefsKey, S storedAs,
                              RemoteNumberLimits limits, std::string_view userProperty) {
    return {remoteKey, RemoteReadKind::Number, prefsKey, storedAs, userProperty, nullptr, limits};
}
// For whole numbers, read through GetInt64() and stored as int. The user property is empty, so
// these rows are never reported to analytics.
constexpr RemoteKeyRow Integer(std::string_view remoteKey, std::string_view prefsKey, RemoteNumberLimits limits) {
    return {remoteKey, RemoteReadKind::Integer, prefsKey, S::Int, {}, nullptr, limits};
}
// Leaves the limits out, as text has no range. A user property needs a payload reader as well:
// SaveRemoteData() sets one for a text row only when both are given, and sends the id, not the
// text.
constexpr RemoteKeyRow Text(std::string_view remoteKey, std::string_view prefsKey, std::string_view userProperty = {},
                            RemotePayloadIdReader readPayloadId = nullptr) {
    return {remoteKey, RemoteReadKind::Text, prefsKey, S::String, userProperty, readPayloadId};
}

// The ranges. A switch is 0 or 1 (its consumers test for exactly one of them); the banner type is
// one of its two values. Waits the player sits through (the loading screen, the pause before the
// end-of-level popup) stay short; the banner's waits only hold back a banner and may run longer.
// Counts stop at what a day of play can reach.
constexpr RemoteNumberLimits SWITCH_ON = {0, 1, 1};
constexpr RemoteNumberLimits BANNER_TYPE = {0, 1, 1};  // BannerType: 0 adaptive, 1 normal
// The order is minimum, maximum, default. A fetched 75 lies outside 0..60 and is stored as 8, not
// cut to 60.
constexpr RemoteNumberLimits LOADING_SECONDS = {0, 60, 8};
constexpr RemoteNumberLimits POPUP_DELAY_SECONDS = {0, 10, 0.5};
constexpr RemoteNumberLimits BANNER_ATTEMPTS = {0, 20, 1};
constexpr RemoteNumberLimits BANNER_CLICKS_A_DAY = {0, 100, 10};
constexpr RemoteNumberLimits INTERSTITIAL_CLICKS_A_DAY = {0, 100, 1};
constexpr RemoteNumberLimits BANNER_START_SECONDS = {0, 600, 5};
constexpr RemoteNumberLimits BANNER_AFTER_CLICK_SECONDS = {0, 600, 10};
constexpr RemoteNumberLimits BANNER_AFTER_INVALID_CLICKS_SECONDS = {0, 3600, 120};
constexpr RemoteNumberLimits BANNER_CLICKS_APART_SECONDS = {0, 3600, 60};

}  // namespace

// The table is built on the first call and lives until the program ends, so references and row
// pointers into it stay valid. Its size is fixed by REMOTE_KEY_COUNT: a surplus row does not
// compile, but a missing one leaves a blank row at the end, so change the count along with the
// rows. Some preferences keys are also written out in RemoteController, as constants and in its
// log lines, and must match the ones here.
const std::array<RemoteKeyRow, REMOTE_KEY_COUNT>& RemoteKeyTable() {
    static const std::array<RemoteKeyRow, REMOTE_KEY_COUNT> TABLE = {{
        Number("interstitial_at_open", "prefs_can_show_first_open_ads", S::Int, SWITCH_ON, "pr_interstitial_at_open"),
        Number("interstitial_lfocus", "prefs_can_show_lost_focus_ads", S::Int, SWITCH_ON, "pr_interstitial_lfocus"),
        Number("banner_format", "prefs_banner_ads_type", S::Int, BANNER_TYPE, "pr_banner_format"),
        Number("loading_time", "prefs_loading_time", S::Float, LOADING_SECONDS, "pr_loading_time"),
        Integer("banner_request_failed_limit", "prefs_banner_request_failed_time_limit", BANNER_ATTEMPTS),
        Integer("banner_click_time_limit", "prefs_banner_click_time_limit", BANNER_CLICKS_A_DAY),
        Integer("interstitial_click_time_limit", "prefs_interstitial_click_time_limit", INTERSTITIAL_CLICKS_A_DAY),
        Integer("show_banner", "prefs_can_show_banner", SWITCH_ON),
        Integer("show_interstitial", "prefs_can_show_interstitial", SWITCH_ON),
        Integer("banner_start_game_delay", "prefs_banner_start_game_delay_time", BANNER_START_SECONDS),
        Integer("banner_request_after_click_delay", "prefs_banner_request_after_click_delay_time",
                BANNER_AFTER_CLICK_SECONDS),
        Integer("banner_request_after_invalid_clicks_delay", "prefs_banner_request_after_invalid_clicks_delay_time",
                BANNER_AFTER_INVALID_CLICKS_SECONDS),
        Integer("banner_valid_duration_between_2_clicks", "prefs_valid_duration_between_2_banner_clicks",
                BANNER_CLICKS_APART_SECONDS),
        Integer("can_show_banner_after_invalid_click", "prefs_banner_can_show_after_invalid_case", SWITCH_ON),
        Text("invalid_click_check_con", "prefs_condition_checking_invalid_click"),
        Text("game_over_interstitial_conditions", "prefs_game_over_interstitial_condition", "pr_over_ads_conditions",
             ANY_RECORD),
        Text("spawning_bubble_fit_condition", "prefs_spawning_bubble_fit_condition", "pr_spawning_bubble_fit",
             ANY_RECORD),
        Text("enable_highlight_matching", "prefs_enable_highlight_matching", "pr_highlight_matching", ANY_RECORD),
        Text("reward_booster_conditions", "prefs_rewarding_booster_conditions", "pr_reward_booster_cons", ANY_RECORD),
        Text("aim_line_settings", "prefs_aim_line_settings", "pr_aim_line_settings", &AimLineId),
        Text("rewarded_booster_alert_show_conditions", "prefs_rewarded_booster_alert_conditions",
             "pr_booster_alert_cons", ANY_RECORD),
        Text("out_of_moves_reward_settings", "prefs_out_of_moves_reward_settings", "pr_out_of_moves_reward",
             ANY_RECORD),
        Text("outofmove_config", "prefs_out_of_moves_settings"),
        Number("delay_show_popup_complete", "prefs_delay_show_popup_complete", S::Float, POPUP_DELAY_SECONDS,
               "pr_delay_popup_complete"),
        Text("hard_levels", "prefs_saved_hard_levels"),
        Text("ad_network_priority", "prefs_saved_network_priority"),
        Text("piggy_bank_configs", "prefs_piggy_bank_remote_data"),
        Text("bubble_amount_by_level_settings", "prefs_bubble_quantity_by_level_settings"),
        Text("star_chest_configs", "prefs_star_chest_remote_data"),
        Text("select_booster_configs", "prefs_select_booster_remote_data"),
        Text("complete_gift_configs", "prefs_complete_gift_remote_data"),
        Text("lucky_wheel_configs", "prefs_lucky_wheel_remote_data"),
    }};
    return TABLE;
}

// Text rows are passed over even when the key matches, since they carry no number limits; such a
// key gives nullptr just like an unknown one.
const RemoteKeyRow* FindRemoteNumberRow(std::string_view prefsKey) {
    for (const RemoteKeyRow& row : RemoteKeyTable())
        if (row.prefsKey == prefsKey && row.readAs != RemoteReadKind::Text) return &row;
    return nullptr;
}

namespace {

// The stored value of a number row as a double, checked against the row's range.
double ReadStoredRemoteNumber(const IPreferences& prefs, std::string_view prefsKey) {
    const RemoteKeyRow* row = FindRemoteNumberRow(prefsKey);
    // Without a row there is no default to fall back on, so the answer is 0 and the error line
    // names the key.
    if (!row) {
        Log::ErrorF("'{0}' is not a remote number key; read as 0", prefsKey);
        return 0;
    }
    const RemoteNumberLimits& limits = row->limits;
    // The getter has to match the type SaveRemoteData() stored the key with. A key that was never
    // stored gives the row's default, which is how a first run without a fetch gets its values.
    const double stored = row->storedAs == S::Float
                              ? static_cast<double>(prefs.GetFloat(prefsKey, static_cast<float>(limits.fallback)))
                              : static_cast<double>(prefs.GetInt(prefsKey, static_cast<int>(limits.fallback)));
    // SaveRemoteData() stores only numbers that passed this check or the default; repeating it
    // here covers a number that got into the store another way.
    if (limits.Holds(stored)) return stored;
    Log::WarningF("The stored remote value '{0}' = {1} is outside {2}..{3}; using its default {4}", prefsKey, stored,
                  limits.min, limits.max, limits.fallback);
    return limits.fallback;
}

}  // namespace

// Meant for rows stored as Int. On a Float row the cast drops the fraction: the popup delay's
// default of 0.5 would read as 0.
int ReadStoredRemoteInt(const IPreferences& prefs, std::string_view prefsKey) {
    return static_cast<int>(ReadStoredRemoteNumber(prefs, prefsKey));
}

// Goes through double and back, which changes nothing for a stored float, since a double holds
// each float value exactly.
float ReadStoredRemoteFloat(const IPreferences& prefs, std::string_view prefsKey) {
    return static_cast<float>(ReadStoredRemoteNumber(prefs, prefsKey));
}

}  // namespace Tolva::Glimmer
