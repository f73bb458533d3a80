#pragma once
// The ad manager on the virtual clock with scripted network adapters: each FakeAdapter says what
// it was asked and answers only when the test makes it (or at once, when told to).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/scene/Scene.h"
#include "platform/signals/SignalBus.h"
#include "platform/support/LoopFixture.h"
#include "platform/time/WallClock.h"
#include "play/GlobalData.h"
#include "services/ads/AdManager.h"
#include "services/ads/AdSignals.h"
#include "services/ads/AdView.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/support/ServiceFakes.h"

namespace Tolva::Glimmer::Testing {

class FakeAdapter final : public IAdController {
public:
    explicit FakeAdapter(AdProvider provider) : provider(provider) {}

    AdProvider provider;
    IAdNetworkEvents* manager = nullptr;
    AdUnitSetting unit;
    bool initialized = false;
    bool bannerLoaded = false, interstitialLoaded = false, videoLoaded = false;
    bool bannerShown = false;
    bool disposed = false;
    // An answer given inside the request call itself (nullopt: the test answers).
    std::optional<bool> answerBanners, answerInterstitials, answerVideos;
    int bannerRequests = 0, interstitialRequests = 0, videoRequests = 0;
    int bannerShows = 0, bannerHides = 0, interstitialShows = 0, videoShows = 0;
    std::vector<BannerType> bannerTypes;
    std::vector<BannerPosition> bannerPositions;

    void Init(IAdNetworkEvents& m, const AdUnitSetting& settings) override {
        manager = &m;
        unit = settings;
    }
    bool pIsInitialized() const override { return initialized; }
    void SetIsInitialized(bool on) override { initialized = on; }

    void RequestBanner(BannerType type, BannerPosition position) override {
        ++bannerRequests;
        bannerTypes.push_back(type);
        bannerPositions.push_back(position);
        bannerLoaded = false;
        if (answerBanners) AnswerBanner(*answerBanners);
    }
    bool IsBannerLoaded() override { return bannerLoaded; }
    void ShowBanner() override {
        ++bannerShows;
        bannerShown = true;
    }
    void HideBanner(bool) override {
        ++bannerHides;
        bannerShown = false;
        bannerLoaded = false;
    }
    void SetBannerPosition(BannerPosition) override {}

    void RequestInterstitial() override {
        ++interstitialRequests;
        if (answerInterstitials) AnswerInterstitial(*answerInterstitials);
    }
    bool IsInterstitialLoaded() override { return interstitialLoaded; }
    void ShowInterstitial() override {
        ++interstitialShows;
        interstitialLoaded = false;
    }

    void RequestRewardedVideo() override {
        ++videoRequests;
        if (answerVideos) AnswerVideo(*answerVideos);
    }
    bool IsRewardedVideoLoaded() override { return videoLoaded; }
    void ShowRewardedVideo() override {
        ++videoShows;
        videoLoaded = false;
    }

    void OnApplicationPause(bool) override {}
    void Dispose() override { disposed = true; }

    // ---- what the network says ----
    void AnswerBanner(bool filled) {
        bannerLoaded = filled;
        filled ? manager->HandleBannerAdLoaded() : manager->HandleBannerAdFailedToLoad();
    }
    void AnswerInterstitial(bool filled) {
        interstitialLoaded = filled;
        filled ? manager->HandleInterstitialAdLoaded() : manager->HandleInterstitialAdFailedToLoad();
    }
    void AnswerVideo(bool filled) {
        videoLoaded = filled;
        filled ? manager->HandleVideoAdLoaded() : manager->HandleVideoAdFailedToLoad();
    }
};

class AdManagerFixture : public Tolva::Platform::Testing::LoopFixture {
protected:
    AdManagerFixture() { loop.AddStage(ticks); }
    ~AdManagerFixture() override {
        manager.reset();
        Tolva::Glimmer::AnalyticsHelper::Reset();
        GlobalData::ResetForTests();
    }

    void SetUp() override {
        AnalyticsHelper::Reset();
        AnalyticsHelper::AttachService(&analytics);
        AnalyticsHelper::SetReadyToUse();
        GlobalData::ResetForTests();
        signals.Subscribe<GUIAdsLoading_Showing>(std::function<void()>([this] { overlay.push_back("showing"); }));
        signals.Subscribe<GUIAdsLoading_Hiding>(std::function<void()>([this] { overlay.push_back("hiding"); }));
        signals.Subscribe<GUIWelcomeBack_Showing>(std::function<void()>([this] { ++welcomeBacks; }));
    }

    // Builds the manager over fake adapters and starts it; with `initialize` every adapter
    // reports itself initialised and the manager's initialisation wait runs out.
    void Start(bool initialize = true) {
        manager = std::make_unique<AdManager>(
            view, AdManagerSettings::Defaults(),
            AdManager::Services{signals, *prefs, time, wallClock, reachability},
            [this](AdProvider provider) {
                auto adapter = std::make_unique<FakeAdapter>(provider);
                created.push_back(adapter.get());
                adapters[provider] = adapter.get();
                return adapter;
            });
        manager->Initialize();
        if (initialize) {
            for (FakeAdapter* a : created) a->initialized = true;
            Frames(3);
        }
    }
    FakeAdapter& Admob() { return *adapters.at(AdProvider::Admob); }
    FakeAdapter& Fan() { return *adapters.at(AdProvider::FacebookAudienceNetwork); }
    FakeAdapter& Unity() { return *adapters.at(AdProvider::UnityAds); }

    // Whole frames of real (virtual) time.
    void Seconds(double seconds) { Frames(static_cast<int64_t>(std::ceil(seconds * 60 - 1e-9))); }
    bool Logged(const std::string& name) const {
        for (const auto& e : analytics.events)
            if (e.name == name) return true;
        return false;
    }
    const RecordingAnalytics::Logged* Event(const std::string& name) const {
        const RecordingAnalytics::Logged* last = nullptr;
        for (const auto& e : analytics.events)
            if (e.name == name) last = &e;
        return last;
    }
    int Prefs(std::string_view key) const { return prefs->GetInt(key, -1); }

    struct Ticks final : Tolva::Platform::IFrameStage {
        explicit Ticks(std::unique_ptr<AdManager>* m) : manager(m) {}
        std::unique_ptr<AdManager>* manager;
        void OnUpdate() override {
            if (*manager) (*manager)->Tick();
        }
    };

    Tolva::Platform::ScopedLogCapture log;
    Tolva::Platform::Scene scene{"ads"};
    AdView& view = scene.CreateObject("AdView").AddComponent<AdView>();
    Tolva::Platform::SignalBus signals;
    std::unique_ptr<Tolva::Platform::SqlitePreferences> prefs = Tolva::Platform::SqlitePreferences::OpenInMemory();
    Tolva::Platform::FakeWallClock wallClock{Tolva::Platform::DateTime{2026, 3, 5, 12, 0, 0}};
    Tolva::Platform::FixedReachability reachability{true};
    RecordingAnalytics analytics;
    std::vector<std::string> overlay;  // the ads-loading overlay's records, in order
    int welcomeBacks = 0;
    std::vector<FakeAdapter*> created;
    std::map<AdProvider, FakeAdapter*> adapters;
    std::unique_ptr<AdManager> manager;
    Ticks ticks{&manager};
};

}  // namespace Tolva::Glimmer::Testing
