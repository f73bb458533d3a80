#pragma once
// The coin shop of one pre-level booster, opened by GUISelectBoostersShopPopup_Showing (a booster
// with no stock pressed on the level start or lose popup): three packs, each a row with the
// booster's icon, its amount ("x3") and its price in coins, bought by a tap on the row. Buying
// adds the pack to the stock, pays the coins and hides; too few coins buys nothing and the popup
// stays. It ends with GUISelectBoostersShopPopup_Hiding {type, bought} after its hide.
#include <array>
#include <memory>
#include <vector>

#include "contracts/PopupSignals.h"
#include "ingame/BoosterInventories.h"
#include "platform/signals/SignalBus.h"
#include "popups/GUIBasePopup.h"
#include "popups/NoRewardPopups.h"
#include "rewards/CoinController.h"
#include "rewards/CoinCounter.h"

namespace Tolva::Glimmer {

// One offer row.
class GUISelectBoosterShopItem {
public:
    GUISelectBoosterShopItem(Tolva::Platform::Image& icon, Tolva::Platform::Text& amount, Tolva::Platform::Text& cost,
                             Tolva::Platform::Button& button)
        : _iconImage(icon), _amountText(amount), _costText(cost), _button(button) {}
    // The icon, "x{amount}" and the plain decimal cost.
    void UpdateInfo(const std::string& icon, int amount, int cost);
    Tolva::Platform::Text& pAmountText() const { return _amountText; }
    Tolva::Platform::Text& pCostText() const { return _costText; }
    Tolva::Platform::Image& pIconImage() const { return _iconImage; }
    Tolva::Platform::Button& pButton() const { return _button; }

private:
    Tolva::Platform::Image& _iconImage;
    Tolva::Platform::Text& _amountText;
    Tolva::Platform::Text& _costText;
    Tolva::Platform::Button& _button;
};

class GUISelectBoosterShopPopup final : public IPopupShownBy<GUISelectBoostersShopPopup_Showing>, public GUIBasePopup {
public:
    static constexpr int SORTING_ORDER = 320;
    static constexpr float DIM_ALPHA = 0.85f;

    struct Services {
        Tolva::Platform::SignalBus& signals;
        CoinController& coins;
        SelectBoosterInventoryController& boosters;
    };

    GUISelectBoosterShopPopup(Tolva::Platform::Scene& scene, const PopupServices& base, const Services& services);
    ~GUISelectBoosterShopPopup() override;

    void OnPressedBuy(int index);
    void Close();

    // The offers, set by the popup itself (a scene may set others before the first show).
    std::vector<int> _boosterAmounts{1, 3, 9};
    std::vector<int> _boosterExtraBubblesCosts{120, 300, 820};
    std::vector<int> _boosterTripleSwapCosts{80, 150, 400};
    std::string _extraBubblesSprite = "prebooster_extra_bubbles";
    std::string _tripleSwapSprite = "prebooster_triple_swap";

    SelectBoostersType pCurrentBoosterType() const { return _currentBoosterType; }
    bool pDidBoughtBooster() const { return _didBoughtBooster; }
    const GUISelectBoosterShopItem& pItem(int i) const { return *_items[static_cast<size_t>(i)]; }
    int pItemCount() const { return static_cast<int>(_items.size()); }
    Tolva::Platform::Text& pHeaderText() const { return *_headerText; }
    Tolva::Platform::Image& pIconImage() const { return *_iconImage; }
    Tolva::Platform::Button& pCloseButton() const { return *_closeButton; }

private:
    void Show(const GUISelectBoostersShopPopup_Showing& shown);
    void Hide();
    const std::vector<int>& Costs() const;

    Services _s;
    Tolva::Platform::Text* _headerText = nullptr;
    Tolva::Platform::Image* _iconImage = nullptr;
    Tolva::Platform::Button* _closeButton = nullptr;
    std::vector<std::unique_ptr<GUISelectBoosterShopItem>> _items;
    std::unique_ptr<CoinCounter> _balance;
    SelectBoostersType _currentBoosterType = SelectBoostersType::ExtraBubbles;
    bool _didBoughtBooster = false;
    Tolva::Platform::Subscription _shown;
};

}  // namespace Tolva::Glimmer
