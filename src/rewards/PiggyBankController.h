#pragma once
// The piggy bank (project-wide): from level 15 on, each star won on the highest unlocked level
// drops 15 coins into it, up to its capacity: 15 x the stars of the first drop (45 before any)
// until the first, free break, 800 after. A full bank breaks for all its coins, the first time
// for free, afterwards once enough rewarded videos were watched; a full bank not broken within
// 5 days is emptied.
//
// Time is the injected wall clock's UTC. The expiry is stored as "dd/MM/yyyy HH:mm:ss". A full
// bank whose stored expiry does not read (a damaged value, or none) starts its 5 days again from
// now with an error line: its coins are the player's, and one unreadable value must not throw
// them away. A clock set back never leaves more than 5 days to run: the expiry is pulled in to
// now + 5 days.
//
// Once a second while full (real time, ticked with the project scope) the remaining time is
// published (GUIPiggyBankRemainingTime_Changed), or the bank is emptied when it has run out.
// Break hands the coins to the reward presentation (GUIRewarding_Showing) and empties the bank in
// one preferences batch, so a kill can neither lose them nor let the bank be broken twice.
#include <string>
#include <string_view>

#include "platform/container/Lifecycle.h"
#include "platform/prefs/Preferences.h"
#include "platform/signals/SignalBus.h"
#include "platform/time/DateTime.h"
#include "platform/time/FrameTime.h"
#include "platform/time/WallClock.h"

namespace Tolva::Glimmer {

class PiggyBankController final : public Tolva::Platform::IInitializable, public Tolva::Platform::ITickable {
public:
    static constexpr int COINS_PER_STAR = 15;
    static constexpr int MAX_COINS = 800;
    static constexpr int DEFAULT_TUTORIAL_MAX_COINS = 45;
    static constexpr int EXPIRY_DAYS = 5;
    static constexpr int64_t EXPIRY_SECONDS = EXPIRY_DAYS * Tolva::Platform::SECONDS_PER_DAY;
    static constexpr double COUNTDOWN_INTERVAL_SECONDS = 1.0;

    static constexpr std::string_view PREFS_REMOTE_DATA = "prefs_piggy_bank_remote_data";
    static constexpr std::string_view PREFS_COLLECTED_COIN = "prefs_piggy_bank_collected_coin";
    static constexpr std::string_view PREFS_WATCHED_VIDEO_COUNT = "prefs_piggy_bank_watched_video_count";
    static constexpr std::string_view PREFS_SHOWN_TUTORIAL = "prefs_piggy_bank_shown_tutorial";
    static constexpr std::string_view PREFS_EXPIRED_TIME = "prefs_piggy_bank_expired_time";
    static constexpr std::string_view PREFS_TUTORIAL_MAX_COINS = "prefs_pb_tutorial_max_coins";

    struct RemoteData {
        bool enabledRewardedVideo = true;
        int numberVideoToUnlock = 20;
    };

    PiggyBankController(Tolva::Platform::SignalBus& signals, Tolva::Platform::IPreferences& prefs,
                        const Tolva::Platform::IWallClock& clock, const Tolva::Platform::FrameTime& time);

    // Reads the settings and the stored expiry; a full bank starts its countdown.
    void Initialize() override;
    // The countdown's step, once a second of real time while full.
    void Tick() override;

    void ApplyRemoteData();
    int GetCollectedCoins() const;
    int GetMaxCoins() const;
    bool IsFullCoins() const { return GetCollectedCoins() >= GetMaxCoins(); }
    void SetTutorialMaxCoin(int coins);

    void CollectCoin(int amount);
    void Break();
    void TimeEnded();
    void ConfirmWatchedVideo();
    int GetWatchedVideoCount() const;
    int GetNumberVideosNeedToWatch() const { return _remote.numberVideoToUnlock; }
    bool CanUseRewardedVideo() const { return _remote.enabledRewardedVideo; }
    bool DidShowTutorial() const;
    void ConfirmShownTutorial();
    // "4d 23:5:9" while full, else "".
    std::string GetRemainingTime() const;
    // Seconds left while full (never above 5 days), else 0.
    int64_t pRemainingSeconds() const;
    Tolva::Platform::DateTime pExpiredTime() const { return _expiredTime; }
    bool pCountingDown() const { return _countingDown; }

    // Set when a coin drop filled the bank; the win popup reads and clears it.
    bool pJustGotFullCoins = false;

private:
    void StartCountDown();
    void StopCountDown();
    void Empty();
    void StoreExpiry(Tolva::Platform::DateTime expiry);

    Tolva::Platform::SignalBus& _signals;
    Tolva::Platform::IPreferences& _prefs;
    const Tolva::Platform::IWallClock& _clock;
    const Tolva::Platform::FrameTime& _time;
    RemoteData _remote;
    Tolva::Platform::DateTime _expiredTime;
    bool _countingDown = false;
    double _nextStepAt = 0;
};

}  // namespace Tolva::Glimmer
