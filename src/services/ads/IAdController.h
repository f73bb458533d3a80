#pragma once
// The two sides between the ad manager and one ad network:
//   IAdController     what the manager asks of a network's adapter (one adapter per network);
//   IAdNetworkEvents  what an adapter reports back: the manager's handler operations.
//
// Adapters may report from any thread: a network's SDK calls back on whatever thread it uses,
// and the adapter passes the event on there. The manager only sets flags on the calling thread
// and does everything else on the main thread.
#include <functional>

#include "services/ads/AdRecords.h"
#include "services/ads/AdTypes.h"

namespace Tolva::Glimmer {

class AdView;

class IAdNetworkEvents {
public:
    virtual ~IAdNetworkEvents() = default;

    virtual void HandleBannerAdLoaded() = 0;
    virtual void HandleBannerAdFailedToLoad() = 0;
    virtual void HandleBannerAdClicked() = 0;
    virtual void HandleBannerAdClosed() = 0;

    virtual void HandleInterstitialAdLoaded() = 0;
    virtual void HandleInterstitialAdFailedToLoad() = 0;
    virtual void HandleInterstitialAdOpening() = 0;
    virtual void HandleInterstitialAdClosed() = 0;
    virtual void HandleInterstitialAdClicked() = 0;

    virtual void HandleVideoAdLoaded() = 0;
    virtual void HandleVideoAdFailedToLoad() = 0;
    virtual void HandleVideoAdOpening() = 0;
    virtual void HandleVideoAdFailedToShow() = 0;
    virtual void HandleVideoAdClosed() = 0;
    virtual void HandleVideoEarnedReward() = 0;

    // The host object of ads whose SDK needs one.
    virtual AdView& pView() = 0;
    // Runs `work` on the main thread: at once when called there, else at the manager's next frame step.
    virtual void RunOnMainThread(std::function<void()> work) = 0;
};

// One network's adapter. Every call comes from the main thread.
class IAdController {
public:
    virtual ~IAdController() = default;

    virtual void Init(IAdNetworkEvents& manager, const AdUnitSetting& settings) = 0;
    virtual bool pIsInitialized() const = 0;
    // False once it is known that the network will not start in this run (its SDK is switched
    // off, or said its initialisation failed).
    virtual bool pCanInitialize() const { return true; }
    virtual void SetIsInitialized(bool initialized) = 0;

    virtual void RequestBanner(BannerType type, BannerPosition position) = 0;
    virtual bool IsBannerLoaded() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner(bool destroy) = 0;
    virtual void SetBannerPosition(BannerPosition position) = 0;

    virtual void RequestInterstitial() = 0;
    virtual bool IsInterstitialLoaded() = 0;
    virtual void ShowInterstitial() = 0;

    virtual void RequestRewardedVideo() = 0;
    virtual bool IsRewardedVideoLoaded() = 0;
    virtual void ShowRewardedVideo() = 0;

    virtual void OnApplicationPause(bool paused) = 0;
    virtual void Dispose() = 0;
};

}  // namespace Tolva::Glimmer
