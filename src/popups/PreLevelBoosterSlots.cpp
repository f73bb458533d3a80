/*
 * Decides what a press on a booster slot does and keeps the stock in step with it. A press either
 * pays at once or opens the shop and waits for its hiding signal; both ways end in PayFromStock,
 * which marks the slot so that Finish can settle it. Reset begins a showing and Finish ends it,
 * and the subscription to the shop lives at most between the two.
 */
#include "popups/PreLevelBoosterSlots.h"

#include <utility>

#include "contracts/GlobalData.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr SelectBoostersType BOTH[] = {SelectBoostersType::ExtraBubbles, SelectBoostersType::TripleSwap};

}  // namespace

PreLevelBoosterSlots::PreLevelBoosterSlots(const Services& services, GUISelectBooster_Item& extraBubbles,
                                           GUISelectBooster_Item& tripleSwap, std::function<bool()> isOpen)
    : _s(services), _isOpen(std::move(isOpen)) {
    // Item and SlotOf index this array by the enum's numeric value, so ExtraBubbles must be 0 and
    // TripleSwap 1.
    _slots[0].item = &extraBubbles;
    _slots[1].item = &tripleSwap;
}

PreLevelBoosterSlots::~PreLevelBoosterSlots() { DropShop(); }

// The held subscription doubles as the "shop pending" mark, so it is emptied as well as
// unsubscribed; with none held this does nothing.
void PreLevelBoosterSlots::DropShop() {
    if (_shopHidden) _s.signals.Unsubscribe(*_shopHidden);
    _shopHidden.reset();
}

int PreLevelBoosterSlots::StockOf(SelectBoostersType type) const {
    return type == SelectBoostersType::ExtraBubbles ? _s.boosters.GetBoosterExtraBubblesQuantity()
                                                    : _s.boosters.GetBoosterTripleSwapQuantity();
}

void PreLevelBoosterSlots::ChangeStock(SelectBoostersType type, int delta) {
    if (type == SelectBoostersType::ExtraBubbles) _s.boosters.ChangeBoosterExtraBubblesQuantity(delta);
    else _s.boosters.ChangeBoosterTripleSwapQuantity(delta);
}

// Clears the paid marks without giving stock back, so a showing that took boosters has to go
// through Finish before the next Reset.
void PreLevelBoosterSlots::Reset(bool locked) {
    DropShop();
    for (SelectBoostersType type : BOTH) {
        SlotOf(type).paidFromStock = false;
        if (locked) Item(type).UpdateState(State::Lock, 0);
        else Item(type).UpdateState(State::Normal, StockOf(type));
    }
}

// Does not check the stock itself: Pressed has seen at least one, and OnShopHiding counts on the
// pack just bought.
void PreLevelBoosterSlots::PayFromStock(SelectBoostersType type) {
    Item(type).UpdateState(State::Activated, 0);
    ChangeStock(type, -1);
    SlotOf(type).paidFromStock = true;
    if (onPaidFromStock) onPaidFromStock(type);
}

PreLevelBoosterSlots::Press PreLevelBoosterSlots::Pressed(SelectBoostersType type, int selectedLevel) {
    // Locked and already activated slots stop here, so a second press cannot charge twice.
    if (Item(type).pCurrentState() != State::Normal) return Press::Ignored;
    if (StockOf(type) > 0) {
        PayFromStock(type);
        return Press::Activated;
    }
    if (_shopHidden) return Press::Ignored;  // the shop is already on its way
    // Subscribed before the shop is asked for, so that even an answer given at once is heard.
    _shopHidden = _s.signals.Subscribe<GUISelectBoostersShopPopup_Hiding>(
        [this](const GUISelectBoostersShopPopup_Hiding& hidden) { OnShopHiding(hidden); });
    _s.signals.Fire(GUISelectBoostersShopPopup_Showing{.selectedLevel = selectedLevel, .boosterType = type});
    return Press::ShopOpened;
}

void PreLevelBoosterSlots::OnShopHiding(const GUISelectBoostersShopPopup_Hiding& hidden) {
    DropShop();
    // An empty _isOpen counts as open.
    if (!hidden.shouldActivateBooster || (_isOpen && !_isOpen())) return;
    // The slot may have been switched on for free while the shop was up; the pack then stays whole
    // in the stock.
    if (Item(hidden.boosterType).pCurrentState() != State::Normal) return;
    // The pack just bought is already in the stock.
    PayFromStock(hidden.boosterType);
}

void PreLevelBoosterSlots::ActivateFree(SelectBoostersType type) { Item(type).UpdateState(State::Activated, 0); }

void PreLevelBoosterSlots::Finish(bool played) {
    DropShop();
    if (played) {
        GlobalData::ActivatedBoosterExtraBubbles = Activated(SelectBoostersType::ExtraBubbles);
        GlobalData::ActivatedBoosterTripleSwap = Activated(SelectBoostersType::TripleSwap);
        // The boosters are spent now; a mark left set would let a later Finish(false) refund them.
        for (SelectBoostersType type : BOTH) SlotOf(type).paidFromStock = false;
        return;
    }
    GlobalData::ActivatedBoosterExtraBubbles = false;
    GlobalData::ActivatedBoosterTripleSwap = false;
    for (SelectBoostersType type : BOTH) {
        // With a stock of 3, a press leaves 2 and this brings back 3; a slot activated for free
        // has no mark and adds nothing.
        if (SlotOf(type).paidFromStock) ChangeStock(type, +1);
        SlotOf(type).paidFromStock = false;
    }
}

}  // namespace Tolva::Glimmer
