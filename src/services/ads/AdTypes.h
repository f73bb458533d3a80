#pragma once
// The ad manager's vocabulary, shared with its callers and the network adapters.
#include <cstdint>

namespace Tolva::Glimmer {

enum class AdProvider : int32_t {
    Admob = 0,
    UnityAds = 1,
    FacebookAudienceNetwork = 2,
};

// The moments an interstitial may be shown at.
enum class InterstitialType : int32_t {
    OpenApp = 0,
    LostFocus = 1,
    PauseReplay = 2,
    Win = 3,
    Lose = 4,
};

// Why no interstitial can be shown in this run as things stand (the ad manager's answer).
enum class NoInterstitialReason : int32_t {
    NoAdNetwork = 0,          // no network can start (none set up, every one off or failed, or none in time)
    NoInternet = 1,
    SwitchedOffRemotely = 2,  // the remote configuration's "show_interstitial" is 0
    ClickLimitReached = 3,    // today's interstitial clicks reached their limit
};

// How the last rewarded video ended.
enum class WatchRewardedVideoState : int32_t {
    None = 0,
    Showing = 1,
    ShownFailed = 2,
    Skip = 3,
    Succeed = 4,
};

// What a request call did: refused, started, or left to a request already running.
enum class AdsRequestingState : int32_t {
    DO_NOT_ALLOW = 0,
    ALLOW = 1,
    IS_REQUESTING = 2,
};

enum class BannerType : int32_t {
    ADAPTIVE_BANNER = 0,
    NORMAL = 1,
};

enum class BannerPosition : int32_t {
    TOP = 0,
    BOTTOM = 1,
};

}  // namespace Tolva::Glimmer
