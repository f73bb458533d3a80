/*
 * Turns remotely tuned JSON text into the cannon inventory's records. Each FromJson hands
 * ReadRecordOrDefaults a default record and a lambda that reads the fields and reports
 * out-of-range values through AddError, so a payload is taken whole or replaced by the defaults.
 * The level overrides take one more step, where ByLevel flattens the parsed rows into a lookup
 * map.
 */
#include "cannon/CannonInventoryRemote.h"

#include "platform/resources/JsonRecord.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

BubbleFitConditionRemote BubbleFitConditionRemote::FromJson(std::string_view text, std::string_view sourceName) {
    return ReadRecordOrDefaults(text, sourceName, "Bubble fit condition", BubbleFitConditionRemote{},
                                [](JsonReader& in, BubbleFitConditionRemote& out) {
                                    in.Optional("id", out.id, out.id);
                                    in.Optional("enable", out.enable, out.enable);
                                    // The range test runs only when Optional returns true. Zero
                                    // passes, because RunsAfterShot tests for a positive count
                                    // before it takes the modulo; -1 is refused.
                                    if (in.Optional("afterShootingBubbleCount", out.afterShootingBubbleCount,
                                                    out.afterShootingBubbleCount) &&
                                        out.afterShootingBubbleCount < 0)
                                        in.AddError("afterShootingBubbleCount",
                                                    "must be 0 (never) or more, got " +
                                                        std::to_string(out.afterShootingBubbleCount));
                                });
}

RewardingBoosterConditionsRemote RewardingBoosterConditionsRemote::FromJson(std::string_view text,
                                                                           std::string_view sourceName) {
    return ReadRecordOrDefaults(
        text, sourceName, "Rewarding booster conditions", RewardingBoosterConditionsRemote{},
        [](JsonReader& in, RewardingBoosterConditionsRemote& out) {
            in.Optional("id", out.id, out.id);
            // Pairing each key with a member pointer puts both counts under the same check, so 1
            // passes and 0 is an error.
            for (auto [name, field] : {std::pair{"consecutiveMatchingTimeToUnlockFireball",
                                                 &RewardingBoosterConditionsRemote::consecutiveMatchingTimeToUnlockFireball},
                                       std::pair{"droppingBubbleAmountToUnlockBomb",
                                                 &RewardingBoosterConditionsRemote::droppingBubbleAmountToUnlockBomb}}) {
                int& value = out.*field;
                if (in.Optional(name, value, value) && value < 1)
                    in.AddError(name, "must be 1 or more, got " + std::to_string(value));
            }
        });
}

std::unordered_map<int, int> QuantityByLevelSettings::ByLevel() const {
    std::unordered_map<int, int> byLevel;
    // Assigning through operator[] lets the later row win: 5→30 then 5→40 leaves 40, where emplace
    // would keep 30.
    for (const QuantityByLevelData& row : data) byLevel[row.level] = row.amount;
    return byLevel;
}

QuantityByLevelSettings QuantityByLevelSettings::FromJson(std::string_view text, std::string_view sourceName) {
    return ReadRecordOrDefaults(
        text, sourceName, "Bubble quantity by level", QuantityByLevelSettings{},
        [](JsonReader& in, QuantityByLevelSettings& out) {
            in.OptionalArray("data", [&out](JsonReader& item, size_t) {
                QuantityByLevelData row;
                // Both fields are read before either is judged, and a failed read skips its range
                // check, so the leftover 0 adds no second error.
                const bool levelRead = item.Required("level", row.level);
                const bool amountRead = item.Required("amount", row.amount);
                if (levelRead && row.level < 1) item.AddError("level", "must be 1 or more, got " + std::to_string(row.level));
                if (amountRead && row.amount < 1)
                    item.AddError("amount", "must be 1 or more, got " + std::to_string(row.amount));
                // A row with errors is still appended, but the reported error discards the entire
                // list, good rows included.
                out.data.push_back(row);
            });
        });
}

}  // namespace Tolva::Glimmer
