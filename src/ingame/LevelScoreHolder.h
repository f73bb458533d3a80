#pragma once
// The best score of every level the player has won, and the stars earned with it, kept in the
// preferences store for good. The map and the level popup show them; the win state records a
// win. One service for the whole run.
//
// The key PREFS_ALL_SAVED_LEVEL_SCORE holds one SavedData as JSON:
//   {"array":[{"level":1,"score":1830,"starAmount":3},{"level":2,"score":920,"starAmount":1}]}
// Absent or empty text means no level has a record yet.
//
// Text that does not read is never thrown and never lost: Initialize logs one error line, moves
// the text to PREFS_DAMAGED_PREFIX + the UTC time ("…_damaged_20260105_171502", "_2", "_3" …
// when that key is taken) before anything can write the key again, and goes on with what could
// be read: nothing when the text is not JSON or not that shape, every record that reads when
// only some records are broken (a missing or mistyped field, stars outside 0…3, a level below 1,
// a negative score).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/container/Lifecycle.h"
#include "platform/prefs/Preferences.h"
#include "platform/time/WallClock.h"

namespace Tolva::Glimmer {

class ILevelScoreHolder {
public:
    // One level's best.
    struct Data {
        int level = 0;       // level number, from 1
        int score = 0;       // best score
        int starAmount = 0;  // 0…3, the stars earned with that score

        bool operator==(const Data&) const = default;
    };

    virtual ~ILevelScoreHolder() = default;
    virtual std::optional<Data> GetScoreByLevel(int level) const = 0;
    // Without a record: records these values. With one: takes the new score and its stars only
    // when the score is strictly higher, so an equal score keeps the stored stars and a higher
    // one with fewer stars lowers them.
    virtual void UpdateLevelData(int level, int score, int starAmount) = 0;
    // Writes every record under the key.
    virtual void Save() = 0;
};

class LevelScoreHolder final : public ILevelScoreHolder, public Tolva::Platform::IInitializable {
public:
    static constexpr std::string_view PREFS_ALL_SAVED_LEVEL_SCORE = "prefs_all_saved_level_score";
    static constexpr std::string_view PREFS_DAMAGED_PREFIX = "prefs_all_saved_level_score_damaged_";

    // The stored list, as written.
    struct SavedData {
        std::vector<Data> array;
    };

    LevelScoreHolder(Tolva::Platform::IPreferences& preferences, const Tolva::Platform::IWallClock& clock);

    // At the start of the run: reads the key (see the top of this file). When a level appears
    // twice the first record is kept.
    void Initialize() override;

    std::optional<Data> GetScoreByLevel(int level) const override;
    void UpdateLevelData(int level, int score, int starAmount) override;
    void Save() override;

    // The text stored for a list.
    static std::string ToJson(const SavedData& data);
    // Where damaged text was moved, when Initialize found some ("" otherwise).
    const std::string& pDamagedKey() const { return _damagedKey; }

private:
    // Moves text that did not read to a free key of its own and says so.
    void SetAside(const std::string& text, const std::string& why);

    Tolva::Platform::IPreferences& _preferences;
    const Tolva::Platform::IWallClock& _clock;
    std::map<int, Data> _dataDictionary;  // by level
    SavedData _savedDataArray;
    std::string _damagedKey;
};

}  // namespace Tolva::Glimmer
