/*
 * Keeps the best result of each level in memory and stores them all as one JSON text in the
 * preferences. Initialize loads that text into the dictionary, UpdateLevelData changes only the
 * dictionary, and Save writes it back, so an update is lost unless Save follows. Text that cannot
 * be fully read is copied to a separate key by SetAside before the main key is rewritten with the
 * readable records.
 */
#include "ingame/LevelScoreHolder.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/resources/JsonRecord.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// The message in ProblemOf spells out this limit as text, so the two must change together.
constexpr int MAX_STAR_AMOUNT = 3;

// Why a record cannot be kept, or "" when it can.
std::string ProblemOf(const ILevelScoreHolder::Data& d) {
    if (d.level < 1) return "level " + std::to_string(d.level) + " is not a level number";
    if (d.score < 0) return "score " + std::to_string(d.score) + " is negative";
    if (d.starAmount < 0 || d.starAmount > MAX_STAR_AMOUNT)
        return "starAmount " + std::to_string(d.starAmount) + " is not 0 to 3";
    return "";
}

}  // namespace

LevelScoreHolder::LevelScoreHolder(IPreferences& preferences, const IWallClock& clock)
    : _preferences(preferences), _clock(clock) {}

void LevelScoreHolder::Initialize() {
    // Starting again drops whatever was not saved and reads the store afresh.
    _dataDictionary.clear();
    _savedDataArray.array.clear();
    const std::string text = _preferences.GetString(PREFS_ALL_SAVED_LEVEL_SCORE);
    if (text.empty()) return;

    const std::string source(PREFS_ALL_SAVED_LEVEL_SCORE);
    Result<nlohmann::json> json = ParseJson(text, source);
    if (!json.pOk()) {
        // Nothing has been loaded yet, so SetAside leaves an empty list under the main key.
        SetAside(text, json.ErrorMessage());
        return;
    }
    JsonReader reader(*json, source);
    reader.Array("array", [this](JsonReader& item, size_t) {
        Data d;
        bool ok = item.Required("level", d.level);
        // Reading comes before "&& ok", so a failed field does not stop the later ones from being
        // read and reported.
        ok = item.Required("score", d.score) && ok;
        ok = item.Required("starAmount", d.starAmount) && ok;
        if (!ok) return;
        if (const std::string problem = ProblemOf(d); !problem.empty()) {
            // The error skips this record only, but it also makes the reader fail, which leads to
            // SetAside below.
            item.AddError("", problem);
            return;
        }
        _savedDataArray.array.push_back(d);
    });
    for (const Data& d : _savedDataArray.array)
        if (!_dataDictionary.try_emplace(d.level, d).second)
            Log::WarningF("Saved level scores: level {0} has a second record; the first one is kept", d.level);
    // Comes after the dictionary is filled, because SetAside reports its size and saves its
    // contents. A duplicate level alone is not an error here.
    if (!reader.pOk()) SetAside(text, reader.ErrorText());
}

void LevelScoreHolder::SetAside(const std::string& text, const std::string& why) {
    const DateTime now = _clock.UtcNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d_%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
                  now.second);
    const std::string base = std::string(PREFS_DAMAGED_PREFIX) + stamp;
    _damagedKey = base;
    // When the stamped key is taken, the names tried are base_2, base_3 and so on, so no earlier
    // copy is overwritten.
    for (int n = 2; _preferences.HasKey(_damagedKey); ++n) _damagedKey = base + "_" + std::to_string(n);
    // Must come before Save, which replaces the original text.
    _preferences.SetString(_damagedKey, text);
    Log::ErrorF("Saved level scores could not all be read, {0} record(s) kept; the stored text was moved to {1}:\n{2}",
                _dataDictionary.size(), _damagedKey, why);
    // The key now holds what could be read, so the next start reads it cleanly.
    Save();
}

std::optional<ILevelScoreHolder::Data> LevelScoreHolder::GetScoreByLevel(int level) const {
    auto it = _dataDictionary.find(level);
    if (it == _dataDictionary.end()) return std::nullopt;
    return it->second;
}

void LevelScoreHolder::UpdateLevelData(int level, int score, int starAmount) {
    const Data update{level, score, starAmount};
    if (const std::string problem = ProblemOf(update); !problem.empty()) {
        Log::Error("Level score not recorded: " + problem);
        return;
    }
    auto [it, added] = _dataDictionary.try_emplace(level, update);
    // Score and stars change together, and only for a higher score: after 5000 with 2 stars, 4000
    // with 3 stars is ignored, as is another 5000.
    if (!added && score > it->second.score) it->second = update;
}

void LevelScoreHolder::Save() {
    _savedDataArray.array.clear();
    for (const auto& [level, data] : _dataDictionary) _savedDataArray.array.push_back(data);
    _preferences.SetString(PREFS_ALL_SAVED_LEVEL_SCORE, ToJson(_savedDataArray));
}

std::string LevelScoreHolder::ToJson(const SavedData& data) {
    nlohmann::json array = nlohmann::json::array();
    // The field names must match those Initialize requires, or saved records would not load again.
    for (const Data& d : data.array)
        array.push_back({{"level", d.level}, {"score", d.score}, {"starAmount", d.starAmount}});
    return nlohmann::json{{"array", std::move(array)}}.dump();
}

}  // namespace Tolva::Glimmer
