/*
 * Carries the remote values from the service into the preferences. Initialize() asks for the
 * dependency check, whose callback starts Fetch(); that completion reaches OnFetchResult(), which
 * activates the values and calls SaveRemoteData() to store them row by row. The steps run in later
 * ticks, so callers follow them through the flags behind pFetchFinished() and pHasFetched(). The
 * two Apply methods stand apart from this chain: they parse whatever the preferences hold, whether
 * this run or an earlier one stored it.
 */
#include "services/remote/RemoteController.h"

#include <cmath>
#include <optional>
#include <string>

#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/time/DateText.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/remote/RemoteKeyTable.h"
#include "services/remote/RemotePayload.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// How much of a value that is not a number its warning quotes.
constexpr size_t MAX_QUOTED_CHARS = 40;

// The value to store for a number row: what the service read, as the key stores it (truncated
// toward zero for an int key), when that lies in the row's range; otherwise the row's default,
// with one warning naming the key.
double NumberToStore(const RemoteKeyRow& row, const IRemoteConfigService& service) {
    // A key the answer lacks reads as 0 by the service's contract, not as nothing, so it goes
    // through the range check like a fetched 0. Only a value that is present but no number leaves
    // `read` empty.
    const RemoteNumberLimits& limits = row.limits;
    std::optional<double> read;
    if (row.readAs == RemoteReadKind::Integer) {
        if (std::optional<int64_t> whole = service.GetInt64(row.remoteKey)) read = static_cast<double>(*whole);
    } else if (std::optional<double> number = service.GetDouble(row.remoteKey)) {
        // Truncated before the range check, so the check sees the number that will be stored: 1.9
        // for a 0..1 switch becomes 1 and is kept.
        read = row.storedAs == RemoteStoredType::Int ? std::trunc(*number) : *number;
    }
    if (!read) {
        // Asked for again as text, since the number read says only that it failed. Null and empty
        // text both arrive as "", which the warning spells out.
        const std::string value = PrintableText(service.GetString(row.remoteKey), MAX_QUOTED_CHARS);
        Log::WarningF("Remote configuration: '{0}' is not a number ({1}); keeping its default {2}", row.remoteKey,
                      value.empty() ? "null or empty" : value, limits.fallback);
        return limits.fallback;
    }
    if (!limits.Holds(*read)) {
        Log::WarningF("Remote configuration: '{0}' = {1} is outside {2}..{3}; keeping its default {4}", row.remoteKey,
                      *read, limits.min, limits.max, limits.fallback);
        return limits.fallback;
    }
    return *read;
}

void ReadCompleteGift(JsonReader& r, CompleteGiftRemoteData& d) {
    const CompleteGiftRemoteData defaults;
    r.Optional("enabledRewardedVideo", d.enabledRewardedVideo, defaults.enabledRewardedVideo);
    r.Optional("activeLevel", d.activeLevel, defaults.activeLevel);
}

void ReadLuckyWheel(JsonReader& r, LuckyWheelRemoteData& d) {
    const LuckyWheelRemoteData defaults;
    r.Optional("enabledRewardedVideo", d.enabledRewardedVideo, defaults.enabledRewardedVideo);
    r.Optional("controlResultReward", d.controlResultReward, defaults.controlResultReward);
    // Without the key the pieces stay as the record already has them; the count check below
    // applies only to a list that was sent.
    if (!r.Has("pieces")) return;
    size_t count = 0;
    r.Array("pieces", [&](JsonReader& item, size_t index) {
        ++count;
        // A ninth entry is counted but not written: the index stays inside the array, and the
        // count check after the loop still reports the list as too long.
        if (index >= d.pieces.size()) return;
        LuckyWheelPiece& piece = d.pieces[index];
        item.RequiredEnum("category", piece.rewardCategory, LuckyWheelReward::None, LuckyWheelReward::BoosterLightning);
        // The range is tested only when the field was read, so a missing amount is not reported a
        // second time as out of range. The message spells out MAX_AMOUNT as text; change the two
        // together.
        if (item.Required("amount", piece.rewardAmount) &&
            (piece.rewardAmount < 0 || piece.rewardAmount > LuckyWheelRemoteData::MAX_AMOUNT))
            item.AddError("amount", "must be 0 ... 1000000");
        if (item.Required("chance", piece.rewardChance) && (piece.rewardChance < 0 || piece.rewardChance > 100))
            item.AddError("chance", "must be 0 ... 100");
    });
    if (count != d.pieces.size()) r.AddError("pieces", "must list exactly 8 pieces");
}

// Only appends the label and converts nothing, so the caller must pass a time that is already UTC.
std::string UtcText(const DateTime& t) { return FormatDateTime(t) + " UTC"; }

}  // namespace

RemoteController::RemoteController(IRemoteConfigService& service, IPreferences& prefs)
    : _service(service), _prefs(prefs) {}

// The callback captures `this` and runs in a later tick, so the controller must still exist then.
// When a dependency is missing nothing is fetched, and pIsInitialized() and pFetchFinished() both
// stay false.
void RemoteController::Initialize() {
    _service.CheckDependencies([this](RemoteDependencyStatus status) {
        if (status != RemoteDependencyStatus::Available) {
            Log::ErrorF("Could not resolve all remote configuration dependencies: {0}", ToText(status));
            return;
        }
        _isInitialized = true;
        // Before Fetch(), because storing the fetched values also sets analytics user properties.
        AnalyticsHelper::SetReadyToUse();
        Fetch();
    });
}

void RemoteController::Fetch() {
    Log::Info("Remote is fetching data...");
    _hasFetched = false;
    // An expiry of 0 makes the service ask the source instead of serving values it already has.
    _service.Fetch(0.0, [this](RemoteFetchOutcome outcome) { OnFetchResult(outcome); });
}

// The outcome is only logged; what happens next depends on the status in pLastFetchInfo(). Unless
// that is Success, the preferences are left alone and features go on with the values stored
// earlier.
void RemoteController::OnFetchResult(RemoteFetchOutcome outcome) {
    switch (outcome) {
        case RemoteFetchOutcome::Canceled: Log::Trace("Fetch canceled."); break;
        case RemoteFetchOutcome::Faulted: Log::Trace("Fetch encountered an error."); break;
        case RemoteFetchOutcome::Completed: Log::Trace("Fetch completed successfully!"); break;
    }
    const RemoteFetchInfo& info = _service.pLastFetchInfo();
    switch (info.status) {
        case RemoteLastFetchStatus::Pending: Log::Info("Latest Fetch call still pending."); break;
        case RemoteLastFetchStatus::Failure:
            if (info.reason == RemoteFetchFailureReason::Throttled)
                Log::Info("Fetch throttled until " + UtcText(info.throttledEndTime));
            else
                Log::Info("Fetch failed for unknown reason");
            break;
        case RemoteLastFetchStatus::Success:
            // Must come before SaveRemoteData(), which reads through the service's getters, and
            // those see only activated values. Activation takes effect at once, so there is no
            // need to wait for its callback.
            _service.Activate();
            Log::InfoF("Remote data loaded and ready (last fetch time {0}).", UtcText(info.fetchTime));
            break;
    }
    _fetchedSuccessful = info.status == RemoteLastFetchStatus::Success;
    _hasFetched = true;
    if (_fetchedSuccessful) SaveRemoteData();
}

// Copies each row of the table by its kind: text goes in as received, numbers pass through
// NumberToStore() first. Text is not checked here, so a malformed payload is stored too and is
// dealt with by whoever parses it.
void RemoteController::SaveRemoteData() {
    for (const RemoteKeyRow& row : RemoteKeyTable()) {
        std::string property;  // the user property's value; "" = none to set
        if (row.readAs == RemoteReadKind::Text) {
            std::string text = _service.GetString(row.remoteKey);
            _prefs.SetString(row.prefsKey, text);
            if (!row.userProperty.empty() && row.readPayloadId) {
                // The qualifier is needed: the ToText overloads for the service's enums, in this
                // namespace, hide the one for numbers. A payload whose id cannot be read leaves
                // `property` empty, and no user property is set for it.
                if (std::optional<int> id = row.readPayloadId(text, row.prefsKey)) property = Platform::ToText(*id);
            }
        } else if (row.storedAs == RemoteStoredType::Float) {
            // Narrowed once and then used for both the store and analytics, so the reported text
            // is that of the stored value.
            const auto value = static_cast<float>(NumberToStore(row, _service));
            _prefs.SetFloat(row.prefsKey, value);
            property = Platform::ToText(value);
        } else {
            const auto value = static_cast<int>(NumberToStore(row, _service));
            _prefs.SetInt(row.prefsKey, value);
            property = Platform::ToText(value);
        }
        if (!row.userProperty.empty() && !property.empty()) AnalyticsHelper::SetUserProperty(row.userProperty, property);
    }
    Log::Trace("Saved game over interstitial conditions: " + _prefs.GetString("prefs_game_over_interstitial_condition"));
    Log::Trace("Saved ad network priority: " + _prefs.GetString("prefs_saved_network_priority"));
    Log::Trace("Saved out of moves settings: " + _prefs.GetString("prefs_out_of_moves_settings"));
    // Set after the loop, so pHasFetched() turns true only when the last row has been written.
    _savedRemoteData = true;
    Log::InfoF("Remote configuration stored: {0} keys from the remote values", RemoteKeyTable().size());
}

// Reads the store and not the service, so after a failed fetch the payload of an earlier run still
// applies. Until this is called the getters answer with the struct's defaults.
void RemoteController::ApplyCompleteGiftRemoteData() {
    _completeGiftRemoteData = ReadRemotePayloadOrDefaults<CompleteGiftRemoteData>(
        _prefs.GetString(PREFS_COMPLETE_GIFT_REMOTE_DATA), PREFS_COMPLETE_GIFT_REMOTE_DATA, "Complete gift settings",
        ReadCompleteGift);
}

void RemoteController::ApplyLuckyWheelRemoteData() {
    _luckyWheelRemoteData = ReadRemotePayloadOrDefaults<LuckyWheelRemoteData>(
        _prefs.GetString(PREFS_LUCKY_WHEEL_REMOTE_DATA), PREFS_LUCKY_WHEEL_REMOTE_DATA, "Lucky wheel settings",
        ReadLuckyWheel);
}

}  // namespace Tolva::Glimmer
