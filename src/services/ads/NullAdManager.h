#pragma once
// The ad manager with no ad network behind it, until the real one exists: nothing is ever
// loaded, every request is refused (DO_NOT_ALLOW, and a refused interstitial request tells
// onInterstitialLoaded false), an interstitial completes at once, a rewarded video answers
// false after the video-not-available notice, and the game-over interstitial is never due.
#include "platform/signals/SignalBus.h"
#include "services/ads/IAdManager.h"

namespace Tolva::Glimmer {

class NullAdManager final : public IAdManager {
public:
    explicit NullAdManager(Tolva::Platform::SignalBus& signalBus) : _signalBus(signalBus) {}

    bool IsVideoLoaded() const override { return false; }
    bool ShowRewardedVideo() override { return false; }
    AdCallback<bool>& onWatchVideoReward() override { return _onWatchVideoReward; }
    Tolva::Platform::Task<bool> AsyncShowRewardedVideo() override;
    AdsRequestingState RequestVideoRewarded() override { return AdsRequestingState::DO_NOT_ALLOW; }

    bool CanShowGameOverInterstitial() override { return false; }
    Tolva::Platform::Task<void> AsyncShowInterstitial(InterstitialType type) override;
    void ShowInterstitial(InterstitialType) override {}
    bool IsInterstitialLoaded() override { return false; }
    AdsRequestingState RequestInterstitial() override;
    AdCallback<bool>& onInterstitialLoaded() override { return _onInterstitialLoaded; }
    AdCallback<>& onOpeningInterstitialAd() override { return _onOpeningInterstitialAd; }
    AdCallback<>& onClosedInterstitialAd() override { return _onClosedInterstitialAd; }

    void RequestBanner() override {}
    void RequestBannerWithDelay(float) override {}
    bool IsBannerLoaded() const override { return false; }
    void ShowBanner() override {}
    void HideBanner() override {}

private:
    Tolva::Platform::SignalBus& _signalBus;
    AdCallback<bool> _onWatchVideoReward;
    AdCallback<bool> _onInterstitialLoaded;
    AdCallback<> _onOpeningInterstitialAd;
    AdCallback<> _onClosedInterstitialAd;
};

}  // namespace Tolva::Glimmer
