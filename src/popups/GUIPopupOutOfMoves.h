#pragma once
// The out-of-moves popup: opened by GUIPopupOutOfMoves_Show when the cannon is empty and the board
// is not cleared. It offers 5 bubbles with a bomb and a fireball for coins (100, 200, then 300 by
// the attempt's out-of-moves count) and, on the first popup of an attempt only, 3 bubbles for a
// rewarded video under a countdown clock. When its hide has faded out it fires
// GUIPopupOutOfMoves_Hide {hasRewarded, bubbleAmount, boosters}; the matching state then ends the
// level or hands the reward to the rewards banner.
//
// The clock counts the game's scaled frame time and stands still while a video, the no-internet
// notice or the not-available notice is open; at 0 the video offer shrinks away and only the coins
// and the close button remain. The video wait counts real time (4 s at most for a video to load).
//
// The coins are taken in the same step that hands the reward over (the end of the hide), so a game
// stopped in between has paid nothing; the reward itself is the attempt's, which is never saved.
#include <optional>
#include <string_view>
#include <vector>

#include "contracts/PopupSignals.h"
#include "level/BubbleEnums.h"
#include "platform/core/Result.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Cancellation.h"
#include "platform/tasks/Task.h"
#include "platform/time/FrameTime.h"
#include "popups/GUIBasePopup.h"
#include "popups/NoRewardPopups.h"
#include "popups/RewardedVideoWait.h"
#include "rewards/CoinController.h"
#include "services/ads/IAdManager.h"

namespace Tolva::Glimmer {

class GUIPopupOutOfMoves final : public IPopupShownBy<GUIPopupOutOfMoves_Show>, public GUIBasePopup {
public:
    static constexpr int SORTING_ORDER = 320;
    static constexpr float DIM_ALPHA = 0.6f;
    static constexpr float BODY_START_SCALE = 1.1f;
    static constexpr float BODY_IN_SECONDS = 0.15f;
    static constexpr float VIDEO_BODY_HEIGHT = 125;  // the body's anchored y while the video offer shows
    static constexpr int VIDEO_UP_TO_SHOWN_COUNT = 1;  // the video offer on the attempt's first popup only
    static constexpr double CLOCK_END_PAUSE_SECONDS = 0.5;
    static constexpr float VIDEO_GROUP_HIDE_SECONDS = 0.2f;
    static constexpr int VIDEO_BUBBLES = 3;
    static constexpr int BOUGHT_BUBBLES = 5;
    static constexpr const char* LOADING_ROTATION_ID = "oom_loading_icon_rotation";
    static constexpr std::string_view PREFS_SETTINGS = "prefs_out_of_moves_settings";
    static constexpr std::string_view PREFS_REWARD_SETTINGS = "prefs_out_of_moves_reward_settings";
    static constexpr std::string_view PREFS_TOTAL_SHOWN_REWARDED = "prefs_total_shown_rewarded_out_of_moves";
    static constexpr std::string_view OUT_OF_MOVES_DEFAULT_SETTINGS = "{\"videopopup_delay_time\":30 }";

    // The remote record read at each show: the seconds of the video clock.
    struct Settings {
        int videopopup_delay_time = 30;

        // The record in `text`, or what is wrong with it (a negative time is wrong).
        static Tolva::Platform::Result<Settings> Parse(std::string_view text, std::string_view sourceName);
        // Absent: the default text. Malformed: the defaults and one error line naming the key.
        static Settings Read(const Tolva::Platform::IPreferences& prefs);
    };
    // Stored for analytics only (its id is a user property); the popup's rewards do not read it.
    struct RewardSettings {
        int id = 0;
        int bubbleAmount = 0;
        std::vector<std::string> boosters;
    };

    struct Services {
        Tolva::Platform::SignalBus& signals;
        CoinController& coins;
        IAdManager& ads;
        Tolva::Platform::IPreferences& prefs;
        const Tolva::Platform::IReachability& reachability;
        const Tolva::Platform::FrameTime& time;
    };

    // The price of the popup shown for the `shownCount`-th time in an attempt.
    static int CoinCostFor(int shownCount);

    GUIPopupOutOfMoves(Tolva::Platform::Scene& scene, const PopupServices& base, const Services& services);
    ~GUIPopupOutOfMoves() override;

    // The buttons.
    void WatchVideo();
    void BuyMoves();
    void Close();

    int pCoinCost() const { return _coinCost; }
    int pCountDownTime() const { return _countDownTime; }
    bool pClockPaused() const { return _hasPausedClock; }
    bool pClockRunning() const { return _animateClockCTS.has_value(); }
    bool pVideoWaitPending() const { return _lazyShowRewardedVideo->pPending(); }
    Tolva::Platform::Text& pTotalCoinText() const { return *_totalCoinText; }
    Tolva::Platform::Text& pBuyCoinCostText() const { return *_buyCoinCostText; }
    Tolva::Platform::Button& pBuyCoinButton() const { return *_buyCoinButton; }
    Tolva::Platform::Button& pWatchVideoButton() const { return *_watchVideoButton; }
    Tolva::Platform::Text& pWatchVideoText() const { return *_watchVideoButtonText; }
    Tolva::Platform::RectTransform& pLoadingIcon() const { return _lazyShowRewardedVideo->pSpinner(); }
    Tolva::Platform::Image& pClockProgress() const { return *_clockProgressImage; }
    Tolva::Platform::Text& pTimeText() const { return *_timeText; }
    Tolva::Platform::RectTransform& pVideoGroup() const { return *_videoGroupTransform; }
    Tolva::Platform::GameObject& pRewardCase(int i) const { return *_rewardCases[static_cast<size_t>(i)]; }
    Tolva::Platform::Button& pCloseButton() const { return *_closeButton; }

private:
    Tolva::Platform::Task<void> AsyncShow();
    Tolva::Platform::Task<void> AsyncAnimateClock(Tolva::Platform::CancellationToken token);
    void HandleWatchingRewardedVideo(bool succeed);
    // Pauses the clock until `Hiding` arrives.
    template <class Hiding>
    void ResumeClockOn();
    void ResumeClock();
    void StopClock();
    void Hide();
    void BuildContent();

    Services _s;
    Tolva::Platform::Text* _totalCoinText = nullptr;
    Tolva::Platform::Text* _buyCoinCostText = nullptr;
    Tolva::Platform::Button* _buyCoinButton = nullptr;
    Tolva::Platform::Button* _watchVideoButton = nullptr;
    Tolva::Platform::Text* _watchVideoButtonText = nullptr;
    Tolva::Platform::Image* _clockProgressImage = nullptr;
    Tolva::Platform::Text* _timeText = nullptr;
    Tolva::Platform::RectTransform* _videoGroupTransform = nullptr;
    std::vector<Tolva::Platform::GameObject*> _rewardCases;
    Tolva::Platform::Button* _closeButton = nullptr;

    bool _hasRewarded = false;
    const std::vector<BubbleType> _rewardedBoosters;
    std::vector<BubbleType> _reward;  // the boosters of the reward chosen
    int _rewardingBubbleAmount = 0;
    int _coinCost = 0;
    int _paying = 0;  // coins to take when the reward is handed over
    int _countDownTime = 0;
    bool _hasPausedClock = false;
    int _showing = 0;  // counts the shows, so a scale-in awaited by an older show ends it quietly
    std::optional<Tolva::Platform::CancellationTokenSource> _animateClockCTS;
    std::optional<RewardedVideoWait> _lazyShowRewardedVideo;
    Tolva::Platform::Subscription _shown, _coinChanged;
    std::optional<Tolva::Platform::Subscription> _noticeHidden;
    Tolva::Platform::Tween _bodyIn, _videoGroupScale, _bodyMove;
};

}  // namespace Tolva::Glimmer
