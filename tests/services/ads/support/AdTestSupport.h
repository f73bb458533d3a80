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

#include "contracts/AdSignals.h"
#include "contracts/GlobalData.h"
#include "platform/app/AppSignals.h"
#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/scene/Scene.h"
#include "platform/signals/SignalBus.h"
#include "platform/support/LoopFixture.h"
#include "platform/time/WallClock.h"
#include "services/ads/AdManager.h"
#include "services/ads/AdView.h"
#include "services/ads/SimulatedAdNetworks.h"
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

// What the ad manager is built with in the tests: the log, an AdView, the bus, an in-memory store,
// a wall clock on 5 March 2026 at noon and a connection.
struct AdTestWorld {
    Tolva::Platform::ScopedLogCapture log;
    Tolva::Platform::Scene scene{"ads"};
    AdView& view = scene.CreateObject("AdView").AddComponent<AdView>();
    Tolva::Platform::SignalBus signals;
    std::unique_ptr<Tolva::Platform::SqlitePreferences> prefs = Tolva::Platform::SqlitePreferences::OpenInMemory();
    Tolva::Platform::FakeWallClock wallClock{Tolva::Platform::DateTime{2026, 3, 5, 12, 0, 0}};
    Tolva::Platform::FixedReachability reachability{true};
};

class AdManagerFixture : public Tolva::Platform::Testing::LoopFixture, protected AdTestWorld {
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
        manager.reset();  // a test may start again: the old manager and its adapters go first
        created.clear();
        adapters.clear();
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

    RecordingAnalytics analytics;
    std::vector<std::string> overlay;  // the ads-loading overlay's records, in order
    int welcomeBacks = 0;
    std::vector<FakeAdapter*> created;
    std::map<AdProvider, FakeAdapter*> adapters;
    std::unique_ptr<AdManager> manager;
    Ticks ticks{&manager};
};

// The ad manager over the real adapters and the simulated networks, on the virtual clock. Focus
// changes on the bus (a click takes the player to the advertiser) reach the manager.
class SimulatedAdStack : public Tolva::Platform::Testing::LoopFixture, protected AdTestWorld {
protected:
    SimulatedAdStack() { loop.AddStage(ticks); }
    ~SimulatedAdStack() override {
        if (networks) networks->Dispose();  // the worker stops before the manager goes
        manager.reset();
        networks.reset();
        AnalyticsHelper::Reset();
        GlobalData::ResetForTests();
    }
    void SetUp() override {
        AnalyticsHelper::Reset();
        GlobalData::ResetForTests();
        signals.Subscribe<Tolva::Platform::ApplicationFocusChanged>([this](const Tolva::Platform::ApplicationFocusChanged& f) {
            focusChanges.push_back(f.hasFocus);
            if (!manager) return;
            f.hasFocus ? manager->OnGainedFocus() : manager->OnLostFocus();
        });
    }

    // Starts the manager with `priority` (the stored JSON list) over networks with `settings`,
    // and waits for the networks to initialise.
    void Start(const SimulatedAdNetworksSettings& settings, const char* priority) {
        networks = std::make_unique<SimulatedAdNetworks>(settings, AdManagerSettings::Defaults(), 11, time,
                                                         reachability, &signals);
        prefs->SetString("prefs_saved_network_priority", priority);
        manager = std::make_unique<AdManager>(
            view, AdManagerSettings::Defaults(), AdManager::Services{signals, *prefs, time, wallClock, reachability},
            [this](AdProvider provider) { return networks->CreateAdapter(provider); });
        manager->Initialize();
        ASSERT_TRUE(StepUntil([this] { return manager->pIsInitialized(); }, 5));
    }
    // Steps frames until `done` or `seconds` of virtual time. The worker thread runs alongside;
    // only a wait that lasts a second of virtual time also waits for it (a slow machine).
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        const int64_t frames = static_cast<int64_t>(seconds * 60);
        for (int64_t i = 0; i < frames; ++i) {
            if (done()) return true;
            Frames(1);
            if (i % 60 == 59) networks->WaitForWorkers(2);
        }
        return done();
    }
    void Seconds(double s) { Frames(static_cast<int64_t>(s * 60 + 0.5)); }
    // Runs a task to its end (or `seconds`); its result.
    template <class T>
    std::optional<T> Finish(Tolva::Platform::Task<T>& task, double seconds) {
        if (!StepUntil([&task] { return task.pIsDone(); }, seconds)) return std::nullopt;
        return task.Result();
    }

    struct Ticks final : Tolva::Platform::IFrameStage {
        explicit Ticks(SimulatedAdStack& s) : stack(s) {}
        SimulatedAdStack& stack;
        void OnUpdate() override {
            if (stack.networks) stack.networks->Tick();
            if (stack.manager) stack.manager->Tick();
        }
    };

    std::vector<bool> focusChanges;
    std::unique_ptr<SimulatedAdNetworks> networks;
    std::unique_ptr<AdManager> manager;
    Ticks ticks{*this};
};

}  // namespace Tolva::Glimmer::Testing
