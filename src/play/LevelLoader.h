#pragma once
// Loads level records from the assets and keeps the player's progress through
// the levels in the preferences store. One service for the whole run.
//
// Progress keys (int, 1 when absent): Constants::PREFS_LAST_LEVEL_ID is the
// selected level (being played or about to be), PREFS_CURRENT_LEVEL_ID the
// highest unlocked one, PREFS_HIGHEST_LOSE_LEVEL_ID the highest unlocked level
// on which the player lost.
#include <optional>
#include <string>
#include <utility>

#include "level/BoardData.h"
#include "platform/prefs/Preferences.h"
#include "platform/resources/Resources.h"

namespace Tolva::Glimmer {

class LevelLoader {
public:
    LevelLoader(Platform::Resources& resources, Platform::IPreferences& preferences);

    // "Data/Levels/level_<levelId>": the resource path of a level.
    static std::string LevelPath(int levelId);

    // The level, or nullopt when there is no such asset (quietly: the caller
    // decides what that means) or when the game cannot play it (then one error
    // line lists every problem, naming the file).
    std::optional<BoardData> Load(int levelId) const;
    // Whether an asset for the level is there; it may still be refused by Load.
    bool Exists(int levelId) const;
    // A level played under `levelId` in place of its asset until ClearTryOut (the editor's
    // play-test of a level as it stands, saved or not): Load and Exists answer it.
    void SetTryOut(int levelId, BoardData level);
    void ClearTryOut();
    std::optional<BoardData> LoadLastLevel() const { return Load(GetSelectedLevelId()); }
    std::optional<BoardData> LoadCurrentLevel() const { return Load(GetHighestPlayedLevelId()); }

    int GetSelectedLevelId() const;
    int GetHighestPlayedLevelId() const;
    int GetHighestLoseLevelId() const;
    void SetHighestLoseLevelId(int levelId);

    // Called once per won level: selects the next level (never past the last
    // stage) and unlocks it when it is beyond the highest. Replaying an old
    // level therefore moves the selection on without touching the highest.
    void CompleteLastLevel();

private:
    Platform::Resources& _resources;
    Platform::IPreferences& _preferences;
    std::optional<std::pair<int, BoardData>> _tryOut;
};

}  // namespace Tolva::Glimmer
