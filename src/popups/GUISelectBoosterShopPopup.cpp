/*
 * Sells packs of the booster named by the showing signal. The rows are built once and refilled on
 * every show, so one popup serves both booster types; a press carries only its row index, which is
 * looked up again in the amounts and in the costs of the current type. Buying and closing both end
 * in Hide, and the signal fired from there tells the listener whether a pack was bought.
 */
#include "popups/GUISelectBoosterShopPopup.h"

#include <string>

#include "platform/log/Format.h"
#include "platform/scene/UiBuilding.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Vec2 MIDDLE{0.5f, 0.5f};
constexpr Vec2 BODY{900, 1160};
constexpr int ROWS = 3;
constexpr Vec2 ROW{760, 190};
constexpr float FIRST_ROW_Y = 130;
// Rows are centred at y 130, -90 and -310; with a height of 190, a pitch of 220 leaves a gap of
// 30.
constexpr float ROW_PITCH = 220;

GUIBasePopup::Look ShopLook() {
    GUIBasePopup::Look look;
    look.name = "GUISelectBoosterShopPopup";
    look.sortingOrder = GUISelectBoosterShopPopup::SORTING_ORDER;
    look.bodySize = BODY;
    return look;
}

}  // namespace

void GUISelectBoosterShopItem::UpdateInfo(const std::string& icon, int amount, int cost) {
    _iconImage.SetSprite(icon);
    _amountText.SetText(Format("x{0}", amount));
    _costText.SetText(std::to_string(cost));
}

GUISelectBoosterShopPopup::GUISelectBoosterShopPopup(Scene& scene, const PopupServices& base, const Services& services)
    : GUIBasePopup(scene, ShopLook(), base), _s(services) {
    Transform& body = pBody().transform();
    _headerText = pHeaderTitle();
    _iconImage = &AddImage(body, "_iconImage", _extraBubblesSprite, {0, BODY.y / 2 - 200}, {200, 200});
    for (int i = 0; i < ROWS; ++i) {
        const float y = FIRST_ROW_Y - ROW_PITCH * static_cast<float>(i);
        // The index is captured by value, since the listener runs long after the loop variable is
        // gone.
        Button& row = AddButton(body, Format("Offer {0}", i + 1), "", {0, y}, ROW, [this, i] { OnPressedBuy(i); },
                                "popup_mini");
        Transform& t = row.gameObject().transform();
        Image& icon = AddImage(t, "Icon", _extraBubblesSprite, {-280, 0}, {150, 150});
        Text& amount = AddText(t, "Amount", "", {-110, 0}, {200, 100}, 64, Color::White(), true);
        // The price on a green plate: the row reads as a button.
        AddImage(t, "Price Plate", "button", {200, 0}, {300, 130});
        AddImage(t, "Coin", "coin", {100, 0}, {80, 80});
        Text& cost = AddText(t, "Cost", "", {230, 0}, {200, 100}, 58, Color::White(), true);
        _items.push_back(std::make_unique<GUISelectBoosterShopItem>(icon, amount, cost, row));
    }
    // The balance the prices are paid from.
    AddImage(body, "Balance Coin", "coin", {-120, -BODY.y / 2 + 90}, {80, 80});
    Text& balance = AddText(body, "Balance", "", {30, -BODY.y / 2 + 90}, {300, 80}, 54, Color::White(), true);
    _balance = std::make_unique<CoinCounter>(balance, _s.coins, _s.signals);
    _closeButton = &AddCloseButton([this] { Close(); });
    // The handler holds this, so the destructor has to end the subscription before the popup goes.
    _shown = _s.signals.Subscribe<GUISelectBoostersShopPopup_Showing>(
        [this](const GUISelectBoostersShopPopup_Showing& shown) { Show(shown); });
}

GUISelectBoosterShopPopup::~GUISelectBoosterShopPopup() { _s.signals.Unsubscribe(_shown); }

const std::vector<int>& GUISelectBoosterShopPopup::Costs() const {
    // Any type other than TripleSwap gets the extra bubbles prices.
    return _currentBoosterType == SelectBoostersType::TripleSwap ? _boosterTripleSwapCosts : _boosterExtraBubblesCosts;
}

void GUISelectBoosterShopPopup::Show(const GUISelectBoostersShopPopup_Showing& shown) {
    _currentBoosterType = shown.boosterType;
    ApplyTheme(shown.selectedLevel, POPUP | HEADER);
    const bool swap = _currentBoosterType == SelectBoostersType::TripleSwap;
    const std::string& sprite = swap ? _tripleSwapSprite : _extraBubblesSprite;
    _headerText->SetText(swap ? "Triple Swap" : "Extra Bubbles");
    _iconImage->SetSprite(sprite);
    const std::vector<int>& costs = Costs();
    for (size_t i = 0; i < _items.size(); ++i) {
        // A row needs both an amount and a cost. With only two costs for the type the third row is
        // hidden, and entries beyond the third have no row to show them.
        const bool offered = i < _boosterAmounts.size() && i < costs.size();
        _items[i]->pButton().gameObject().SetActive(offered);
        if (offered) _items[i]->UpdateInfo(sprite, _boosterAmounts[i], costs[i]);
    }
    _balance->Refresh();
    _didBoughtBooster = false;
    ShowStandard(DIM_ALPHA);
}

void GUISelectBoosterShopPopup::OnPressedBuy(int index) {
    _base.sound.PlayClick();
    if (!pIsOpen()) return;
    const std::vector<int>& costs = Costs();
    // The lists are public and may differ in length, so the index is checked against both, as well
    // as the rows, before either is read.
    if (index < 0 || index >= pItemCount() || static_cast<size_t>(index) >= _boosterAmounts.size() ||
        static_cast<size_t>(index) >= costs.size())
        return;
    const int price = costs[static_cast<size_t>(index)];
    // A balance equal to the price is enough, so 150 coins buy the three triple swaps and 149 do
    // not.
    if (_s.coins.GetTotalCoins() < price) return;
    const int amount = _boosterAmounts[static_cast<size_t>(index)];
    if (_currentBoosterType == SelectBoostersType::TripleSwap) _s.boosters.ChangeBoosterTripleSwapQuantity(amount);
    else _s.boosters.ChangeBoosterExtraBubblesQuantity(amount);
    _s.coins.PayCoins(price);
    // Set before Hide, whose callback copies the flag into the signal.
    _didBoughtBooster = true;
    Hide();
}

void GUISelectBoosterShopPopup::Close() {
    _didBoughtBooster = false;
    Hide();
}

void GUISelectBoosterShopPopup::Hide() {
    // The type and the flag are read when the callback runs, not when Hide is called, so both must
    // keep their values until then.
    HideStandard([this] {
        _s.signals.Fire(GUISelectBoostersShopPopup_Hiding{.boosterType = _currentBoosterType,
                                                          .shouldActivateBooster = _didBoughtBooster});
    });
}

}  // namespace Tolva::Glimmer
