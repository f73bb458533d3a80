#pragma once
// Booster offers during a level.
//
// GUIBuyBoosterPopup opens on GUIBuyBoosterPopup_Showing (a booster button pressed with no stock):
// the booster's picture, name and description from the settings (a type missing there opens
// nothing) and its price, 400 coins for the fireball, 300 for the bomb, the lightning and the
// rainbow.
//   Buy: the click; with the balance below the price nothing is bought; else the price is paid
//        and 3 of the booster are added to the stock in one committed write (after a crash both
//        or neither are in the store), the popup hides and the booster is loaded.
//   Watch: the click; no rewarded video loaded publishes GUINotAvailableVideoPopupSignal_Showing
//        (the popup stays); else the video plays and, watched to its end, grants one free use
//        loaded at once (nothing paid, nothing added to the stock), counts it in
//        "prefs_total_shown_rewarded_booster_<type>" and logs "ads_video_<type>" {"total_show",
//        "level_name"}, and hides.
//   Close: the close sound; nothing bought; hides.
// Hiding publishes GUIBuyBoosterPopup_Hiding at once, then the standard fade-out.
//
// GUIFreeRandomBoosterPopup opens on GUIFreeRandomBoosterPopup_Showing (the level start state,
// retrying above level 12 the level that stopped progress): its glow on, its "no thanks" button
// hidden for the first 2 s. Watch: the click; without internet GUINoInternetPopup_Showing (the
// popup stays); else the rewarded video, and the popup hides rewarded when it was watched to its
// end (it stays otherwise). No thanks: hides not rewarded. Once hidden,
// GUIFreeRandomBoosterPopup_Hiding {hasRewarded}: the level start state then grants one random
// booster through the rewards banner. No analytics event for this video.
#include <string>
#include <vector>

#include "cannon/CannonInventoryHandler.h"
#include "contracts/IBoosterInventoryController.h"
#include "contracts/PopupSignals.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Cancellation.h"
#include "platform/tasks/Task.h"
#include "popups/GUIBasePopup.h"
#include "popups/NoRewardPopups.h"
#include "rewards/CoinController.h"
#include "services/ads/IAdManager.h"

namespace Tolva::Glimmer {

class GUIBuyBoosterPopup final : public GUIBasePopup, public IPopupShownBy<GUIBuyBoosterPopup_Showing> {
public:
    static constexpr int SORTING_ORDER = 330;
    static constexpr float DIM_ALPHA = 0.4f;
    static constexpr int AMOUNT_BOUGHT = 3;

    struct BoosterData {
        BubbleType boosterType = BubbleType::Bomb;
        std::string icon;
        std::string name;
        std::string description;
    };
    struct Settings {
        std::vector<BoosterData> boosters;
        static Settings Defaults();
    };
    struct Services {
        Tolva::Platform::SignalBus& signals;
        CannonInventoryHandler& inventory;
        IBoosterInventoryController& stocks;
        CoinController& coins;
        IAdManager& ads;
        Tolva::Platform::IPreferences& prefs;
    };

    // 400 for the fireball, 300 for the other in-game boosters.
    static int PriceOf(BubbleType type);
    // "prefs_total_shown_rewarded_booster_<type>" and "ads_video_<type>".
    static std::string CounterKeyOf(BubbleType type);
    static std::string EventOf(BubbleType type);

    GUIBuyBoosterPopup(Tolva::Platform::Scene& scene, const PopupServices& popup, Services services, const Settings& settings);
    ~GUIBuyBoosterPopup() override;

    void Buy();
    void Watch();
    void Close();

    const BoosterData* pCurrentBooster() const { return _currentBooster; }
    int pBoosterCost() const { return _boosterCost; }
    const Tolva::Platform::Text& pCostText() const { return *_costText; }

private:
    void Show(BubbleType type);
    void Hide();
    void HandleWatchingRewardedVideo(bool succeed);

    Services _s;
    const Settings& _settings;
    Tolva::Platform::Text* _titleText = nullptr;
    Tolva::Platform::Text* _messageText = nullptr;
    Tolva::Platform::Text* _messageText2 = nullptr;
    Tolva::Platform::Image* _obstacleImage = nullptr;
    Tolva::Platform::Text* _costText = nullptr;
    const BoosterData* _currentBooster = nullptr;
    bool _shouldRewardBooster = false;
    int _boosterCost = 0;
    AdCallback<bool>::HandlerId _videoHandler = 0;
    Tolva::Platform::Subscription _showing;
};

class GUIFreeRandomBoosterPopup final : public GUIBasePopup, public IPopupShownBy<GUIFreeRandomBoosterPopup_Showing> {
public:
    static constexpr int SORTING_ORDER = 340;
    static constexpr float DIM_ALPHA = 0.6f;
    static constexpr double NO_THANKS_DELAY_SECONDS = 2;

    struct Services {
        Tolva::Platform::SignalBus& signals;
        IAdManager& ads;
        const Tolva::Platform::IReachability& reachability;
    };

    GUIFreeRandomBoosterPopup(Tolva::Platform::Scene& scene, const PopupServices& popup, Services services);
    ~GUIFreeRandomBoosterPopup() override;

    void WatchVideo();
    void Close();

    bool pHasRewarded() const { return _hasRewarded; }
    bool pNoThanksShown() const;
    bool pGlowOn() const;

private:
    void Show();
    void Hide();
    Tolva::Platform::Task<void> ShowNoThanksLater(Tolva::Platform::CancellationToken token);
    Tolva::Platform::Task<void> PlayVideo();

    Services _s;
    bool _hasRewarded = false;
    bool _watching = false;
    Tolva::Platform::Button* _noThanks = nullptr;
    Tolva::Platform::Image* _effectObject = nullptr;
    Tolva::Platform::CancellationTokenSource _delayShowingNoThankCTS;
    Tolva::Platform::Subscription _showing;
};

}  // namespace Tolva::Glimmer
