/*
 * Keeps a capped coin count in preferences and runs an expiry countdown while it is full.
 * CollectCoin fills the bank and, on reaching capacity, stores the expiry and starts the countdown
 * that Tick advances. The bank is emptied by Break, which pays out, or by TimeEnded, which does
 * not. Fullness is worked out afresh from preferences on each query, while the expiry and the
 * countdown are also held in memory, so Initialize must restore them at start.
 */
#include "rewards/PiggyBankController.h"

#include <algorithm>
#include <optional>

#include "contracts/RewardSignals.h"
#include "platform/log/Log.h"
#include "platform/resources/JsonRecord.h"
#include "platform/time/DateText.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

// The current time only fills _expiredTime until Initialize reads the stored one.
PiggyBankController::PiggyBankController(SignalBus& signals, IPreferences& prefs, const IWallClock& clock,
                                         const FrameTime& time)
    : _signals(signals), _prefs(prefs), _clock(clock), _time(time), _expiredTime(clock.UtcNow()) {}

void PiggyBankController::Initialize() {
    ApplyRemoteData();
    const std::string stored = _prefs.GetString(PREFS_EXPIRED_TIME, "");
    const std::optional<DateTime> expiry = ParseDateTime(stored);
    _expiredTime = expiry.value_or(_clock.UtcNow());
    // A bank that is not full needs no expiry, so an unreadable one is ignored without an error.
    if (!IsFullCoins()) return;
    if (!expiry) {
        Log::ErrorF("Piggy bank: the stored expiry time '{0}' does not read; the full bank's {1} days start again from now",
                    stored, EXPIRY_DAYS);
        StoreExpiry(_clock.UtcNow().AddSeconds(EXPIRY_SECONDS));
    }
    // An expiry that passed between runs is not handled here; the first countdown step, a second
    // later, empties the bank.
    StartCountDown();
}

void PiggyBankController::ApplyRemoteData() {
    _remote = ReadRecordOrDefaults(_prefs.GetString(PREFS_REMOTE_DATA, ""), PREFS_REMOTE_DATA, "Piggy bank remote data",
                                   RemoteData{}, [](JsonReader& in, RemoteData& out) {
                                       // Each field's current value is also its fallback, so a
                                       // record that names one setting leaves the other at its
                                       // default.
                                       in.Optional("enabledRewardedVideo", out.enabledRewardedVideo,
                                                   out.enabledRewardedVideo);
                                       in.Optional("numberVideoToUnlock", out.numberVideoToUnlock,
                                                   out.numberVideoToUnlock);
                                   });
}

int PiggyBankController::GetCollectedCoins() const { return std::max(0, _prefs.GetInt(PREFS_COLLECTED_COIN, 0)); }

// Capacity depends on the tutorial flag: a bank full at 45 is no longer full once the flag raises
// it to 800.
int PiggyBankController::GetMaxCoins() const {
    return DidShowTutorial() ? MAX_COINS : _prefs.GetInt(PREFS_TUTORIAL_MAX_COINS, DEFAULT_TUTORIAL_MAX_COINS);
}

void PiggyBankController::SetTutorialMaxCoin(int coins) { _prefs.SetInt(PREFS_TUTORIAL_MAX_COINS, coins); }

void PiggyBankController::StoreExpiry(DateTime expiry) {
    _expiredTime = expiry;
    _prefs.SetString(PREFS_EXPIRED_TIME, FormatDateTime(expiry));
}

void PiggyBankController::CollectCoin(int amount) {
    // Leaving early keeps a full bank's expiry where it is; later drops must not extend it.
    if (IsFullCoins()) return;
    // Added in 64 bits so that a large amount cannot overflow before the clamp. At capacity 800,
    // 790 + 45 = 835 is stored as 800.
    const long long collected = static_cast<long long>(GetCollectedCoins()) + amount;
    _prefs.SetInt(PREFS_COLLECTED_COIN, static_cast<int>(std::clamp<long long>(collected, 0, GetMaxCoins())));
    pJustGotFullCoins = false;
    if (!IsFullCoins()) return;
    StoreExpiry(_clock.UtcNow().AddSeconds(EXPIRY_SECONDS));
    StartCountDown();
    pJustGotFullCoins = true;
}

void PiggyBankController::StartCountDown() {
    _countingDown = true;
    _nextStepAt = _time.pRealtimeSinceStartup() + COUNTDOWN_INTERVAL_SECONDS;
}

void PiggyBankController::StopCountDown() { _countingDown = false; }

int64_t PiggyBankController::pRemainingSeconds() const {
    if (!IsFullCoins()) return 0;
    // Capped here too, so that a reading taken between two ticks after the clock was set back
    // stays within 5 days.
    return std::min(SecondsBetween(_clock.UtcNow(), _expiredTime), EXPIRY_SECONDS);
}

std::string PiggyBankController::GetRemainingTime() const {
    if (!IsFullCoins()) return "";
    return FormatDaysHoursMinutesSeconds(pRemainingSeconds());
}

void PiggyBankController::Tick() {
    if (!_countingDown || _time.pRealtimeSinceStartup() < _nextStepAt) return;
    // Counted from now rather than from the missed step, so a 5-second stall causes one step, not
    // five.
    _nextStepAt = _time.pRealtimeSinceStartup() + COUNTDOWN_INTERVAL_SECONDS;
    // The coins or the capacity may have changed since the countdown started.
    if (!IsFullCoins()) {
        StopCountDown();
        return;
    }
    // Real time only paces the steps; the wall clock decides expiry, so time spent with the game
    // closed counts.
    const int64_t remaining = SecondsBetween(_clock.UtcNow(), _expiredTime);
    if (remaining <= 0) {
        TimeEnded();
        return;
    }
    // A clock set back: the bank still empties at most 5 days from now.
    if (remaining > EXPIRY_SECONDS) StoreExpiry(_clock.UtcNow().AddSeconds(EXPIRY_SECONDS));
    _signals.Fire(GUIPiggyBankRemainingTime_Changed{.isEnded = false, .remainingTimeFormat = GetRemainingTime()});
}

// Clears the watched videos along with the coins, so the next full bank needs its own. Callers
// wrap it in a batch to keep both writes together.
void PiggyBankController::Empty() {
    _prefs.SetInt(PREFS_COLLECTED_COIN, 0);
    _prefs.SetInt(PREFS_WATCHED_VIDEO_COUNT, 0);
}

void PiggyBankController::TimeEnded() {
    _prefs.Batch([this] { Empty(); });
    StopCountDown();
    _signals.Fire(GUIPiggyBankRemainingTime_Changed{.isEnded = true, .remainingTimeFormat = ""});
}

void PiggyBankController::Break() {
    // The payout is the capacity, read before the signal's handlers run.
    const int coins = GetMaxCoins();
    // The presentation credits inside this batch: the coins and the emptied bank are one write.
    _prefs.Batch([&] {
        Empty();
        _signals.Fire(GUIRewarding_Showing{.coinAmount = coins, .boosterRewards = {}});
    });
    StopCountDown();
    _signals.Fire(GUIPiggyBankRemainingTime_Changed{.isEnded = true, .remainingTimeFormat = ""});
    AnalyticsHelper::LogEvent("piggybank_get_gift");
}

void PiggyBankController::ConfirmWatchedVideo() {
    // Stops at the required number: with 20 needed, a 21st video leaves the count at 20.
    _prefs.SetInt(PREFS_WATCHED_VIDEO_COUNT, std::clamp(GetWatchedVideoCount() + 1, 0, GetNumberVideosNeedToWatch()));
}

int PiggyBankController::GetWatchedVideoCount() const { return std::max(0, _prefs.GetInt(PREFS_WATCHED_VIDEO_COUNT, 0)); }

bool PiggyBankController::DidShowTutorial() const { return _prefs.GetInt(PREFS_SHOWN_TUTORIAL, 0) == 1; }
void PiggyBankController::ConfirmShownTutorial() { _prefs.SetInt(PREFS_SHOWN_TUTORIAL, 1); }

}  // namespace Tolva::Glimmer
