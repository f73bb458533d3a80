#pragma once
// The win popup: opened by PopupWin_Show {levelId} after a won level, it shows the level, the
// stars landing one by one and the score counting up, feeds the star chest with the stars (on the
// highest level), moves the lucky wheel on by one win (the tenth opens it with a free spin), shows
// the piggy bank, and offers the complete gift: a pointer running along a bar of multipliers that
// the player stops by watching a video, for factor x 10 coins. It ends with "Next" ("Back To Map"
// on the last level), replay or close (none on the first three levels), each after the whole
// opening sequence, and fires PopupWin_Hide {shouldPlayNextLevel} once hidden.
//
// The opening sequence (AsyncShow), each step after the one before: the popup's parts reset and
// themed; the text and the feature icons set; the scale-in; the chest icon's slide; the stars
// (AsyncAnimateStars); the chest's two first-time tutorials; the piggy bank popup (highest level,
// from level 15, its first time or just filled); the complete gift, and the wheel's step — the
// wheel first when this win fills it; then the buttons take presses.
#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "contracts/PopupSignals.h"
#include "contracts/RewardSignals.h"
#include "contracts/WatchedPopupSignals.h"
#include "ingame/ScoreController.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"
#include "platform/time/WallClock.h"
#include "popups/GUIBasePopup.h"
#include "popups/GUICompleteGiftAnimation.h"
#include "popups/GUILuckyWheelIcon.h"
#include "popups/NoRewardPopups.h"
#include "popups/StarChestPopups.h"
#include "rewards/CoinController.h"
#include "rewards/GUIStarChestStarTrail.h"
#include "rewards/PiggyBankController.h"
#include "rewards/StarChestController.h"
#include "services/ads/IAdManager.h"
#include "services/remote/RemoteController.h"

namespace Tolva::Glimmer {

class GUIPopupWin final : public IPopupShownBy<PopupWin_Show>, public GUIBasePopup {
public:
    static constexpr int SORTING_ORDER = 350;
    static constexpr std::string_view RANDOM_STREAM = "win_complete_gift";
    static constexpr int LAST_LEVEL = 2500;
    static constexpr int CLOSE_ABOVE_LEVEL = 3;
    static constexpr int PIGGY_BANK_LEVEL = 15;
    static constexpr int LUCKY_WHEEL_WINS = 10;
    static constexpr float DIM_ALPHA = 0.85f;
    static constexpr float BODY_SCALE = 0.95f;
    static constexpr float GIFT_BODY_HEIGHT = 50;
    static constexpr float STARS_LINGER_SECONDS = 0.25f;
    static constexpr float CHEST_SLIDE = 300;
    static constexpr float WHEEL_FILL_SECONDS = 1;
    static constexpr int GIFT_COINS_PER_FACTOR = 10;
    static constexpr const char* STAR_SEQUENCE_ID = "win_show_star_seq";
    static constexpr const char* LIGHT_ROTATE_ID = "win_light_rotate";
    static constexpr const char* ARROW_ID = "popup_win_tutorial_arrow_moving";
    static constexpr const char* HAND_ID = "popup_win_tutorial_hand_moving";
    static constexpr std::string_view PREFS_TOTAL_SHOWN_REWARDED_COMPLETE_GIFT = "prefs_total_shown_rewarded_complete_gift";

    struct Services {
        Tolva::Platform::SignalBus& signals;
        Tolva::Platform::IPreferences& prefs;
        const ScoreController& score;
        IAdManager& ads;
        CoinController& coins;
        const Tolva::Platform::IReachability* reachability;  // none: always reachable
        const Tolva::Platform::IWallClock& clock;
        Tolva::Platform::Random& random;
        const RemoteController* remote;          // none: the remote defaults
        StarChestController* chest;              // none: no chest in this scene
        PiggyBankController* piggyBank;          // none: no piggy bank in this scene
        GUIStarChestStarTrail::Factory* trails;  // none: the stars fly nowhere
    };

    GUIPopupWin(Tolva::Platform::Scene& scene, const PopupServices& base, const Services& services);
    ~GUIPopupWin() override;

    // The buttons.
    void ActionPressed();
    void Replay();
    void Close();
    void OnPressedLuckyWheel();
    void OpenPiggyBankPopup();
    void OpenPiggyBankDescriptionPopup();
    void WatchVideoCompleteGift();
    void Ins_TutorialScreenOnPressed() { _hasJustPressedTutorialScreen = true; }
    void SetupLuckyWheelTime();

    int pCurrentLevel() const { return _currentLevel; }
    bool pShowFinished() const { return _showFinished; }
    bool pShowingLuckyWheel() const { return _showingLuckyWheel; }
    bool pShowingPiggyBank() const { return _showingPiggyBank; }
    Tolva::Platform::Text& pTitle() const { return *_titleText; }
    Tolva::Platform::Text& pScoreText() const { return *_scoreText; }
    Tolva::Platform::Text& pActionButtonText() const { return *_actionButtonText; }
    Tolva::Platform::Button& pCloseButton() const { return *_closeButton; }
    Tolva::Platform::Button& pReplayButton() const { return *_replayButton; }
    Tolva::Platform::Button& pNextButton() const { return *_nextButton; }
    Tolva::Platform::Button& pGiftButton(int group) const { return *_giftButtons[static_cast<size_t>(group)]; }
    Tolva::Platform::RectTransform& pStar(int i) const { return *_stars[static_cast<size_t>(i)]; }
    Tolva::Platform::Image& pLuckyWheelProgressImage() const { return *_luckyWheelProgressImage; }
    Tolva::Platform::Text& pLuckyWheelProgressText() const { return *_luckyWheelProgressText; }
    Tolva::Platform::Text& pLuckyWheelCountDownText() const { return _luckyWheelIcon->pMessage(); }
    Tolva::Platform::GameObject& pPiggyBankGroup() const { return *_piggyBankGroup; }
    Tolva::Platform::GameObject& pLockGroup() const { return *_lockGroup; }
    Tolva::Platform::Text& pPiggyBankCoinText() const { return *_piggyBankCollectedCoinText; }
    Tolva::Platform::GameObject& pPiggyBankRemainingTimeGroup() const { return *_piggyBankRemainingTimeGroup; }
    Tolva::Platform::Text& pPiggyBankRemainingTimeText() const { return *_piggyBankRemainingTimeText; }
    Tolva::Platform::RectTransform& pCompleteGiftContainer() const { return *_completeGiftContainer; }
    GUICompleteGiftAnimation& pCompleteGiftAnimation(int i) const { return *_completeGiftAnimations[static_cast<size_t>(i)]; }
    GUICompleteGiftAnimation* pCurrentCompleteGiftAnimation() const { return _currentCompleteGiftAnimation; }
    Tolva::Platform::Text& pCompleteGiftAmountText(int i) const { return *_completeGiftAmountTexts[static_cast<size_t>(i)]; }
    GUIStarChestIcon* pStarChestIcon() const { return _starChestIcon.get(); }
    Tolva::Platform::GameObject& pTutorialLayer() const { return *_tutorialLayer; }
    Tolva::Platform::Text& pTutorialMessageText() const { return *_tutorialMessageText; }

private:
    Tolva::Platform::Task<void> AsyncShow();
    Tolva::Platform::Task<void> AsyncAnimateStars();
    Tolva::Platform::Task<void> AsyncShowStarChestDescriptionTutorial();
    Tolva::Platform::Task<void> AsyncShowStarChestOpeningTutorial();
    Tolva::Platform::Task<void> AsyncShowPiggyBank();
    Tolva::Platform::Task<void> AsyncShowCompleteGift();
    Tolva::Platform::Task<void> AsyncProgressLuckyWheel();
    Tolva::Platform::Task<void> AsyncWatchVideoCompleteGift();
    Tolva::Platform::Task<void> AsyncFadeTutorial(float to);
    void LaunchTrail(int star);
    Tolva::Platform::Task<void> FlyTrail(GUIStarChestStarTrail& trail, Tolva::Platform::Vec3 start);
    void SetupPiggyBankInformation();
    void SetupCompleteGift();
    void HandleCompleteGiftFactorChanged(float factor);
    void CloseCompleteGift();
    void ShowLuckyWheelProgress(int progress);
    void SetExitButtonsInteractable(bool on);
    void SetOwnLayer(Tolva::Platform::GameObject& object, int above);
    void DropOwnLayer(Tolva::Platform::GameObject& object);
    void StopFollowing();
    void Hide();
    void BuildContent();
    bool CompleteGiftOffered() const;
    int LuckyWheelProgress() const;

    Services _s;
    // The parts.
    Tolva::Platform::Text* _titleText = nullptr;
    Tolva::Platform::Text* _scoreText = nullptr;
    Tolva::Platform::Text* _actionButtonText = nullptr;
    Tolva::Platform::Button* _closeButton = nullptr;
    Tolva::Platform::Button* _replayButton = nullptr;
    Tolva::Platform::Button* _nextButton = nullptr;
    Tolva::Platform::RectTransform* _light = nullptr;
    std::array<Tolva::Platform::RectTransform*, 3> _stars{};
    std::array<Tolva::Platform::GameObject*, 3> _starEffects{};
    Tolva::Platform::Image* _eventContainerImage = nullptr;
    Tolva::Platform::RectTransform* _luckyWheelIconRectTrans = nullptr;
    std::unique_ptr<GUILuckyWheelIcon> _luckyWheelIcon;
    Tolva::Platform::Image* _luckyWheelProgressImage = nullptr;
    Tolva::Platform::Text* _luckyWheelProgressText = nullptr;
    Tolva::Platform::GameObject* _lockGroup = nullptr;
    Tolva::Platform::GameObject* _piggyBankGroup = nullptr;
    Tolva::Platform::Text* _piggyBankCollectedCoinText = nullptr;
    Tolva::Platform::GameObject* _piggyBankRemainingTimeGroup = nullptr;
    Tolva::Platform::Text* _piggyBankRemainingTimeText = nullptr;
    Tolva::Platform::RectTransform* _completeGiftContainer = nullptr;
    std::array<std::unique_ptr<GUICompleteGiftAnimation>, 3> _completeGiftAnimations;
    std::array<Tolva::Platform::GameObject*, 2> _completeGiftButtonGroups{};
    std::array<Tolva::Platform::Button*, 2> _giftButtons{};
    std::array<Tolva::Platform::Text*, 2> _completeGiftAmountTexts{};
    Tolva::Platform::RectTransform* _starChestPlace = nullptr;
    std::unique_ptr<GUIStarChestIcon> _starChestIcon;
    Tolva::Platform::RectTransform* _starChestStarTrailContainer = nullptr;
    Tolva::Platform::GameObject* _tutorialLayer = nullptr;
    Tolva::Platform::CanvasGroup* _tutorialCanvasGroup = nullptr;
    Tolva::Platform::GameObject* _tutorialMessagePopup = nullptr;
    Tolva::Platform::Text* _tutorialMessageText = nullptr;
    Tolva::Platform::RectTransform* _tutorialArrowRectTransform = nullptr;
    Tolva::Platform::RectTransform* _tutorialHandRectTransform = nullptr;

    // The state.
    int _currentLevel = 0;
    bool _shouldPlayNextLevel = false;
    bool _showingPiggyBank = false;
    bool _showingLuckyWheel = false;
    bool _showFinished = false;
    bool _giftUsed = false;
    GUICompleteGiftAnimation* _currentCompleteGiftAnimation = nullptr;
    std::optional<GUIRewarding_Showing> _pendingGiftReward;
    bool _waitingForStarChestOpenPopupShow = false;
    bool _hasJustPressedTutorialScreen = false;
    bool _waitingForRewardingHided = false;
    int _trailsFlying = 0;
    int _showing = 0;  // counts the shows, so an older show's steps end quietly
    Tolva::Platform::Subscription _shown;
    Tolva::Platform::Subscription _watchedVideoTime;
    std::optional<Tolva::Platform::Subscription> _remainingTime, _piggyBankHidden, _wheelHidden, _rewardingHidden,
        _chestOpenShowing;
    Tolva::Platform::Tween _tutorialFade, _bodyMove, _giftScale, _wheelFill, _scoreCount, _eventsFade, _chestSlide;
};

}  // namespace Tolva::Glimmer
