#pragma once
// The one way the game shows advertisements: rewarded videos the player chooses to watch,
// interstitials at fixed moments, and a banner. No caller ever waits on an ad for good:
// the task forms complete (interstitial) or answer false (rewarded video) when no ad can
// be had, and requests answer with an AdsRequestingState.
#include "platform/tasks/Task.h"
#include "services/ads/AdCallback.h"
#include "services/ads/AdTypes.h"

namespace Tolva::Glimmer {

class IAdManager {
public:
    virtual ~IAdManager() = default;

    // ---- rewarded video ----
    // Callback form: when IsVideoLoaded(), attach a handler to onWatchVideoReward() (it is
    // called once, with true only when the network reported the reward, and should detach
    // itself) and call ShowRewardedVideo(), true if a video started. Otherwise the caller
    // handles the absence itself, usually with the video-not-available notice.
    virtual bool IsVideoLoaded() const = 0;
    virtual bool ShowRewardedVideo() = 0;
    virtual AdCallback<bool>& onWatchVideoReward() = 0;
    // Task form: true only when a video was watched to its reward; the waits and the
    // not-available notice are handled inside.
    virtual Tolva::Platform::Task<bool> AsyncShowRewardedVideo() = 0;
    // Starts loading a video early.
    virtual AdsRequestingState RequestVideoRewarded() = 0;

    // ---- interstitials ----
    // The frequency rule for the PauseReplay, Win and Lose interstitials.
    virtual bool CanShowGameOverInterstitial() = 0;
    // Completes once an interstitial has been shown, or at once when none can be had. Never fails.
    virtual Tolva::Platform::Task<void> AsyncShowInterstitial(InterstitialType type) = 0;
    // Shows a loaded interstitial at once, or does nothing.
    virtual void ShowInterstitial(InterstitialType type) = 0;
    virtual bool IsInterstitialLoaded() = 0;
    virtual AdsRequestingState RequestInterstitial() = 0;
    // Called with the outcome of a request (false for a refused one).
    virtual AdCallback<bool>& onInterstitialLoaded() = 0;
    virtual AdCallback<>& onOpeningInterstitialAd() = 0;
    virtual AdCallback<>& onClosedInterstitialAd() = 0;

    // ---- banner ----
    virtual void RequestBanner() = 0;
    virtual void RequestBannerWithDelay(float seconds) = 0;
    virtual bool IsBannerLoaded() const = 0;
    virtual void ShowBanner() = 0;
    // Hides every banner and throws away one still arriving.
    virtual void HideBanner() = 0;
};

}  // namespace Tolva::Glimmer
