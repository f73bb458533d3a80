#pragma once
// The cannon inventory's remotely tuned values, each a JSON record kept as text under a
// preferences key. Empty text gives the defaults without a word; text that is not JSON, or whose
// fields do not read or make no sense, gives the defaults and one error line.
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tolva::Glimmer {

// Whether, and how often, the cannon searches for a colour that fits the board.
struct BubbleFitConditionRemote {
    static constexpr std::string_view PREFS_KEY = "prefs_spawning_bubble_fit_condition";

    int id = 0;  // version of the payload, reported to analytics only
    bool enable = true;
    int afterShootingBubbleCount = 3;  // the search runs after every this many shots; 0 never

    // Does the search run after the `shots`-th shot of a level?
    bool RunsAfterShot(int shots) const {
        return enable && afterShootingBubbleCount > 0 && shots % afterShootingBubbleCount == 0;
    }

    // A negative count is refused.
    static BubbleFitConditionRemote FromJson(std::string_view text, std::string_view sourceName);
};

// How the bomb and the fireball are earned during play.
struct RewardingBoosterConditionsRemote {
    static constexpr std::string_view PREFS_KEY = "prefs_rewarding_booster_conditions";

    int id = 0;  // version of the payload, reported to analytics only
    int consecutiveMatchingTimeToUnlockFireball = 8;  // shots in a row that pop something
    int droppingBubbleAmountToUnlockBomb = 9;         // bubbles cut off by one shot

    // Both counts must be at least 1.
    static RewardingBoosterConditionsRemote FromJson(std::string_view text, std::string_view sourceName);
};

struct QuantityByLevelData {
    int level = 0;
    int amount = 0;
};

// Bubble counts that replace a level's own.
struct QuantityByLevelSettings {
    static constexpr std::string_view PREFS_KEY = "prefs_bubble_quantity_by_level_settings";

    std::vector<QuantityByLevelData> data;

    // level → amount; a later row for the same level replaces an earlier one.
    std::unordered_map<int, int> ByLevel() const;

    // Every row needs a level and an amount, both at least 1.
    static QuantityByLevelSettings FromJson(std::string_view text, std::string_view sourceName);
};

}  // namespace Tolva::Glimmer
