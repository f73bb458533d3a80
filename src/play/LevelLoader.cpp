/*
 * Turns a level number into a playable record and moves the player's progress on. Load answers
 * from a matching try-out level first; otherwise it goes through the path, the text, the JSON and
 * the loading rules, and a failure at any step ends in nullopt. Progress is not cached: each call
 * reads or writes the preferences store.
 */
#include "play/LevelLoader.h"

#include "contracts/Constants.h"
#include "contracts/StageGenerator.h"
#include "platform/log/Log.h"
#include "platform/resources/JsonRecord.h"

namespace Tolva::Glimmer {

using Platform::Format;
using Platform::Log;

namespace {
constexpr int DEFAULT_LEVEL_ID = 1;
}  // namespace

LevelLoader::LevelLoader(Platform::Resources& resources, Platform::IPreferences& preferences)
    : _resources(resources), _preferences(preferences) {}

std::string LevelLoader::LevelPath(int levelId) { return Format("{0}{1}{2}", "Data/Levels/", "level_", levelId); }

bool LevelLoader::Exists(int levelId) const {
    // The try-out stands in for its own id only; other ids still go to the assets.
    return (_tryOut && _tryOut->first == levelId) || _resources.Exists(LevelPath(levelId));
}

// One try-out is held at a time: a second call replaces the first, whatever its id.
void LevelLoader::SetTryOut(int levelId, BoardData level) { _tryOut.emplace(levelId, std::move(level)); }

void LevelLoader::ClearTryOut() { _tryOut.reset(); }

std::optional<BoardData> LevelLoader::Load(int levelId) const {
    // Returned as a copy, without passing through ReadBoardData again.
    if (_tryOut && _tryOut->first == levelId) return _tryOut->second;
    const std::string path = LevelPath(levelId);
    const std::string file = _resources.ResolvePath(path);
    // A missing file is not logged; the failures below are.
    if (file.empty()) return std::nullopt;

    Platform::Result<std::string> text = _resources.LoadText(path, BoardData::MAX_FILE_BYTES);
    if (!text.pOk()) {
        Log::ErrorF("Level {0} cannot be read: {1}", levelId, text.ErrorMessage());
        return std::nullopt;
    }
    Platform::Result<nlohmann::json> json = Platform::ParseJson(*text, file);
    if (!json.pOk()) {
        Log::ErrorF("Level {0} cannot be played: {1}", levelId, json.ErrorMessage());
        return std::nullopt;
    }
    BoardData data;
    const std::vector<std::string> problems = ReadBoardData(*json, file, data);
    if (!problems.empty()) {
        // One line for the whole level, so a refused level is one entry in the log.
        std::string all;
        for (const std::string& problem : problems) {
            if (!all.empty()) all += "; ";
            all += problem;
        }
        Log::ErrorF("Level {0} cannot be played ({1} {2}): {3}", levelId, problems.size(),
                    problems.size() == 1 ? "problem" : "problems", all);
        return std::nullopt;
    }
    return data;
}

int LevelLoader::GetSelectedLevelId() const {
    return _preferences.GetInt(Constants::PREFS_LAST_LEVEL_ID, DEFAULT_LEVEL_ID);
}

int LevelLoader::GetHighestPlayedLevelId() const {
    return _preferences.GetInt(Constants::PREFS_CURRENT_LEVEL_ID, DEFAULT_LEVEL_ID);
}

int LevelLoader::GetHighestLoseLevelId() const {
    return _preferences.GetInt(Constants::PREFS_HIGHEST_LOSE_LEVEL_ID, DEFAULT_LEVEL_ID);
}

void LevelLoader::SetHighestLoseLevelId(int levelId) {
    _preferences.SetInt(Constants::PREFS_HIGHEST_LOSE_LEVEL_ID, levelId);
}

// Selected 5 with highest 5 become 6 and 6; selected 3 with highest 9 become 4 and 9. A selection
// at or past the last stage ends up on the last stage.
void LevelLoader::CompleteLastLevel() {
    const int highest = GetHighestPlayedLevelId();
    const int selected = GetSelectedLevelId();
    // Compared before adding so a stored INT_MAX cannot overflow.
    const int next = selected >= StageGenerator::MAX_STAGE_COUNT ? StageGenerator::MAX_STAGE_COUNT : selected + 1;
    _preferences.SetInt(Constants::PREFS_LAST_LEVEL_ID, next);
    if (highest < next) _preferences.SetInt(Constants::PREFS_CURRENT_LEVEL_ID, next);
}

}  // namespace Tolva::Glimmer
