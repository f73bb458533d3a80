/*
 * Turns the stored text into a sorted list of level numbers and answers lookups from it.
 * Initialize must run before IsHardLevel, which until then finds an empty list and says no to
 * every level.
 */
#include "rewards/HardLevelController.h"

#include <algorithm>
#include <string>

#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/resources/JsonRecord.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

Result<HardLevelController::RemoteData> Parse(std::string_view text) {
    Result<nlohmann::json> json = ParseJson(text, HardLevelController::PREFS_SAVED_HARD_LEVELS);
    if (!json) return Error{json.ErrorMessage()};
    HardLevelController::RemoteData data;
    JsonReader reader(*json, HardLevelController::PREFS_SAVED_HARD_LEVELS);
    reader.Required("levels", data.levels);
    if (!reader.pOk()) return Error{reader.ErrorText()};
    // IsHardLevel searches by halves and needs ascending order, which stored text need not have:
    // 60, 38, 49 becomes 38, 49, 60.
    std::sort(data.levels.begin(), data.levels.end());
    return data;
}

}  // namespace

// Parsed at the first call and kept for later ones; if the built-in text did not parse, the list
// would be empty and no level hard.
const HardLevelController::RemoteData& HardLevelController::DefaultRemoteData() {
    static const RemoteData defaults = [] {
        Result<RemoteData> parsed = Parse(DEFAULT_REMOTE_LEVELS);
        return parsed ? parsed.Value() : RemoteData{};
    }();
    return defaults;
}

HardLevelController::RemoteData HardLevelController::ReadRemoteData(std::string_view text) {
    // No stored list is a normal state, so it gets the defaults without an error line.
    if (text.empty()) return DefaultRemoteData();
    Result<RemoteData> parsed = Parse(text);
    if (parsed) return std::move(parsed.Value());
    Log::Error(std::string("Hard levels: ") + parsed.ErrorMessage() + "; using the default list");
    return DefaultRemoteData();
}

void HardLevelController::Initialize() {
    const std::string stored =
        _prefs.HasKey(PREFS_SAVED_HARD_LEVELS) ? _prefs.GetString(PREFS_SAVED_HARD_LEVELS, "") : std::string();
    _hardLevels = ReadRemoteData(stored).levels;
}

bool HardLevelController::IsHardLevel(int levelId) const {
    return std::binary_search(_hardLevels.begin(), _hardLevels.end(), levelId);
}

}  // namespace Tolva::Glimmer
