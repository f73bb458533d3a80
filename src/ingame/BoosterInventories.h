#pragma once
// The player's booster stocks, kept in the preferences store for good.
//
// BoosterInventoryController: the four in-game boosters (loaded into the cannon during a level),
// their stocks and how many of each have been shot. SelectBoosterInventoryController: the two
// pre-level boosters (extra bubbles, triple swap, switched on before a level starts) and whether
// the popups offering them may offer a rewarded video. A new player has one extra bubbles, one
// triple swap and no in-game booster. A stock never goes below 0: a change that would take it
// there stores 0.
#include <string_view>

#include "contracts/IBoosterInventoryController.h"
#include "platform/signals/SignalBus.h"

namespace Tolva::Platform {
class IPreferences;
}

namespace Tolva::Glimmer {

class BoosterInventoryController final : public IBoosterInventoryController {
public:
    BoosterInventoryController(Tolva::Platform::IPreferences& prefs, Tolva::Platform::SignalBus& signalBus);

    // The preferences keys of a booster's stock and used counter; empty for another type.
    static std::string_view QuantityKey(BubbleType boosterType);
    static std::string_view TotalUsedKey(BubbleType boosterType);
    // "booster_bomb", "booster_lightning", …; empty for another type.
    static std::string_view UsedEventName(BubbleType boosterType);

    int GetBoosterQuantity(BubbleType boosterType) const override;
    int GetTotalBoosterQuantity() const override;
    // Stored, then BoosterSignal_QuantityChange {type, new stock, isInfinity false}; for another
    // type nothing is stored and the signal says 0.
    void ChangeBoosterQuantity(BubbleType boosterType, int changedAmount) override;
    // The used counter + 1 and the analytics event with "total_used" and "level_name" (the
    // current level), both as text; nothing for another type.
    void LogUsedBooster(BubbleType boosterType) override;

private:
    Tolva::Platform::IPreferences& _prefs;
    Tolva::Platform::SignalBus& _signalBus;
};

class SelectBoosterInventoryController {
public:
    static constexpr std::string_view PREFS_EXTRA_BUBBLES_QUANTITY = "prefs_booster_extra_bubbles_quantity";
    static constexpr std::string_view PREFS_TRIPLE_SWAP_QUANTITY = "prefs_booster_triple_swap_quantity";
    static constexpr std::string_view PREFS_TOTAL_USED_EXTRA_BUBBLES = "prefs_total_used_extra_bubbles";
    static constexpr std::string_view PREFS_TOTAL_USED_TRIPLE_SWAP = "prefs_total_used_triple_swap";
    static constexpr std::string_view PREFS_REMOTE_DATA = "prefs_select_booster_remote_data";

    // Remotely set: may the level start popups offer a rewarded video (empty text: yes).
    struct RemoteData {
        bool enabledRewardedVideo = true;
    };

    explicit SelectBoosterInventoryController(Tolva::Platform::IPreferences& prefs);

    int GetBoosterExtraBubblesQuantity() const;
    int GetBoosterTripleSwapQuantity() const;
    void ChangeBoosterExtraBubblesQuantity(int changedAmount);
    void ChangeBoosterTripleSwapQuantity(int changedAmount);
    // Reads the remote record again (the remote configuration has been applied); unreadable text
    // gives the defaults with an error line.
    void ApplyRemoteData();
    bool CanUseRewardedVideo() const { return _remoteData.enabledRewardedVideo; }

private:
    Tolva::Platform::IPreferences& _prefs;
    RemoteData _remoteData;
};

}  // namespace Tolva::Glimmer
