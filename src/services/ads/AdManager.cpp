/*
 * Loads, shows and follows up interstitials, rewarded videos and banners over several network
 * adapters, tried in priority order. Initialize builds the adapters, and InitializationWait
 * requests the first ads once one of them is ready. Adapter reports set flags or queue work on
 * _mainThread; Tick runs that queue and then settles closes and video outcomes, so nothing is
 * settled unless Tick keeps being called. Interstitials and videos share one Waterfall, and each
 * settled ad leads to a request for the next. Dispose cancels the waits and ends the lifetime
 * under which the manager starts its own tasks.
 */
#include "services/ads/AdManager.h"

#include <algorithm>
#include <optional>
#include <string>

#include "contracts/AdSignals.h"
#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/PopupSignals.h"
#include "contracts/SettingsSignals.h"
#include "contracts/WatchedPopupSignals.h"
#include "platform/log/Log.h"
#include "platform/time/DateText.h"
#include "services/ads/AdPrefsKeys.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/remote/RemoteKeyTable.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;
namespace Keys = AdPrefs;

namespace {

// Fires the ads-loading overlay's records for a task form, and hides the overlay when the task
// ends without doing so (a caller whose scene ended while it waited), so it never stays up.
class AdsLoadingOverlay {
public:
    explicit AdsLoadingOverlay(SignalBus& bus) : _bus(bus) {}
    ~AdsLoadingOverlay() {
        // Both flags count: a task that never showed the overlay, or has already hidden it, must
        // not fire another hide on its way out.
        if (_shown && !_hidden) _bus.Fire(GUIAdsLoading_Hiding{});
    }
    // A copy would have its own destructor and could fire a second hide.
    AdsLoadingOverlay(const AdsLoadingOverlay&) = delete;
    AdsLoadingOverlay& operator=(const AdsLoadingOverlay&) = delete;

    void Show() {
        _shown = true;
        _hidden = false;
        _bus.Fire(GUIAdsLoading_Showing{});
    }
    // Fires even when Show was not called, as happens when an interstitial is ready at once and no
    // loading wait was needed.
    void Hide() {
        _hidden = true;
        _bus.Fire(GUIAdsLoading_Hiding{});
    }

private:
    SignalBus& _bus;
    bool _shown = false;
    bool _hidden = false;
};

// Compares calendar dates, not elapsed time: 23:59 and 00:01 two minutes later are different days.
bool SameDay(const DateTime& a, const DateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

}  // namespace

AdManager::AdManager(AdView& view, AdManagerSettings settings, Services services, AdapterFactory createAdapter)
    : _view(view), _settings(std::move(settings)), _services(services), _createAdapter(std::move(createAdapter)) {}

AdManager::~AdManager() { Dispose(); }

// Takes a callable instead of a finished task so that the task is created while the manager's
// lifetime is ambient. It then belongs to the manager and not to whichever scene's code happened
// to ask. After Dispose nothing is started.
template <class Start>
void AdManager::StartOwned(Start&& start) {
    if (_disposed) return;
    LifetimeGuard owned(_lifetime.pLifetime());
    start().Forget();
}

// Walks the networks in priority order and stops at the first one for which `visit` returns true.
// A visitor that returns false throughout therefore reaches all of them, which HideBanner uses.
// `initialized` leaves out adapters that are not ready yet.
template <class Visit>
bool AdManager::FirstAdapter(bool initialized, Visit&& visit) const {
    for (AdProvider provider : _priority) {
        IAdController* adapter = pAdapter(provider);
        if (!adapter || (initialized && !adapter->pIsInitialized())) continue;
        if (visit(*adapter)) return true;
    }
    return false;
}

// Null is an ordinary answer: a network whose adapter could not be created still keeps its place
// in _priority, so callers check.
IAdController* AdManager::pAdapter(AdProvider provider) const {
    auto it = _adapters.find(provider);
    return it == _adapters.end() ? nullptr : it->second.get();
}

bool AdManager::pAnyPopupShowing() const {
    return std::any_of(_popupFlags.begin(), _popupFlags.end(), [](bool shown) { return shown; });
}

// ---- start, frame step, end ----

void AdManager::Initialize() {
    if (_disposed) return;
    LifetimeGuard owned(_lifetime.pLifetime());
    _initializeCalled = true;
    IPreferences& prefs = _services.prefs;
    // Only a stored 0 means the top; a missing value or another number puts the banner at the
    // bottom.
    _bannerPosition = prefs.GetInt(Keys::BANNER_ADS_POSITION, 1) == 0 ? BannerPosition::TOP : BannerPosition::BOTTOM;

    const AdNetworkPriority priority = AdNetworkPriority::Read(
        prefs.GetString(Keys::SAVED_NETWORK_PRIORITY, AdNetworkPriority::DEFAULT_NETWORK_PRIORITY));
    for (const std::string& name : priority.networks) {
        const AdProvider provider = AdNetworkPriority::ProviderFor(name);
        // A missing factory and a factory that returns null are treated alike: one error line, and
        // the remaining networks still get their turn.
        if (std::unique_ptr<IAdController> adapter = _createAdapter ? _createAdapter(provider) : nullptr) {
            const AdUnitSetting* unit = _settings.UnitFor(provider);
            // A network without settings is still initialized, with an empty unit that carries
            // only its provider.
            AdUnitSetting none;
            none.provider = provider;
            adapter->Init(*this, unit ? *unit : none);
            std::unique_ptr<IAdController>& slot = _adapters[provider];
            if (slot) {
                // A repeated name: the newer adapter takes the provider's place.
                slot->Dispose();
                // Already disposed, but kept alive here. Dispose walks _adapters alone, so it does
                // not dispose this one a second time.
                _replacedAdapters.push_back(std::move(slot));
            }
            slot = std::move(adapter);
        } else {
            Log::ErrorF("No adapter for the ad network {0}", ToText(provider));
        }
        // Added even without an adapter, and twice for a repeated name; both entries then lead to
        // the newer adapter.
        _priority.push_back(provider);
    }

    WatchPopup<PopupLevel_Show, PopupLevel_Hide>(AdPopup::Level);
    WatchPopup<GUIPopupOutOfMoves_Show, GUIPopupOutOfMoves_Hide>(AdPopup::OutOfMoves);
    WatchPopup<GUIBuyBoosterPopup_Showing, GUIBuyBoosterPopup_Hiding>(AdPopup::BuyBooster);
    WatchPopup<GUIWelcomeBack_Showing, GUIWelcomeBack_Hiding>(AdPopup::WelcomeBack);
    WatchPopup<GUITutorialMessage_OnShowing, GUITutorialMessage_OnHided>(AdPopup::TutorialMessage);
    WatchPopup<GUINoInternetPopup_Showing, GUINoInternetPopup_Hiding>(AdPopup::NoInternet);
    WatchPopup<GUINewObstaclePopup_Showing, GUINewObstaclePopup_Hiding>(AdPopup::NewObstacle);
    WatchPopup<GUIFreeRandomBoosterPopup_Showing, GUIFreeRandomBoosterPopup_Hiding>(AdPopup::FreeRandomBooster);
    WatchPopup<InGameRewards_Showing, InGameRewards_Hiding>(AdPopup::InGameRewards);
    WatchPopup<GUINotAvailableVideoPopupSignal_Showing, GUINotAvailableVideoPopupSignal_Hiding>(
        AdPopup::NotAvailableVideo);
    WatchPopup<GUILuckyWheelPopup_Showing, GUILuckyWheelPopup_Hiding>(AdPopup::LuckyWheel);
    WatchPopup<GUIPiggyBankPopup_Showing, GUIPiggyBankPopup_Hiding>(AdPopup::PiggyBank);

    // This has to come before the click count is read below, so that the first start of a new day
    // begins at 0 and not at yesterday's number.
    if (IsNewClickDay()) {
        ResetDailyClickCounters();
        prefs.SetString(Keys::LAST_CLICKED_ADS_DATE, TodayText());
        prefs.Save();
    }
    _bannerClickedCount = prefs.GetInt(Keys::BANNER_CLICK_COUNT_TODAY_FIREBASE_EVENT, 0);
    _lastBannerClickTime = 0;
    _invalidClickCondition = InvalidClickCheckCondition::Read(prefs.GetString(Keys::CONDITION_CHECKING_INVALID_CLICK));

    // The token lets Dispose stop the wait for the networks.
    CancellationToken token = _initialization.Token();
    StartOwned([this, token] { return InitializationWait(token); });
}

Task<void> AdManager::InitializationWait(CancellationToken token) {
    const double start = RealNow();
    // Ends on the first ready network, not on all of them; slower ones join in later because each
    // lookup asks the adapters again.
    auto anyInitializedOrLate = [this, start] {
        return FirstAdapter(true, [](IAdController&) { return true; }) ||
               RealNow() - start > INITIALIZATION_LIMIT_SECONDS;
    };
    co_await WaitUntil(anyInitializedOrLate, token);
    // The wait ends for either reason, so the adapters are asked once more to tell a ready network
    // from a timeout.
    if (!FirstAdapter(true, [](IAdController&) { return true; })) {
        // Tells BannerCycle to stop waiting and WhyNoInterstitial to answer NoAdNetwork.
        // m_IsInitialized stays false, so ad requests remain refused even if a network becomes
        // ready afterwards.
        _initializationGaveUp = true;
        Log::ErrorF("No ad network finished its initialization within {0} s: no ads in this run",
                    INITIALIZATION_LIMIT_SECONDS);
        co_return;
    }
    co_await NextFrame(token);
    // Must be set before the two requests below, which refuse while it is false.
    m_IsInitialized = true;
    Log::Info("Ad networks are initialized");
    RequestInterstitial();
    RequestVideoRewarded();
}

void AdManager::Tick() {
    if (_disposed) return;
    LifetimeGuard owned(_lifetime.pLifetime());
    // Runs first so that a close or a banner click queued since the last frame is visible to the
    // steps below in this same frame.
    _mainThread.RunPending();
    StepInterstitialClose();
    StepVideoOutcome();
    CheckInvalidBannerClicks();
}

void AdManager::Dispose() {
    if (_disposed) return;
    // Set before anything is torn down, so that StartOwned, Tick and OnGainedFocus do nothing if
    // they are reached from here on.
    _disposed = true;
    _initialization.CancelAndDispose();
    _bannerCycle.CancelAndDispose();
    for (Subscription& subscription : _subscriptions) _services.signalBus.Unsubscribe(subscription);
    _subscriptions.clear();
    // The queue is closed before the adapters are disposed, so a report made during their disposal
    // meets a closed queue. The lifetime ends last.
    _mainThread.Close();
    for (auto& [provider, adapter] : _adapters) adapter->Dispose();
    _lifetime.End();
}

// ---- interstitials ----

std::optional<AdProvider> AdManager::FindLoadedInterstitial() const {
    for (AdProvider provider : _priority) {
        IAdController* adapter = pAdapter(provider);
        if (adapter && adapter->pIsInitialized() && adapter->IsInterstitialLoaded()) return provider;
    }
    return std::nullopt;
}

bool AdManager::IsInterstitialLoaded() {
    const std::optional<AdProvider> found = FindLoadedInterstitial();
    if (found) {
        Log::TraceF("Available interstitial {0}, should be shown!", ToText(*found));
        return true;
    }
    Log::Info("Not available interstitial!");
    return false;
}

// Tells the handlers attached so far that no ad is coming. AsyncShowInterstitial attaches its
// handler only after the request, so it does not hear this and goes by the returned state.
AdsRequestingState AdManager::RefuseInterstitial(const char* message) {
    Log::Warning(message);
    _onInterstitialLoaded.Invoke(false);
    return AdsRequestingState::DO_NOT_ALLOW;
}

std::optional<NoInterstitialReason> AdManager::InterstitialRequestRefusal() const {
    IPreferences& prefs = _services.prefs;
    if (ReadStoredRemoteInt(prefs, Keys::CAN_SHOW_INTERSTITIAL) == 0) return NoInterstitialReason::SwitchedOffRemotely;
    // Reaching the limit already refuses: with a limit of 5, the fifth counted click of the day
    // stops further requests. A limit of 0 refuses from the start.
    if (prefs.GetInt(Keys::INTERSTITIAL_CLICK_TIME_COUNT_TODAY, 0) >= ReadStoredRemoteInt(prefs, Keys::INTERSTITIAL_CLICK_TIME_LIMIT))
        return NoInterstitialReason::ClickLimitReached;
    return std::nullopt;
}

// Goes from the broadest cause to the narrowest and returns the first that applies. No value can
// mean that an ad is ready, that Initialize has not run, or that nothing forbids an ad and it
// simply has not loaded yet.
std::optional<NoInterstitialReason> AdManager::WhyNoInterstitial() const {
    if (!_initializeCalled || FindLoadedInterstitial()) return std::nullopt;
    // Asks adapters that are not initialized too, since the question is whether one of them could
    // still become ready.
    const bool anyCanStart =
        !_initializationGaveUp && FirstAdapter(false, [](IAdController& adapter) { return adapter.pCanInitialize(); });
    if (!anyCanStart) return NoInterstitialReason::NoAdNetwork;
    if (!_services.reachability.pIsReachable()) return NoInterstitialReason::NoInternet;
    return InterstitialRequestRefusal();
}

AdsRequestingState AdManager::RequestInterstitial() {
    if (!m_IsInitialized)
        return RefuseInterstitial("Do not allow to request interstitial. Ad Networks did not complete initialization!");
    if (const std::optional<NoInterstitialReason> refused = InterstitialRequestRefusal())
        return RefuseInterstitial(*refused == NoInterstitialReason::SwitchedOffRemotely
                                      ? "Do not allow to request interstitial from Remote"
                                      : "Do not allow to request interstitial because reach limit clicking!");
    // Comes after the refusals, so a request that is no longer permitted is refused even while an
    // earlier load is under way.
    if (_isRequestingInterstitial) {
        Log::Info("Canceled because system is requesting interstitial!");
        return AdsRequestingState::IS_REQUESTING;
    }
    // An accepted request drops the handlers of the previous ad. Whoever wants to hear about the
    // new one must attach after this call, not before it.
    _onInterstitialLoaded.Clear();
    _onOpeningInterstitialAd.Clear();
    _onClosedInterstitialAd.Clear();
    _isRequestingInterstitial = false;
    _isShowingInterstitial = false;
    _justClosedInterstitial = false;
    StartOwned([this] { return Waterfall(_interstitialWaterfall); });
    return AdsRequestingState::ALLOW;
}

// Asks one network after another until one holds a loaded ad. `kind` supplies the flags and the
// adapter methods, so the same steps serve interstitials and videos. For two networks where the
// first fails, the failure clears `requesting`, the loaded check is false, and the loop asks the
// second.
Task<void> AdManager::Waterfall(const WaterfallKind& kind) {
    *kind.running = true;
    // Clears the running flag however the coroutine ends, including when it is destroyed during a
    // wait. A flag left set would keep AsyncShowInterstitial waiting for its full time after the
    // last network had failed.
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{*kind.running};
    std::atomic<bool>& requesting = *kind.requesting;
    for (size_t i = 0; i < _priority.size(); ++i) {
        IAdController* adapter = pAdapter(_priority[i]);
        if (!adapter || !adapter->pIsInitialized()) continue;
        if ((adapter->*kind.loaded)()) {
            requesting = false;
            co_return;
        }
        // Set before the request: a network that answers from inside the call clears the flag, and
        // setting it afterwards would wipe out that answer.
        requesting = true;
        (adapter->*kind.request)();
        const double asked = RealNow();
        auto answeredOrLate = [this, &requesting, asked] {
            return !requesting || RealNow() - asked > AD_LOAD_LIMIT_SECONDS;
        };
        co_await WaitUntil(answeredOrLate);
        // The old value is true only when no answer came in time. Clearing it matters as well,
        // because a flag left set would make later requests report IS_REQUESTING.
        if (requesting.exchange(false))
            Log::WarningF("{0} did not answer {1} load within {2} s: trying the next network", ToText(_priority[i]),
                          kind.what, AD_LOAD_LIMIT_SECONDS);
        // The cleared flag says only that the network answered. Whether it brought an ad is asked
        // here, and if not the next network has its turn.
        if ((adapter->*kind.loaded)()) co_return;
    }
}

// The flag changes at once, which lets the waterfall move on, while the handlers are called
// through the main thread queue.
void AdManager::HandleInterstitialAdLoaded() {
    _isRequestingInterstitial = false;
    _mainThread.Run([this] { _onInterstitialLoaded.Invoke(true); });
}

// Reported for each network that fails, so one request can bring its handlers several false
// answers before a true one.
void AdManager::HandleInterstitialAdFailedToLoad() {
    _isRequestingInterstitial = false;
    _mainThread.Run([this] { _onInterstitialLoaded.Invoke(false); });
}

void AdManager::HandleInterstitialAdOpening() {
    Log::Trace("Interstitial opening");
    // Set on the reported opening and not in ShowInterstitial, so an ad that does not open is
    // never waited on for its close.
    _isShowingInterstitial = true;
    _mainThread.Run([this] { _onOpeningInterstitialAd.Invoke(); });
}

// The close goes through the main thread too, behind the opening handed there before it: the frame
// step never handles a close before the opening's handlers have heard of the opening.
void AdManager::HandleInterstitialAdClosed() {
    _mainThread.Run([this] { _justClosedInterstitial = true; });
}

// Only marks the screen. The click is counted by OnGainedFocus, when the player comes back to the
// game.
void AdManager::HandleInterstitialAdClicked() {
    _mainThread.Run([] { GlobalData::CurrentNativeScreen = NativeScreens::CLICKED_INTERSTITIAL_ADS; });
}

void AdManager::StepInterstitialClose() {
    if (!_isShowingInterstitial) {
        _interstitialOpenSeen = false;
        return;
    }
    // The opening report carries no time, so the limit below runs from the first frame step that
    // sees the ad open.
    if (!_interstitialOpenSeen) {
        _interstitialOpenSeen = true;
        _interstitialOpenedAt = RealNow();
    }
    if (!_justClosedInterstitial && RealNow() - _interstitialOpenedAt > FULL_SCREEN_AD_LIMIT_SECONDS) {
        Log::ErrorF("An interstitial open for {0} s never reported its close: counted as closed",
                    FULL_SCREEN_AD_LIMIT_SECONDS);
        // A close that was never reported now takes the same path as a reported one, so the
        // closing handlers still run and the next ad is still requested.
        _justClosedInterstitial = true;
    }
    if (!_justClosedInterstitial) return;
    _isShowingInterstitial = false;
    _justClosedInterstitial = false;
    _interstitialOpenSeen = false;
    _onClosedInterstitialAd.Invoke();
    // Must follow the handlers: an accepted request clears the closing handlers, so asking first
    // would leave them uncalled.
    RequestInterstitial();
}

void AdManager::CountShownInterstitial(InterstitialType type) {
    IPreferences& prefs = _services.prefs;
    std::string_view key;
    const char* event = "";
    switch (type) {
        case InterstitialType::OpenApp: key = Keys::TOTAL_SHOWN_INTERSTITIAL_OPEN_APP, event = "ads_open"; break;
        case InterstitialType::LostFocus: key = Keys::TOTAL_SHOWN_INTERSTITIAL_LOST_FOCUS, event = "ads_lostfocus"; break;
        case InterstitialType::PauseReplay:
            key = Keys::TOTAL_SHOWN_INTERSTITIAL_PAUSE_REPLAY, event = "ads_replay_pause";
            break;
        case InterstitialType::Win: key = Keys::TOTAL_SHOWN_INTERSTITIAL_WIN, event = "ads_win"; break;
        case InterstitialType::Lose: key = Keys::TOTAL_SHOWN_INTERSTITIAL_LOSE, event = "ads_lose"; break;
    }
    // A running total per interstitial type, kept across runs and including the ad about to be
    // shown.
    const int total = prefs.GetInt(key, 0) + 1;
    prefs.SetInt(key, total);
    AnalyticsParameters parameters{{"total_show", std::to_string(total)}};
    // A win is reported for the level before the stored one: a stored 8 gives level_name 7 after a
    // win but 8 after a loss or a replay. The other types send no level.
    const int selected = prefs.GetInt(Constants::PREFS_LAST_LEVEL_ID, 1);
    if (type == InterstitialType::PauseReplay || type == InterstitialType::Lose)
        parameters.push_back({"level_name", std::to_string(selected)});
    else if (type == InterstitialType::Win)
        parameters.push_back({"level_name", std::to_string(selected - 1)});
    AnalyticsHelper::LogEvent(event, std::move(parameters));
}

void AdManager::ShowInterstitial(InterstitialType type) {
    if (!IsInterstitialLoaded()) return;
    // Counted at the attempt, before the network has reported an opening.
    CountShownInterstitial(type);
    // Lets OnGainedFocus recognise the return from the game's own ad, which must not lead to a
    // lost-focus ad on top.
    GlobalData::CurrentNativeScreen = NativeScreens::SHOWN_INTERSTITIAL_ADS;
    FirstAdapter(false, [](IAdController& adapter) {
        if (!adapter.IsInterstitialLoaded()) return false;
        adapter.ShowInterstitial();
        return true;
    });
    // The time and the count together space out later ads in CanShowGameOverInterstitial and
    // CanShowLostFocus.
    _lastShowInterstitialTime = RealNow();
    ++_shownInterstitialCount;
}

Task<void> AdManager::AsyncShowInterstitial(InterstitialType type) {
    AdsLoadingOverlay overlay(_services.signalBus);
    auto hasInterstitial = [this] {
        return FirstAdapter(true, [](IAdController& adapter) { return adapter.IsInterstitialLoaded(); });
    };
    if (hasInterstitial()) {
        // The ad is ready, yet on a return to the app the loading overlay is still shown for a
        // short while before it. Other types go straight on.
        if (type == InterstitialType::LostFocus) {
            overlay.Show();
            co_await Delay(LOST_FOCUS_LOADING_SECONDS, TimeBase::Real);
        }
    } else {
        Log::Info("==> Not available interstitial, need to request!");
        const AdsRequestingState state = RequestInterstitial();
        // Empty until a network has answered, which keeps "no answer yet" apart from "failed". It
        // is shared so that the handler does not point into this coroutine's locals.
        auto result = std::make_shared<std::optional<bool>>();
        auto recordResult = [result](bool loaded) { *result = loaded; };
        // Attached after the request because an accepted request clears this list.
        const AdCallback<bool>::HandlerId handler = _onInterstitialLoaded.Add(recordResult);
        Log::InfoF("Requesting interstitial state: {0}", ToText(state));
        if (state == AdsRequestingState::ALLOW || state == AdsRequestingState::IS_REQUESTING) {
            overlay.Show();
            const double asked = RealNow();
            // A network that fails hands over to the next one: the wait ends on a load, once the
            // last network has answered, or after the loading wait.
            auto settled = [this, result, asked] {
                // A false answer counts only once the waterfall has stopped. If the first network
                // fails while the second is still loading, the result is false but the wait goes
                // on; the second network's load turns it true and ends it.
                return (result->has_value() && (**result || !_interstitialWaterfallRunning)) ||
                       RealNow() - asked >= LOADING_WAIT_SECONDS;
            };
            co_await WaitUntil(settled);
        }
        _onInterstitialLoaded.Remove(handler);
    }
    // Asks the adapters and not the recorded result, so an ad that is there counts even if its
    // report has not been handled yet.
    if (!hasInterstitial()) {
        Log::Info("After requesting interstitial, still no ads to show!");
        overlay.Hide();
        co_return;
    }
    overlay.Hide();
    auto opened = std::make_shared<bool>(false);
    auto noteOpening = [opened] { *opened = true; };
    // The handler goes in before the ad is shown so the opening cannot be missed. Clearing first
    // also drops opening handlers that others attached since the last request.
    _onOpeningInterstitialAd.Clear();
    _onOpeningInterstitialAd.Add(noteOpening);
    ShowInterstitial(type);
    const double shownAt = RealNow();
    auto openedOrLate = [this, opened, shownAt] { return *opened || RealNow() - shownAt >= OPENING_WAIT_SECONDS; };
    co_await WaitUntil(openedOrLate);
    // Fired whether the ad opened or the wait ran out. When there was no ad to show, the method
    // has already returned and no welcome appears.
    if (type == InterstitialType::LostFocus) _services.signalBus.Fire(GUIWelcomeBack_Showing{});
}

bool AdManager::CanShowGameOverInterstitial() {
    const double elapsed = RealNow() - _lastShowInterstitialTime;
    // The interval applies only after a first ad in this run. It must have passed in full: with an
    // interval of 60, exactly 60 seconds is still refused.
    if (_shownInterstitialCount > 0 && elapsed <= _gameOverCondition.showInterval) {
        Log::InfoF("Don't allow showing Game Over interstitial because time from last shown is invalid. Time {0}",
                   elapsed);
        return false;
    }
    // From the second opening of the game on, this always allows the ad; on the first, enough
    // matches must have been started.
    if (_services.prefs.GetInt(Constants::PREFS_OPENED_GAME_COUNT, 0) > 1 ||
        GlobalData::StartMatchCount >= _gameOverCondition.firstOpen_startGameCount)
        return true;
    Log::Info("Don't allow showing Game Over interstitial because didn't play enough game on the first time!");
    return false;
}

bool AdManager::CanShowLostFocus() {
    const double elapsed = RealNow() - _lastShowInterstitialTime;
    if (_shownInterstitialCount > 0 && elapsed <= _gameOverCondition.showInterval) {
        Log::InfoF("Don't allow showing Lost Focus interstitial because time from last shown is invalid. Time {0}",
                   elapsed);
        return false;
    }
    const GameScreens screen = GlobalData::CurrentGameScreen;
    // On these screens returning to the app brings no ad, whatever the settings say.
    if (screen == GameScreens::Win || screen == GameScreens::Lose || screen == GameScreens::Transition) return false;
    // Only a stored 1 allows this ad, whereas the general interstitial switch is off only at 0.
    if (ReadStoredRemoteInt(_services.prefs, Keys::CAN_SHOW_LOST_FOCUS_ADS) != 1) return false;
    if (pAnyPopupShowing()) return false;
    return _services.reachability.pIsReachable();
}

// Refreshes the game-over condition alone. The invalid-click condition stays as Initialize read
// it, and the integer settings are read from preferences at each use.
void AdManager::ApplyRemoteData() {
    _gameOverCondition = GameOverInterstitialCondition::Read(
        _services.prefs.GetString(Keys::GAME_OVER_INTERSTITIAL_CONDITION));
}

// ---- rewarded videos ----

bool AdManager::IsVideoLoaded() const {
    return FirstAdapter(true, [](IAdController& adapter) { return adapter.IsRewardedVideoLoaded(); });
}

AdsRequestingState AdManager::RequestVideoRewarded() {
    if (!m_IsInitialized) {
        Log::Error("Do not allow to request rewarded video. Ad Networks did not complete initialization!");
        return AdsRequestingState::DO_NOT_ALLOW;
    }
    // The refusal here means there is nothing to load, so a caller that gets DO_NOT_ALLOW must
    // still ask IsVideoLoaded to know whether it can show one.
    if (IsVideoLoaded()) {
        Log::Info("Cancelled because already loaded rewarded video!");
        return AdsRequestingState::DO_NOT_ALLOW;
    }
    if (_isRequestingVideo) {
        Log::Info("Cancelled because system is requesting rewarded video!");
        return AdsRequestingState::IS_REQUESTING;
    }
    _hasRewarded = false;
    StartOwned([this] { return Waterfall(_videoWaterfall); });
    return AdsRequestingState::ALLOW;
}

bool AdManager::ShowRewardedVideo() {
    IAdController* found = nullptr;
    FirstAdapter(true, [&found](IAdController& adapter) {
        if (!adapter.IsRewardedVideoLoaded()) return false;
        found = &adapter;
        return true;
    });
    // Nothing has been changed at this point, so a failed attempt does not disturb the state of
    // the last video.
    if (!found) return false;
    GlobalData::CurrentNativeScreen = NativeScreens::SHOWN_REWARDED_VIDEO_ADS;
    _startedShowingRewardedVideo = true;
    _videoStartedAt = RealNow();
    // A reward belongs to the video it came with: an earlier video's never counts for this one.
    _hasRewarded = false;
    _watchRewardedVideoState = WatchRewardedVideoState::None;
    _lastWatchRewardedVideoState = WatchRewardedVideoState::None;
    // Comes after the resets: a report made from inside this call would otherwise be overwritten
    // by them.
    found->ShowRewardedVideo();
    return true;
}

// No handlers are called for video loads; the waterfall and AsyncShowRewardedVideo poll the state
// instead.
void AdManager::HandleVideoAdLoaded() { _isRequestingVideo = false; }
void AdManager::HandleVideoAdFailedToLoad() { _isRequestingVideo = false; }
void AdManager::HandleVideoAdOpening() {
    Log::Trace("Rewarded video opening");
    _watchRewardedVideoState = WatchRewardedVideoState::Showing;
}
void AdManager::HandleVideoAdFailedToShow() {
    Log::Trace("Rewarded video failed to show");
    _watchRewardedVideoState = WatchRewardedVideoState::ShownFailed;
}

void AdManager::HandleVideoAdClosed() {
    Log::TraceF("Rewarded video closed (rewarded: {0})", _hasRewarded.load());
    if (_hasRewarded) return;
    // Closed before its reward: skipped, unless it had already failed to show.
    WatchRewardedVideoState state = _watchRewardedVideoState;
    // A reward or a failure may be reported between the read and the write. The exchange stores
    // Skip only if the state is still the one read; otherwise it reloads the state and the loop
    // decides again, so Succeed or ShownFailed is not overwritten. The weak form may also fail for
    // no reason, which the loop absorbs.
    while ((state == WatchRewardedVideoState::None || state == WatchRewardedVideoState::Showing) &&
           !_watchRewardedVideoState.compare_exchange_weak(state, WatchRewardedVideoState::Skip)) {
    }
}

void AdManager::HandleVideoEarnedReward() {
    Log::Trace("Rewarded video earned its reward");
    // The flag is set before the state, so a close arriving between the two lines already sees the
    // reward and does not try to mark the video as skipped.
    _hasRewarded = true;
    _watchRewardedVideoState = WatchRewardedVideoState::Succeed;
}

// Turns the adapter's reports into exactly one outcome per video. Both time limits run from the
// call that showed the video and change only the local copy of the state, so a silent network
// still leads to an outcome.
void AdManager::StepVideoOutcome() {
    if (!_startedShowingRewardedVideo) return;
    WatchRewardedVideoState state = _watchRewardedVideoState;
    const double showing = RealNow() - _videoStartedAt;
    if (state == WatchRewardedVideoState::None && showing > VIDEO_OPEN_LIMIT_SECONDS) {
        Log::ErrorF("A rewarded video did not open within {0} s: counted as failed to show", VIDEO_OPEN_LIMIT_SECONDS);
        state = WatchRewardedVideoState::ShownFailed;
    } else if (state == WatchRewardedVideoState::Showing && showing > FULL_SCREEN_AD_LIMIT_SECONDS) {
        Log::ErrorF("A rewarded video open for {0} s never reported its end: counted as skipped",
                    FULL_SCREEN_AD_LIMIT_SECONDS);
        state = WatchRewardedVideoState::Skip;
    }
    // None and Showing within their limits are not outcomes yet; the next frame looks again.
    if (state != WatchRewardedVideoState::ShownFailed && state != WatchRewardedVideoState::Skip &&
        state != WatchRewardedVideoState::Succeed)
        return;
    Log::TraceF("Rewarded video ended: {0}", ToText(state));
    // Settled before the handlers run, so a handler may start the next video.
    _startedShowingRewardedVideo = false;
    // The live state is reset for the next video, so the outcome is kept here for
    // AsyncShowRewardedVideo to read afterwards.
    _lastWatchRewardedVideoState = state;
    _watchRewardedVideoState = WatchRewardedVideoState::None;
    // This is what wakes AsyncShowRewardedVideo; the state alone would not do, since it is back at
    // None by then.
    ++_videoOutcomesSettled;
    _onWatchVideoReward.Invoke(state == WatchRewardedVideoState::Succeed);
    RequestVideoRewarded();
}

Task<bool> AdManager::AsyncShowRewardedVideo() {
    AdsLoadingOverlay overlay(_services.signalBus);
    if (!IsVideoLoaded()) {
        Log::Info("==> Not available video, need to request!");
        const AdsRequestingState state = RequestVideoRewarded();
        if (state == AdsRequestingState::ALLOW || state == AdsRequestingState::IS_REQUESTING) {
            overlay.Show();
            const double asked = RealNow();
            auto loadedOrLate = [this, asked] {
                // Ends on a load, as soon as the last network has been tried without success, or
                // after the loading wait. Whether a video is really there is then decided by
                // ShowRewardedVideo.
                return IsVideoLoaded() || !_videoWaterfallRunning || RealNow() - asked >= LOADING_WAIT_SECONDS;
            };
            co_await WaitUntil(loadedOrLate);
        }
    }
    // Taken before the video is shown, so even an outcome settled very early is noticed: a count
    // of 4 here means waiting for 5.
    const int settledBefore = _videoOutcomesSettled;
    if (!ShowRewardedVideo()) {
        Log::Info("After requesting Rewarded Video, still no ads to show!");
        overlay.Hide();
        _services.signalBus.Fire(GUINotAvailableVideoPopupSignal_Showing{});
        co_return false;
    }
    overlay.Hide();
    // Until the frame step has settled this video's outcome. (A report that arrives after that,
    // such as the close of a video whose reward was already counted, belongs to no video.)
    auto handled = [this, settledBefore] { return _videoOutcomesSettled > settledBefore; };
    // Has no limit of its own. It relies on StepVideoOutcome to settle a video that falls silent,
    // and so on Tick running.
    co_await WaitUntil(handled);
    Log::Info(std::string("After showing rewarded video, result ") + ToText(_lastWatchRewardedVideoState));
    switch (_lastWatchRewardedVideoState) {
        case WatchRewardedVideoState::Succeed: co_return true;
        case WatchRewardedVideoState::ShownFailed: AnalyticsHelper::LogEvent("rewarded_video_showing_failed"); break;
        case WatchRewardedVideoState::Skip: AnalyticsHelper::LogEvent("rewarded_video_skip"); break;
        default: break;
    }
    co_return false;
}

// ---- banner ----

void AdManager::RequestBanner() {
    IPreferences& prefs = _services.prefs;
    if (ReadStoredRemoteInt(prefs, Keys::CAN_SHOW_BANNER) == 0) {
        Log::Error("Did not allow to load banner!");
        return;
    }
    if (prefs.GetInt(Keys::BANNER_CLICK_TIME_COUNT_TODAY, 0) >= ReadStoredRemoteInt(prefs, Keys::BANNER_CLICK_TIME_LIMIT)) {
        Log::Error("Got limit clicking banner! Can not continue showing banner!");
        return;
    }
    if (_violateBannerClickRule && ReadStoredRemoteInt(prefs, Keys::BANNER_CAN_SHOW_AFTER_INVALID_CASE) == 0) {
        Log::Error("Violate banner click rule. And we don't allow continue showing banner!");
        return;
    }
    if (_requestingBanner) {
        Log::Error("Canceled because system is requesting banner!");
        return;
    }
    _bannerCycle.Replace();
    // Without this, HandleBannerAdLoaded would hide the very banner being requested after an
    // earlier HideBanner.
    _isOnDisableBannerMode = false;
    // Taken after Replace, so that it belongs to the new cycle and HideBanner's Cancel reaches
    // this one.
    CancellationToken token = _bannerCycle.Token();
    StartOwned([this, token] { return BannerCycle(token); });
}

void AdManager::RequestBannerWithDelay(float seconds) {
    const double delay = seconds;
    StartOwned([this, delay] { return DelayedBannerRequest(delay); });
}

// All the conditions are checked by RequestBanner once the delay is over, not when it was
// scheduled. The wait has no banner token, so a HideBanner in the meantime does not end it.
Task<void> AdManager::DelayedBannerRequest(double seconds) {
    co_await Delay(seconds, TimeBase::Real);
    RequestBanner();
}

Task<void> AdManager::BannerCycle(CancellationToken token) {
    // Giving up ends the wait too; otherwise a run without a ready network would keep the cycle
    // waiting for good.
    auto initializedOrNever = [this] { return m_IsInitialized || _initializationGaveUp; };
    co_await WaitUntil(initializedOrNever, token);
    if (!m_IsInitialized) co_return;
    const int limit = ReadStoredRemoteInt(_services.prefs, Keys::BANNER_REQUEST_FAILED_TIME_LIMIT);
    int attempts = 0;
    while (!IsBannerLoaded() && attempts < limit) {
        // Started without being awaited, so attempts keep to their interval however long the
        // networks take. An attempt made while offline asks nobody but still counts towards the
        // limit.
        if (_services.reachability.pIsReachable()) BannerPass(token).Forget();
        ++attempts;
        co_await Delay(BANNER_ATTEMPT_INTERVAL_SECONDS, TimeBase::Real, token);
    }
}

Task<void> AdManager::BannerPass(CancellationToken token) {
    const BannerType type =
        ReadStoredRemoteInt(_services.prefs, Keys::BANNER_ADS_TYPE) == 0 ? BannerType::ADAPTIVE_BANNER : BannerType::NORMAL;
    for (size_t i = 0; i < _priority.size(); ++i) {
        IAdController* adapter = pAdapter(_priority[i]);
        if (!adapter || !adapter->pIsInitialized()) continue;
        if (adapter->IsBannerLoaded()) {
            _requestingBanner = false;
            break;
        }
        // Set before the request for the same reason as in Waterfall: the answer may come from
        // inside the call.
        _requestingBanner = true;
        adapter->RequestBanner(type, _bannerPosition);
        const double asked = RealNow();
        auto answeredOrLate = [this, asked] { return !_requestingBanner || RealNow() - asked >= BANNER_PASS_WAIT_SECONDS; };
        co_await WaitUntil(answeredOrLate, token);
        // An unanswered network must not leave every later banner request refused.
        _requestingBanner = false;
        if (adapter->IsBannerLoaded()) break;
        adapter->HideBanner(true);
    }
    // Asked again after the loop, which ends both when a banner was found and when the networks
    // ran out.
    if (IsBannerLoaded()) ShowBanner();
}

bool AdManager::IsBannerLoaded() const {
    return FirstAdapter(true, [](IAdController& adapter) { return adapter.IsBannerLoaded(); });
}

void AdManager::ShowBanner() {
    FirstAdapter(false, [](IAdController& adapter) {
        if (!adapter.IsBannerLoaded()) return false;
        adapter.ShowBanner();
        return true;
    });
}

void AdManager::HideBanner() {
    _bannerCycle.Cancel();
    FirstAdapter(true, [](IAdController& adapter) {
        adapter.HideBanner(true);
        // Returning false keeps the walk going, so each initialized adapter is told to hide and
        // not just the first.
        return false;
    });
    // A cancelled pass stops at its wait and does not reach its own reset. Left set, the flag
    // would make RequestBanner refuse.
    _requestingBanner = false;
    // A load already under way may still finish after this; the mode makes HandleBannerAdLoaded
    // hide it again.
    _isOnDisableBannerMode = true;
}

void AdManager::HandleBannerAdLoaded() {
    _requestingBanner = false;
    _mainThread.Run([this] {
        if (_isOnDisableBannerMode) HideBanner();
    });
}

void AdManager::HandleBannerAdFailedToLoad() { _requestingBanner = false; }

void AdManager::HandleBannerAdClicked() {
    _mainThread.Run([this] {
        // The clicked banner goes away at once. The daily count in preferences and the next
        // request wait until the player returns, in AfterBannerClickReturn.
        HideBanner();
        GlobalData::CurrentNativeScreen = NativeScreens::CLICKED_BANNER_ADS;
        ++_bannerClickedCount;
        _clickedBannerTimeList.push_back(SceneNow());
    });
}

void AdManager::CheckInvalidBannerClicks() {
    const double now = RealNow();
    // Looks at most once a second, although it is called on each frame step.
    if (now - _checkingInvalidClicksTime < 1.0) return;
    _checkingInvalidClicksTime = now;
    const InvalidClickCheckCondition& condition = _invalidClickCondition;
    // A number or time of 0 or less switches the check off.
    if (condition.click_number <= 0 || condition.time <= 0) return;
    const size_t needed = static_cast<size_t>(condition.click_number);
    if (_clickedBannerTimeList.size() < needed) return;
    const float newest = *std::max_element(_clickedBannerTimeList.begin(), _clickedBannerTimeList.end());
    const float window = static_cast<float>(condition.time);
    // The newest click is already outside the window, so a later click could not form a group with
    // any of these.
    if (SceneNow() - newest > window) {
        _clickedBannerTimeList.clear();
        return;
    }
    // The window reaches back from the newest click. With 3 clicks needed within 10 seconds,
    // clicks at 2, 15 and 18 drop the one at 2 and leave two, which is no violation; a further
    // click at 20 makes three. Clicks exactly the window apart still count together.
    std::erase_if(_clickedBannerTimeList, [newest, window](float t) { return newest - t > window; });
    if (_clickedBannerTimeList.size() < needed) return;
    _violateBannerClickRule = true;
    const int total = _services.prefs.GetInt(Keys::BANNER_TOTAL_INVALID_CLICK_TIME, 0) + 1;
    _services.prefs.SetInt(Keys::BANNER_TOTAL_INVALID_CLICK_TIME, total);
    AnalyticsHelper::SetUserProperty("pr_invalid_number_detect", std::to_string(total));
    AnalyticsHelper::LogEvent("banner_invalid_click", {{"number_detect", std::to_string(total)},
                                                       {"click_number", std::to_string(_clickedBannerTimeList.size())}});
    // Clicks that have been counted as one violation must not be found again a second later.
    _clickedBannerTimeList.clear();
}

// ---- focus ----

std::string AdManager::TodayText() const { return FormatDate(_services.clock.LocalNow()); }

// A missing or unreadable date counts as a new day, and so does a stored date later than today.
bool AdManager::IsNewClickDay() const {
    const std::optional<DateTime> stored = ParseDate(_services.prefs.GetString(Keys::LAST_CLICKED_ADS_DATE));
    return !stored || !SameDay(*stored, _services.clock.LocalNow());
}

// Resets the stored counters only. The count held in memory and the stored date are left to the
// callers.
void AdManager::ResetDailyClickCounters() {
    IPreferences& prefs = _services.prefs;
    prefs.SetInt(Keys::BANNER_CLICK_TIME_COUNT_TODAY, 0);
    prefs.SetInt(Keys::INTERSTITIAL_CLICK_TIME_COUNT_TODAY, 0);
    prefs.SetInt(Keys::BANNER_CLICK_COUNT_TODAY_FIREBASE_EVENT, 0);
}

void AdManager::OnLostFocus() { Log::Trace("Ad manager: the app lost the focus"); }

void AdManager::OnGainedFocus() {
    if (!m_IsInitialized || _disposed) return;
    LifetimeGuard owned(_lifetime.pLifetime());
    IPreferences& prefs = _services.prefs;
    bool newDay = false;
    // Comes before the click is counted, so the first click of a day is stored as 1. The date is
    // written only with a click, so until then each return resets the counters again.
    if (IsNewClickDay()) {
        ResetDailyClickCounters();
        newDay = true;
    }
    // Tells what the player is coming back from: a clicked ad, an ad shown by the game, or a real
    // absence.
    const NativeScreens screen = GlobalData::CurrentNativeScreen;
    if (screen == NativeScreens::CLICKED_BANNER_ADS) AfterBannerClickReturn(newDay);
    if (screen == NativeScreens::CLICKED_INTERSTITIAL_ADS) {
        const int count = prefs.GetInt(Keys::INTERSTITIAL_CLICK_TIME_COUNT_TODAY, 0) + 1;
        prefs.SetInt(Keys::INTERSTITIAL_CLICK_TIME_COUNT_TODAY, count);
        prefs.SetString(Keys::LAST_CLICKED_ADS_DATE, TodayText());
        // Logged at the limit and again for each further click that day, with the count reached.
        if (count >= ReadStoredRemoteInt(prefs, Keys::INTERSTITIAL_CLICK_TIME_LIMIT))
            AnalyticsHelper::LogEvent("max_interstitial_click", {{"number_click", int64_t{count}}});
        prefs.Save();
    }
    // Only a real absence may bring a lost-focus ad. Coming back from one of the game's own ads
    // would otherwise start the next one.
    if (screen != NativeScreens::CLICKED_BANNER_ADS && screen != NativeScreens::CLICKED_INTERSTITIAL_ADS &&
        screen != NativeScreens::SHOWN_INTERSTITIAL_ADS && screen != NativeScreens::SHOWN_REWARDED_VIDEO_ADS &&
        screen != NativeScreens::SHOWN_APP_OPEN_ADS) {
        if (CanShowLostFocus()) {
            StartOwned([this] { return AsyncShowInterstitial(InterstitialType::LostFocus); });
        } else if (!FirstAdapter(true, [](IAdController& adapter) { return adapter.IsInterstitialLoaded(); })) {
            // No ad may be shown now, so one is loaded for later unless one is already waiting.
            RequestInterstitial();
        }
        if (!IsVideoLoaded()) RequestVideoRewarded();
    }
    // Cleared at the end so that the next return is not taken for a return from this same ad.
    GlobalData::CurrentNativeScreen = NativeScreens::NORMAL;
}

void AdManager::AfterBannerClickReturn(bool newDay) {
    IPreferences& prefs = _services.prefs;
    const float now = SceneNow();
    // A time of 0 stands for no earlier click. With a valid duration of 30, a return at 120 after
    // one at 100 is a follow-up and gets the delay for invalid clicks; a return at 140 gets the
    // ordinary one.
    const bool followUp =
        _lastBannerClickTime > 0 &&
        now - _lastBannerClickTime < static_cast<float>(ReadStoredRemoteInt(prefs, Keys::VALID_DURATION_BETWEEN_2_BANNER_CLICKS));
    _lastBannerClickTime = now;
    const int today = prefs.GetInt(Keys::BANNER_CLICK_TIME_COUNT_TODAY, 0) + 1;
    prefs.SetInt(Keys::BANNER_CLICK_TIME_COUNT_TODAY, today);
    prefs.SetString(Keys::LAST_CLICKED_ADS_DATE, TodayText());
    // Keeps the highest daily number seen: with 3 stored, a fourth click raises it to 4, and a day
    // with fewer clicks changes nothing.
    if (prefs.GetInt(Keys::BANNER_MAX_CLICK_ONE_DAY, 0) < _bannerClickedCount) {
        prefs.SetInt(Keys::BANNER_MAX_CLICK_ONE_DAY, _bannerClickedCount);
        AnalyticsHelper::SetUserProperty("pr_max_banner_click_day", std::to_string(_bannerClickedCount));
    }
    HideBanner();
    // With a limit of 3, the first and second click of the day schedule a new banner; the third
    // leaves it hidden and is logged instead.
    if (today < ReadStoredRemoteInt(prefs, Keys::BANNER_CLICK_TIME_LIMIT)) {
        const int delay = followUp ? ReadStoredRemoteInt(prefs, Keys::BANNER_REQUEST_AFTER_INVALID_CLICKS_DELAY_TIME)
                                   : ReadStoredRemoteInt(prefs, Keys::BANNER_REQUEST_AFTER_CLICK_DELAY_TIME);
        RequestBannerWithDelay(static_cast<float>(delay));
    } else {
        AnalyticsHelper::LogEvent("max_banner_click", {{"number_click", int64_t{today}}});
    }
    prefs.Save();
    if (newDay) _bannerClickedCount = 0;
}

}  // namespace Tolva::Glimmer
