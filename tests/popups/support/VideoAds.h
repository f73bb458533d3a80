#pragma once
// An ad manager whose rewarded video the test drives: loaded or not, the request's answer, a video
// that loads after some frames, and the end of a video shown (watched to its reward or not).
#include "popups/support/SettingsFakes.h"

namespace Tolva::Glimmer::Testing {

class VideoAds final : public IAdManager {
public:
    bool loaded = false;
    AdsRequestingState answer = AdsRequestingState::ALLOW;
    int requests = 0, shows = 0;
    bool showing = false;

    // Ends the video shown: its handlers hear whether it was watched to the reward.
    void EndVideo(bool watched) {
        showing = false;
        _video.Invoke(watched);
    }
    int pHandlers() const { return static_cast<int>(_video.pCount()); }

    bool IsVideoLoaded() const override { return loaded; }
    bool ShowRewardedVideo() override {
        if (!loaded) return false;
        ++shows;
        showing = true;
        loaded = false;
        return true;
    }
    AdCallback<bool>& onWatchVideoReward() override { return _video; }
    Tolva::Platform::Task<bool> AsyncShowRewardedVideo() override { co_return false; }
    AdsRequestingState RequestVideoRewarded() override {
        ++requests;
        return answer;
    }
    bool CanShowGameOverInterstitial() override { return false; }
    Tolva::Platform::Task<void> AsyncShowInterstitial(InterstitialType) override { co_return; }
    void ShowInterstitial(InterstitialType) override {}
    bool IsInterstitialLoaded() override { return false; }
    AdsRequestingState RequestInterstitial() override { return AdsRequestingState::DO_NOT_ALLOW; }
    AdCallback<bool>& onInterstitialLoaded() override { return _loaded; }
    AdCallback<>& onOpeningInterstitialAd() override { return _opening; }
    AdCallback<>& onClosedInterstitialAd() override { return _closed; }
    void RequestBanner() override {}
    void RequestBannerWithDelay(float) override {}
    bool IsBannerLoaded() const override { return false; }
    void ShowBanner() override {}
    void HideBanner() override {}

private:
    AdCallback<bool> _video, _loaded;
    AdCallback<> _opening, _closed;
};

}  // namespace Tolva::Glimmer::Testing
