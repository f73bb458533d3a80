/*
 * Reads and writes booster counts in the preferences store, which is the only place they live; no
 * count is cached here. In-game boosters go through one table that maps a type to its keys, while
 * the two pre-level boosters have fixed keys of their own. Every change reads the count, adds with
 * clamping and writes it back. Only in-game changes are announced on the signal bus, and only the
 * remote record is held in memory until it is applied again.
 */
#include "ingame/BoosterInventories.h"

#include <algorithm>
#include <limits>
#include <string>

#include "contracts/BoosterSignals.h"
#include "contracts/Constants.h"
#include "platform/prefs/Preferences.h"
#include "platform/resources/JsonRecord.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

struct BoosterKeys {
    BubbleType type;
    std::string_view quantity;
    std::string_view totalUsed;
    std::string_view event;
};

// A type is supported exactly when it has a row here, and the total runs over the same rows.
// Renaming a quantity key would make existing stocks read as 0.
constexpr BoosterKeys KEYS[] = {
    {BubbleType::Bomb, "prefs_booster_bomb_quantity", "prefs_total_used_booster_bomb", "booster_bomb"},
    {BubbleType::Lightning, "prefs_booster_lightning_quantity", "prefs_total_used_booster_lightning",
     "booster_lightning"},
    {BubbleType::Rainbow, "prefs_booster_rainbow_quantity", "prefs_total_used_booster_rainbow", "booster_rainbow"},
    {BubbleType::Fireball, "prefs_booster_fireball_quantity", "prefs_total_used_booster_fireball",
     "booster_fireball"},
};

// Gives nullptr for a type without a row, which each caller has to handle.
const BoosterKeys* KeysOf(BubbleType type) {
    for (const BoosterKeys& keys : KEYS)
        if (keys.type == type) return &keys;
    return nullptr;
}

// Adds without wrapping and never below 0.
int AddedStock(int stock, int change) {
    // Summed in 64 bits, then clamped: 2 with a change of -5 gives 0, and the largest int plus 1
    // stays the largest int.
    const long long sum = static_cast<long long>(stock) + change;
    return static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
}

}  // namespace

std::string ToText(BoosterButtonState state) {
    switch (state) {
        case BoosterButtonState::Previous: return "Previous";
        case BoosterButtonState::Normal: return "Normal";
        case BoosterButtonState::Lock: return "Lock";
        case BoosterButtonState::WaitingForRewards: return "WaitingForRewards";
        case BoosterButtonState::Rewarded: return "Rewarded";
    }
    // Reached only by a value outside the enumerators, which is shown as its number.
    return std::to_string(static_cast<int>(state));
}

// ---- in-game boosters ---------------------------------------------------------------------------

BoosterInventoryController::BoosterInventoryController(IPreferences& prefs, SignalBus& signalBus)
    : _prefs(prefs), _signalBus(signalBus) {}

std::string_view BoosterInventoryController::QuantityKey(BubbleType type) {
    const BoosterKeys* keys = KeysOf(type);
    return keys ? keys->quantity : std::string_view();
}

std::string_view BoosterInventoryController::TotalUsedKey(BubbleType type) {
    const BoosterKeys* keys = KeysOf(type);
    return keys ? keys->totalUsed : std::string_view();
}

std::string_view BoosterInventoryController::UsedEventName(BubbleType type) {
    const BoosterKeys* keys = KeysOf(type);
    return keys ? keys->event : std::string_view();
}

int BoosterInventoryController::GetBoosterQuantity(BubbleType type) const {
    const BoosterKeys* keys = KeysOf(type);
    // A stock written negative by an older build or by hand still reads as none.
    return keys ? std::max(0, _prefs.GetInt(keys->quantity, 0)) : 0;
}

int BoosterInventoryController::GetTotalBoosterQuantity() const {
    int total = 0;
    // Each stock is already at least 0, so a negative stored value cannot lower the total, and the
    // sum stops at the int maximum.
    for (const BoosterKeys& keys : KEYS) total = AddedStock(total, GetBoosterQuantity(keys.type));
    return total;
}

void BoosterInventoryController::ChangeBoosterQuantity(BubbleType type, int changedAmount) {
    const BoosterKeys* keys = KeysOf(type);
    int stock = 0;
    if (keys) {
        // Starts from the clamped reading: a stored -4 changed by 2 becomes 2, not -2.
        stock = AddedStock(GetBoosterQuantity(type), changedAmount);
        _prefs.SetInt(keys->quantity, stock);
    }
    // Fired after the write, so a listener that asks for the quantity gets the new one.
    _signalBus.Fire(BoosterSignal_QuantityChange{type, stock, false});
}

// Counts the use only; the stock is lowered separately through ChangeBoosterQuantity.
void BoosterInventoryController::LogUsedBooster(BubbleType type) {
    const BoosterKeys* keys = KeysOf(type);
    if (!keys) return;
    // Raised before the event is logged, so the first use reports a total of 1.
    const int used = AddedStock(_prefs.GetInt(keys->totalUsed, 0), 1);
    _prefs.SetInt(keys->totalUsed, used);
    const int level = _prefs.GetInt(Constants::PREFS_LAST_LEVEL_ID, 1);
    AnalyticsHelper::LogEvent(keys->event, {{"total_used", std::to_string(used)}, {"level_name", std::to_string(level)}});
}

// ---- pre-level boosters ---------------------------------------------------------------------------

SelectBoosterInventoryController::SelectBoosterInventoryController(IPreferences& prefs) : _prefs(prefs) {
    // Loads the record at once, so CanUseRewardedVideo answers from stored data before any later
    // refresh.
    ApplyRemoteData();
}

int SelectBoosterInventoryController::GetBoosterExtraBubblesQuantity() const {
    // The default of 1 is what gives a new player the first booster. Using it stores 0, and from
    // then on the stored 0 is found instead of the default.
    return std::max(0, _prefs.GetInt(PREFS_EXTRA_BUBBLES_QUANTITY, 1));
}

int SelectBoosterInventoryController::GetBoosterTripleSwapQuantity() const {
    return std::max(0, _prefs.GetInt(PREFS_TRIPLE_SWAP_QUANTITY, 1));
}

void SelectBoosterInventoryController::ChangeBoosterExtraBubblesQuantity(int changedAmount) {
    // Going through the getter counts that first booster: a new player given 2 ends with 3.
    _prefs.SetInt(PREFS_EXTRA_BUBBLES_QUANTITY, AddedStock(GetBoosterExtraBubblesQuantity(), changedAmount));
}

void SelectBoosterInventoryController::ChangeBoosterTripleSwapQuantity(int changedAmount) {
    _prefs.SetInt(PREFS_TRIPLE_SWAP_QUANTITY, AddedStock(GetBoosterTripleSwapQuantity(), changedAmount));
}

void SelectBoosterInventoryController::ApplyRemoteData() {
    // Replaces the whole record starting from fresh defaults, so a field dropped from the remote
    // text returns to true instead of keeping its earlier value.
    _remoteData = ReadRecordOrDefaults(_prefs.GetString(PREFS_REMOTE_DATA, ""), PREFS_REMOTE_DATA,
                                       "Select booster remote data", RemoteData{},
                                       [](JsonReader& in, RemoteData& out) {
                                           in.Optional("enabledRewardedVideo", out.enabledRewardedVideo,
                                                       out.enabledRewardedVideo);
                                       });
}

}  // namespace Tolva::Glimmer
