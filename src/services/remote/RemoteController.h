#pragma once
// Fetches the game's tuning values once per run, right after start-up, and copies every value of
// the remote key table into its preferences key. From then on each feature reads its own key and
// never talks to the service; a value fetched in this run reaches features that read their key
// later in the run, and every later run from its start.
//
// A project-wide service: Initialize() runs at the project scope's start. Every completion of the
// service arrives on the main thread; nothing else touches this state.
#include <string_view>

#include "contracts/LuckyWheelPieces.h"
#include "platform/container/Lifecycle.h"
#include "services/remote/RemoteConfigService.h"

namespace Tolva::Platform {
class IPreferences;
}

namespace Tolva::Glimmer {

// The complete gift's remote settings (the win popup reads them).
struct CompleteGiftRemoteData {
    bool enabledRewardedVideo = true;
    int activeLevel = 0;
};

// The lucky wheel's remote settings: the video spin allowed, whether the piece is drawn by the
// pieces' chance thresholds (else uniformly), and the eight pieces. A payload that does not read
// (pieces not exactly eight, a category outside 0 ... 5, an amount outside 0 ... 1,000,000, a
// chance outside 0 ... 100) is replaced whole by these defaults, with one error line.
struct LuckyWheelRemoteData {
    static constexpr int MAX_AMOUNT = 1000000;
    bool enabledRewardedVideo = true;
    bool controlResultReward = true;
    LuckyWheelPieces pieces = DEFAULT_LUCKY_WHEEL_PIECES;
};

class RemoteController final : public Tolva::Platform::IInitializable {
public:
    static constexpr std::string_view PREFS_LOADING_TIME = "prefs_loading_time";
    static constexpr std::string_view PREFS_COMPLETE_GIFT_REMOTE_DATA = "prefs_complete_gift_remote_data";
    static constexpr std::string_view PREFS_LUCKY_WHEEL_REMOTE_DATA = "prefs_lucky_wheel_remote_data";

    RemoteController(IRemoteConfigService& service, Tolva::Platform::IPreferences& prefs);

    // Checks the service's dependencies; when they are there, readies analytics and fetches.
    void Initialize() override;

    // A fetch succeeded and all its values are stored. The loading scene waits for it.
    bool pHasFetched() const { return _fetchedSuccessful && _savedRemoteData; }
    bool pIsInitialized() const { return _isInitialized; }
    // A fetch has finished, successfully or not.
    bool pFetchFinished() const { return _hasFetched; }

    // Parse the two payloads from the store (empty: the defaults). Called after the loading wait,
    // whether or not the fetch succeeded.
    void ApplyCompleteGiftRemoteData();
    void ApplyLuckyWheelRemoteData();
    bool CanCompleteGiftUseRewardedVideo() const { return _completeGiftRemoteData.enabledRewardedVideo; }
    int GetActiveLevelForCompleteGift() const { return _completeGiftRemoteData.activeLevel; }
    bool CanLuckyWheelUseRewardedVideo() const { return _luckyWheelRemoteData.enabledRewardedVideo; }
    const LuckyWheelRemoteData& pLuckyWheelRemoteData() const { return _luckyWheelRemoteData; }

private:
    void Fetch();
    void OnFetchResult(RemoteFetchOutcome outcome);
    void SaveRemoteData();

    IRemoteConfigService& _service;
    Tolva::Platform::IPreferences& _prefs;
    bool _isInitialized = false;
    bool _hasFetched = false;
    bool _fetchedSuccessful = false;
    bool _savedRemoteData = false;
    CompleteGiftRemoteData _completeGiftRemoteData;
    LuckyWheelRemoteData _luckyWheelRemoteData;
};

}  // namespace Tolva::Glimmer
