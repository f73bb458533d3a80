#pragma once
// The piggy bank's scene objects: the coin drop after a win (GUIPiggyBankCollectCoin), the
// popup that breaks the bank, the description popup and the map icon.
#include <functional>
#include <vector>

#include "contracts/RewardSignals.h"
#include "contracts/WatchedPopupSignals.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"
#include "platform/tweens/TweenAwait.h"
#include "platform/tweens/TweenManager.h"
#include "popups/GUIBasePopup.h"
#include "popups/NoRewardPopups.h"
#include "popups/StarChestPopups.h"
#include "rewards/PiggyBankController.h"
#include "services/ads/IAdManager.h"

namespace Tolva::Glimmer {

// The map's icon: shown once the first break is done; the time left while full, else
// "{0}/{1}" (collected, capacity). Pressed, it opens the piggy bank popup.
class GUIPiggyBankIcon final : public FeatureIcon {
public:
    GUIPiggyBankIcon(Tolva::Platform::Scene& scene, Tolva::Platform::RectTransform& parent, Tolva::Platform::Vec2 position,
                     Tolva::Platform::SignalBus& signals, ISoundController& sound, PiggyBankController& bank);
    ~GUIPiggyBankIcon();
    GUIPiggyBankIcon(const GUIPiggyBankIcon&) = delete;
    GUIPiggyBankIcon& operator=(const GUIPiggyBankIcon&) = delete;
    void Refresh();
    bool pIsShown() const;

private:
    Tolva::Platform::SignalBus& _signals;
    ISoundController& _sound;
    PiggyBankController& _bank;
    std::vector<Tolva::Platform::Subscription> _subscriptions;
};

// What the piggy bank is, and a close button.
class GUIPiggyBankDescriptionPopup final : public GUIBasePopup,
                                           public IPopupShownBy<GUIPiggyBankDescriptionPopup_Showing> {
public:
    static constexpr float DIM_ALPHA = 0.8f;
    GUIPiggyBankDescriptionPopup(Tolva::Platform::Scene& scene, const PopupServices& services,
                                 Tolva::Platform::SignalBus& signals);
    ~GUIPiggyBankDescriptionPopup() override;
    void Close();

private:
    Tolva::Platform::SignalBus& _signals;
    Tolva::Platform::Subscription _showing;
};

// The bank: what it holds and, when full, how to break it: "Break Free" with a pointing hand
// the first time, then "{0} videos to unlock" with a watch button, and "Break" once enough
// videos were watched; the time left follows the countdown.
class GUIPiggyBankPopup final : public GUIBasePopup, public IPopupShownBy<GUIPiggyBankPopup_Showing> {
public:
    static constexpr float DIM_ALPHA = 0.8f;
    struct Services {
        Tolva::Platform::SignalBus& signals;
        PiggyBankController& bank;
        IAdManager& ads;
        const Tolva::Platform::IReachability* reachability;  // null: always online
        Tolva::Platform::IPreferences& prefs;
    };
    GUIPiggyBankPopup(Tolva::Platform::Scene& scene, const PopupServices& popup, const Services& services);
    ~GUIPiggyBankPopup() override;

    void Show();
    void Refresh();
    void Break();
    void Watch();
    void Hide();

    Tolva::Platform::Button& pBreakButton() const { return *_break; }
    Tolva::Platform::Button& pWatchButton() const { return *_watch; }
    Tolva::Platform::Button& pContinueButton() const { return *_continue; }
    Tolva::Platform::Text& pBreakLabel() const { return *_breakLabel; }
    const TwoLineText& pMessage() const { return _message; }
    Tolva::Platform::Text& pCountdown() const { return *_countdown; }
    Tolva::Platform::Text& pVideosToUnlock() const { return *_videosToUnlock; }
    Tolva::Platform::Text& pProgressText() const { return *_progressText; }
    // The guiding hand is shown (scale above 0) over the break button.
    bool pHandShown() const;

private:
    Tolva::Platform::Task<void> ShowTask();
    Tolva::Platform::Task<void> WatchVideo();

    Services _s;
    TwoLineText _message;
    Tolva::Platform::Text* _capacity = nullptr;
    Tolva::Platform::Text* _progressText = nullptr;
    Tolva::Platform::Image* _progressFill = nullptr;
    Tolva::Platform::GameObject* _countdownGroup = nullptr;
    Tolva::Platform::Text* _countdown = nullptr;
    Tolva::Platform::GameObject* _videoGroup = nullptr;
    Tolva::Platform::Text* _videoCount = nullptr;
    Tolva::Platform::Text* _videosToUnlock = nullptr;
    Tolva::Platform::Button* _continue = nullptr;
    Tolva::Platform::Button* _break = nullptr;
    Tolva::Platform::Text* _breakLabel = nullptr;
    Tolva::Platform::Button* _watch = nullptr;
    Tolva::Platform::Image* _tutorialShade = nullptr;
    Tolva::Platform::Transform* _hand = nullptr;
    Tolva::Platform::Tween _handLoop;
    bool _watching = false;
    Tolva::Platform::Subscription _showing, _remaining;
};

// The coin drop after a win: the pig appears with the bank's progress, one coin a star falls
// into it (a coin that finds the bank full bounces off it), and the pig goes. The coins are
// stored as the drop begins, in one write; what shows then counts up to them.
class GUIPiggyBankCollectCoin final : public IPopupShownBy<GUIPiggyBankCollectCoin_Showing> {
public:
    static constexpr int SORTING_ORDER = 440;
    static constexpr float SHADOW_ALPHA = 1.0f;
    static constexpr float SHADOW_IN_SECONDS = 0.3f;
    static constexpr float COIN_INTERVAL_SECONDS = 0.3f;
    static constexpr float COIN_FALL_SECONDS = 0.6f;
    static constexpr float END_WAIT_SECONDS = 1.2f;
    static constexpr float SHADOW_OUT_SECONDS = 0.5f;

    struct Services {
        Tolva::Platform::SignalBus& signals;
        Tolva::Platform::TweenManager& tweens;
        ISoundController& sound;
        Tolva::Platform::IPreferences& prefs;
        PiggyBankController& bank;
    };
    GUIPiggyBankCollectCoin(Tolva::Platform::Scene& scene, const Services& services);
    ~GUIPiggyBankCollectCoin() override;
    GUIPiggyBankCollectCoin(const GUIPiggyBankCollectCoin&) = delete;
    GUIPiggyBankCollectCoin& operator=(const GUIPiggyBankCollectCoin&) = delete;

    bool pIsShown() const;
    Tolva::Platform::Text& pMessage() const { return *_message; }
    Tolva::Platform::Text& pProgressText() const { return *_progressText; }
    Tolva::Platform::Text& pRewardText() const { return *_rewardText; }
    // Coins that found room, and coins that bounced off, in the last drop.
    int pSucceeded() const { return _succeeded; }
    int pFailed() const { return _failed; }

private:
    Tolva::Platform::Task<void> Run(int stars);
    Tolva::Platform::Task<void> DropCoin(int index, bool succeeds);
    void ShowProgress(int collected, int capacity);
    Tolva::Platform::Image& Coin(size_t index);

    Tolva::Platform::Scene& _scene;
    Services _s;
    Tolva::Platform::Lifetime _objects;
    Tolva::Platform::Canvas* _canvas = nullptr;
    Tolva::Platform::Image* _shadow = nullptr;
    Tolva::Platform::RectTransform* _pig = nullptr;
    Tolva::Platform::RectTransform* _info = nullptr;
    Tolva::Platform::Text* _message = nullptr;
    Tolva::Platform::Text* _progressText = nullptr;
    Tolva::Platform::Image* _progressFill = nullptr;
    Tolva::Platform::Text* _rewardText = nullptr;
    std::vector<Tolva::Platform::Image*> _coins;
    std::vector<Tolva::Platform::Tween> _running;
    int _shownCollected = 0;
    int _shownCapacity = 0;
    int _succeeded = 0;
    int _failed = 0;
    int _ended = 0;
    bool _busy = false;
    Tolva::Platform::Subscription _showing;
};

}  // namespace Tolva::Glimmer
