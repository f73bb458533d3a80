#pragma once
// Stand-ins the settings tests bind in place of the sound and ad services: a sound controller that
// keeps its two switches and counts the popup sounds, and an ad manager whose game-over rule the
// test sets, whose interstitial lasts until the test ends it, and which counts video requests; its
// rewarded video is loaded and its requests answered as the test says.
#include <vector>

#include "platform/tasks/Task.h"
#include "services/ads/IAdManager.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer::Testing {

class KeptSwitchesSound final : public NullSoundController {
public:
    bool sound = true, music = true;
    int opens = 0, closes = 0;
    bool IsSoundOn() const override { return sound; }
    bool IsMusicOn() const override { return music; }
    void SwitchSound() override { sound = !sound; }
    void SwitchMusic() override { music = !music; }
    void PlayOpenPopup() override { ++opens; }
    void PlayClosePopup() override { ++closes; }
};

class ScriptedAds final : public IAdManager {
public:
    bool canShowGameOver = true;
    std::vector<InterstitialType> interstitials;
    Tolva::Platform::TaskCompletionSource<void> interstitialClosed;
    int videoRequests = 0;
    bool videoLoaded = false;
    AdsRequestingState requestAnswer = AdsRequestingState::DO_NOT_ALLOW;
    bool videoWatched = false;  // what a rewarded video ends with
    int videosShown = 0;

    bool IsVideoLoaded() const override { return videoLoaded; }
    bool ShowRewardedVideo() override {
        if (!videoLoaded) return false;
        ++videosShown;
        return true;
    }
    AdCallback<bool>& onWatchVideoReward() override { return _video; }
    Tolva::Platform::Task<bool> AsyncShowRewardedVideo() override {
        ++videosShown;
        co_return videoWatched;
    }
    AdsRequestingState RequestVideoRewarded() override {
        ++videoRequests;
        return requestAnswer;
    }
    bool CanShowGameOverInterstitial() override { return canShowGameOver; }
    Tolva::Platform::Task<void> AsyncShowInterstitial(InterstitialType type) override {
        interstitials.push_back(type);
        co_await interstitialClosed.GetTask();
    }
    void ShowInterstitial(InterstitialType) override {}
    bool IsInterstitialLoaded() override { return false; }
    AdsRequestingState RequestInterstitial() override { return AdsRequestingState::DO_NOT_ALLOW; }
    AdCallback<bool>& onInterstitialLoaded() override { return _loaded; }
    AdCallback<>& onOpeningInterstitialAd() override { return _opening; }
    AdCallback<>& onClosedInterstitialAd() override { return _closed; }
    void RequestBanner() override {}
    void RequestBannerWithDelay(float) override {}
    bool IsBannerLoaded() const override { return true; }
    void ShowBanner() override {}
    void HideBanner() override {}

private:
    AdCallback<bool> _video, _loaded;
    AdCallback<> _opening, _closed;
};

}  // namespace Tolva::Glimmer::Testing
