#pragma once
// The two pre-level booster slots of a popup (extra bubbles, triple swap) and what they cost:
//
//   a press on a Normal slot with stock switches it on and takes one from the stock;
//   a press on a Normal slot without stock opens the coin shop for it; a pack bought there
//   switches the slot on (one of the pack taken, the rest kept) if the popup is still open;
//   a slot switched on for free (a video, a lesson) takes nothing.
//
// When the popup ends, Finish(played): with an attempt to follow, the level-start flags say which
// slots are on; with none, what was taken from the stock in this showing goes back (a pack bought
// stays bought) and the flags are cleared. So a booster paid for and not played is given back.
#include <array>
#include <functional>
#include <optional>

#include "contracts/PopupSignals.h"
#include "ingame/BoosterInventories.h"
#include "platform/signals/SignalBus.h"
#include "popups/GUISelectBoosterItem.h"

namespace Tolva::Glimmer {

class PreLevelBoosterSlots {
public:
    using State = GUISelectBooster_Item::StateEnums;
    enum class Press { Ignored, Activated, ShopOpened };

    struct Services {
        Tolva::Platform::SignalBus& signals;
        SelectBoosterInventoryController& boosters;
    };

    // `isOpen`: the popup still takes its slots' answers (the shop comes back after a hide).
    PreLevelBoosterSlots(const Services& services, GUISelectBooster_Item& extraBubbles, GUISelectBooster_Item& tripleSwap,
                         std::function<bool()> isOpen);
    ~PreLevelBoosterSlots();
    PreLevelBoosterSlots(const PreLevelBoosterSlots&) = delete;
    PreLevelBoosterSlots& operator=(const PreLevelBoosterSlots&) = delete;

    // A new showing: both locked, or both Normal with their stocks; nothing paid yet.
    void Reset(bool locked);
    Press Pressed(SelectBoostersType type, int selectedLevel);
    void ActivateFree(SelectBoostersType type);
    bool Activated(SelectBoostersType type) const { return Item(type).pCurrentState() == State::Activated; }
    bool pShopPending() const { return _shopHidden.has_value(); }
    void Finish(bool played);

    // Runs after a slot is switched on from the stock (a press or a pack bought).
    std::function<void(SelectBoostersType)> onPaidFromStock;

private:
    struct Slot {
        GUISelectBooster_Item* item = nullptr;
        bool paidFromStock = false;
    };
    GUISelectBooster_Item& Item(SelectBoostersType type) const { return *_slots[static_cast<size_t>(type)].item; }
    Slot& SlotOf(SelectBoostersType type) { return _slots[static_cast<size_t>(type)]; }
    int StockOf(SelectBoostersType type) const;
    void ChangeStock(SelectBoostersType type, int delta);
    void PayFromStock(SelectBoostersType type);
    void OnShopHiding(const GUISelectBoostersShopPopup_Hiding& hidden);
    void DropShop();

    Services _s;
    std::array<Slot, 2> _slots{};
    std::function<bool()> _isOpen;
    std::optional<Tolva::Platform::Subscription> _shopHidden;
};

}  // namespace Tolva::Glimmer
