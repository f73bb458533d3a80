#pragma once
// The one service through which the game shows advertisements: rewarded videos the player
// chooses to watch, interstitials at fixed moments (app open, return to the app, replay from
// pause, win, lose) and a banner.
//
// It owns the order the networks are tried in (a JSON list under "prefs_saved_network_priority"),
// whether an interstitial may show (the game-over condition, the daily interstitial-click limit),
// the waits around loading, and the banner's click policing: a daily click limit, a longer pause
// after a click that follows the last one closely, and the invalid-click rule (so many clicks
// within so many seconds). The remote configuration tunes all of it through preferences keys
// (services/ads/AdPrefsKeys.h).
//
// Each network sits behind an IAdController made by the adapter factory; the manager never talks
// to an SDK. Adapters report from any thread: their calls only set flags there, and everything
// else (callers' handlers, the banner's hiding, the click counts) happens on the main thread,
// either at once or at the next frame step.
//
// Project-wide, for the whole run: Initialize at the project start, Tick every frame, Dispose at
// the end; OnGainedFocus / OnLostFocus come from the focus forwarding. Its own long work (the
// waterfalls, the banner cycle, delayed requests) runs under the manager's own lifetime, so a
// scene that asked for it may end meanwhile.
//
// The design leaves some waits open-ended; each has a limit here (the constants below):
// a network that never finishes initialising, a load that is never answered, a video that never
// opens and a full-screen ad that never reports its close.
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "contracts/IApplicationFocusHandler.h"
#include "platform/container/Lifecycle.h"
#include "platform/core/Lifetime.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"
#include "platform/time/FrameTime.h"
#include "platform/time/WallClock.h"
#include "services/ads/AdRecords.h"
#include "services/ads/IAdController.h"
#include "services/ads/IAdManager.h"
#include "services/ads/MainThreadQueue.h"

namespace Tolva::Glimmer {

class AdView;

// The popups whose being open keeps the return-to-app interstitial away.
enum class AdPopup : uint8_t {
    Level,
    OutOfMoves,
    BuyBooster,
    WelcomeBack,
    TutorialMessage,
    NoInternet,
    NewObstacle,
    FreeRandomBooster,
    InGameRewards,
    NotAvailableVideo,
    LuckyWheel,
    PiggyBank,
};
inline constexpr size_t AD_POPUP_COUNT = 12;

class AdManager final : public IAdManager,
                        public IAdNetworkEvents,
                        public IApplicationFocusHandler,
                        public Tolva::Platform::IInitializable,
                        public Tolva::Platform::ITickable,
                        public Tolva::Platform::IDisposable {
public:
    // Seconds before the first banner of the very first run.
    static constexpr double DELAY_SHOWING_BANNER_ON_FIRST_TIME = 50;
    // Seconds a waiting caller gives a load (the task forms) and an interstitial to open.
    static constexpr double LOADING_WAIT_SECONDS = 3;
    static constexpr double OPENING_WAIT_SECONDS = 1;
    static constexpr double LOST_FOCUS_LOADING_SECONDS = 1;
    // The banner: one pass waits this long for a network, a cycle this long between attempts.
    static constexpr double BANNER_PASS_WAIT_SECONDS = 30;
    static constexpr double BANNER_ATTEMPT_INTERVAL_SECONDS = 60;
    // Limits on waits the design leaves open (real seconds):
    // no network initialised by then: no ads in this run (the banner cycles waiting end too);
    static constexpr double INITIALIZATION_LIMIT_SECONDS = 120;
    // one network's interstitial or video load unanswered by then counts as failed, and the
    // waterfall goes on to the next network;
    static constexpr double AD_LOAD_LIMIT_SECONDS = 30;
    // a video that has not opened by then counts as failed to show;
    static constexpr double VIDEO_OPEN_LIMIT_SECONDS = 5;
    // a full-screen ad open this long without reporting its end counts as closed (a video as
    // skipped: no reward).
    static constexpr double FULL_SCREEN_AD_LIMIT_SECONDS = 600;

    using AdapterFactory = std::function<std::unique_ptr<IAdController>(AdProvider)>;

    struct Services {
        Tolva::Platform::SignalBus& signalBus;
        Tolva::Platform::IPreferences& prefs;
        const Tolva::Platform::FrameTime& time;
        const Tolva::Platform::IWallClock& clock;
        const Tolva::Platform::IReachability& reachability;
    };

    AdManager(AdView& view, AdManagerSettings settings, Services services, AdapterFactory createAdapter);
    ~AdManager() override;
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    // ---- lifecycle ----
    void Initialize() override;
    void Tick() override;
    void Dispose() override;
    void OnGainedFocus() override;
    void OnLostFocus() override;

    // ---- rewarded video ----
    bool IsVideoLoaded() const override;
    bool ShowRewardedVideo() override;
    AdCallback<bool>& onWatchVideoReward() override { return _onWatchVideoReward; }
    Tolva::Platform::Task<bool> AsyncShowRewardedVideo() override;
    AdsRequestingState RequestVideoRewarded() override;

    // ---- interstitials ----
    bool CanShowGameOverInterstitial() override;
    bool CanShowLostFocus();
    Tolva::Platform::Task<void> AsyncShowInterstitial(InterstitialType type) override;
    void ShowInterstitial(InterstitialType type) override;
    bool IsInterstitialLoaded() override;
    // The first initialised network, by priority, holding an interstitial — asked quietly (the
    // loading wait asks every frame; IsInterstitialLoaded logs each answer).
    std::optional<AdProvider> FindLoadedInterstitial() const;
    // Why no interstitial can be shown in this run as things stand, by the manager's own rules:
    // no network can start, no internet, or a request would be refused (the remote switch, the
    // day's click limit). Nothing while one is loaded or may still load (networks still
    // starting count as may). Asked quietly, every frame if need be.
    std::optional<NoInterstitialReason> WhyNoInterstitial() const;
    AdsRequestingState RequestInterstitial() override;
    AdCallback<bool>& onInterstitialLoaded() override { return _onInterstitialLoaded; }
    AdCallback<>& onOpeningInterstitialAd() override { return _onOpeningInterstitialAd; }
    AdCallback<>& onClosedInterstitialAd() override { return _onClosedInterstitialAd; }
    // Reads the stored game-over interstitial condition (the remote configuration is in).
    void ApplyRemoteData();

    // ---- banner ----
    void RequestBanner() override;
    void RequestBannerWithDelay(float seconds) override;
    bool IsBannerLoaded() const override;
    void ShowBanner() override;
    void HideBanner() override;
    BannerPosition pBannerPosition() const { return _bannerPosition; }
    void SetBannerPosition(BannerPosition position) { _bannerPosition = position; }
    int pBannerClickedCount() const { return _bannerClickedCount; }
    void SetBannerClickedCount(int count) { _bannerClickedCount = count; }
    float pLastBannerClickTime() const { return _lastBannerClickTime; }
    void SetLastBannerClickTime(float seconds) { _lastBannerClickTime = seconds; }

    // ---- calls from the adapters (any thread) ----
    void HandleBannerAdLoaded() override;
    void HandleBannerAdFailedToLoad() override;
    void HandleBannerAdClicked() override;
    void HandleBannerAdClosed() override {}
    void HandleInterstitialAdLoaded() override;
    void HandleInterstitialAdFailedToLoad() override;
    void HandleInterstitialAdOpening() override;
    void HandleInterstitialAdClosed() override;
    void HandleInterstitialAdClicked() override;
    void HandleVideoAdLoaded() override;
    void HandleVideoAdFailedToLoad() override;
    void HandleVideoAdOpening() override;
    void HandleVideoAdFailedToShow() override;
    void HandleVideoAdClosed() override;
    void HandleVideoEarnedReward() override;
    AdView& pView() override { return _view; }
    void RunOnMainThread(std::function<void()> work) override { _mainThread.Run(std::move(work)); }

    // ---- popups: each flag is set by its showing record and cleared by its hiding record ----
    template <class Showing, class Hiding>
    void WatchPopup(AdPopup popup);
    bool pIsPopupShowing(AdPopup popup) const { return _popupFlags[static_cast<size_t>(popup)]; }
    bool pAnyPopupShowing() const;

    // ---- what the state is (tests, the developer panel) ----
    bool pIsInitialized() const { return m_IsInitialized; }
    const std::vector<AdProvider>& pPriority() const { return _priority; }
    IAdController* pAdapter(AdProvider provider) const;
    bool pIsRequestingInterstitial() const { return _isRequestingInterstitial; }
    bool pIsRequestingVideo() const { return _isRequestingVideo; }
    bool pIsRequestingBanner() const { return _requestingBanner; }
    bool pViolatedBannerClickRule() const { return _violateBannerClickRule; }
    bool pStartedShowingRewardedVideo() const { return _startedShowingRewardedVideo; }
    WatchRewardedVideoState pLastWatchRewardedVideoState() const { return _lastWatchRewardedVideoState; }
    int pShownInterstitialCount() const { return _shownInterstitialCount; }
    const GameOverInterstitialCondition& pGameOverCondition() const { return _gameOverCondition; }
    const InvalidClickCheckCondition& pInvalidClickCondition() const { return _invalidClickCondition; }
    const std::vector<float>& pClickedBannerTimes() const { return _clickedBannerTimeList; }

private:
    // Runs `start` with the manager's own lifetime ambient and lets the task run on.
    template <class Start>
    void StartOwned(Start&& start);

    Tolva::Platform::Task<void> InitializationWait(Tolva::Platform::CancellationToken token);
    // One kind of ad the networks are asked for in priority order until one has it.
    struct WaterfallKind {
        std::atomic<bool>* requesting;  // set while a network is asked, cleared by its answer
        bool* running;                  // set while the waterfall runs
        bool (IAdController::*loaded)();
        void (IAdController::*request)();
        const char* what;
    };
    Tolva::Platform::Task<void> Waterfall(const WaterfallKind& kind);
    Tolva::Platform::Task<void> BannerCycle(Tolva::Platform::CancellationToken token);
    Tolva::Platform::Task<void> BannerPass(Tolva::Platform::CancellationToken token);
    Tolva::Platform::Task<void> DelayedBannerRequest(double seconds);

    // The adapters in priority order, skipping providers without one (and, with `initialized`,
    // adapters that are not initialised).
    template <class Visit>
    bool FirstAdapter(bool initialized, Visit&& visit) const;
    // Refuses an interstitial request with its message: onInterstitialLoaded(false), DO_NOT_ALLOW.
    AdsRequestingState RefuseInterstitial(const char* message);
    // The rules that refuse an interstitial request once the networks are up (the remote
    // switch, the day's click limit): the reason, or nothing when a request would go out.
    std::optional<NoInterstitialReason> InterstitialRequestRefusal() const;
    // The stored click date is not today's: the three daily counters back to 0.
    bool IsNewClickDay() const;
    void ResetDailyClickCounters();
    std::string TodayText() const;
    double RealNow() const { return _services.time.pRealtimeSinceStartup(); }
    float SceneNow() const { return static_cast<float>(_services.time.pTimeSinceSceneLoad()); }
    void CountShownInterstitial(InterstitialType type);
    void StepInterstitialClose();
    void StepVideoOutcome();
    void CheckInvalidBannerClicks();
    void AfterBannerClickReturn(bool newDay);

    AdView& _view;
    AdManagerSettings _settings;
    Services _services;
    AdapterFactory _createAdapter;
    MainThreadQueue _mainThread;
    Tolva::Platform::LifetimeSource _lifetime{"AdManager"};
    bool _initializeCalled = false;
    bool _disposed = false;

    // networks
    std::vector<AdProvider> _priority;
    std::map<AdProvider, std::unique_ptr<IAdController>> _adapters;
    std::vector<std::unique_ptr<IAdController>> _replacedAdapters;  // kept (disposed) until the end
    bool m_IsInitialized = false;
    bool _initializationGaveUp = false;
    Tolva::Platform::CancellationTokenSource _initialization;

    // interstitials
    std::atomic<bool> _isRequestingInterstitial{false};
    std::atomic<bool> _isShowingInterstitial{false};
    std::atomic<bool> _justClosedInterstitial{false};
    double _lastShowInterstitialTime = 0;
    double _interstitialOpenedAt = 0;  // when the frame step first saw it open
    bool _interstitialOpenSeen = false;
    bool _interstitialWaterfallRunning = false;
    int _shownInterstitialCount = 0;
    GameOverInterstitialCondition _gameOverCondition;
    AdCallback<bool> _onInterstitialLoaded;
    AdCallback<> _onOpeningInterstitialAd;
    AdCallback<> _onClosedInterstitialAd;

    // rewarded video
    std::atomic<bool> _isRequestingVideo{false};
    std::atomic<bool> _hasRewarded{false};
    bool _videoWaterfallRunning = false;
    bool _startedShowingRewardedVideo = false;
    int _videoOutcomesSettled = 0;  // how many shown videos the frame step has settled
    double _videoStartedAt = 0;
    std::atomic<WatchRewardedVideoState> _watchRewardedVideoState{WatchRewardedVideoState::None};
    WatchRewardedVideoState _lastWatchRewardedVideoState = WatchRewardedVideoState::None;
    AdCallback<bool> _onWatchVideoReward;

    // banner
    std::atomic<bool> _requestingBanner{false};
    bool _isOnDisableBannerMode = false;
    BannerPosition _bannerPosition = BannerPosition::BOTTOM;
    int _bannerClickedCount = 0;
    float _lastBannerClickTime = 0;
    std::vector<float> _clickedBannerTimeList;
    double _checkingInvalidClicksTime = 0;
    bool _violateBannerClickRule = false;
    InvalidClickCheckCondition _invalidClickCondition;
    Tolva::Platform::CancellationTokenSource _bannerCycle;

    const WaterfallKind _interstitialWaterfall{&_isRequestingInterstitial, &_interstitialWaterfallRunning,
                                               &IAdController::IsInterstitialLoaded,
                                               &IAdController::RequestInterstitial, "an interstitial"};
    const WaterfallKind _videoWaterfall{&_isRequestingVideo, &_videoWaterfallRunning,
                                        &IAdController::IsRewardedVideoLoaded, &IAdController::RequestRewardedVideo,
                                        "a rewarded video"};

    // popups
    std::array<bool, AD_POPUP_COUNT> _popupFlags{};
    std::vector<Tolva::Platform::Subscription> _subscriptions;
};

template <class Showing, class Hiding>
void AdManager::WatchPopup(AdPopup popup) {
    const size_t index = static_cast<size_t>(popup);
    _subscriptions.push_back(
        _services.signalBus.Subscribe<Showing>(std::function<void()>([this, index] { _popupFlags[index] = true; })));
    _subscriptions.push_back(
        _services.signalBus.Subscribe<Hiding>(std::function<void()>([this, index] { _popupFlags[index] = false; })));
}

}  // namespace Tolva::Glimmer
