// glimmer: the game.
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/app/App.h"
#include "BubblesScene.h"
#include "EffectsScene.h"
#include "Sandbox.h"
#include "composition/AdsInstaller.h"
#include "composition/RemoteAndAnalyticsInstaller.h"
#include "platform/log/Log.h"

using namespace Tolva::Platform;

int main(int argc, char** argv) {
    auto parsed = ParseAppSettings(argc, argv);
    if (!parsed) {
        std::fprintf(stderr, "glimmer: %s\n\n%s", parsed.ErrorMessage().c_str(), AppSettings::Usage("glimmer").c_str());
        return 2;
    }
    const AppSettings& settings = *parsed;
    if (settings.showHelp) {
        std::fputs(AppSettings::Usage("glimmer").c_str(), stdout);
        return 0;
    }
    auto ads = Tolva::Glimmer::SimulatedAdNetworksSettings::Parse(settings.ads);
    if (!ads) {
        std::fprintf(stderr, "glimmer: %s\n\n%s", ads.ErrorMessage().c_str(), AppSettings::Usage("glimmer").c_str());
        return 2;
    }
    Log::AddSink(std::make_shared<StderrLogSink>());
    App app(settings, argc > 0 ? argv[0] : "");
    // Project-wide services: remote configuration and analytics start with the project scope,
    // then the ad manager over the simulated ad networks.
    Tolva::Glimmer::InstallRemoteAndAnalytics(app.pProject(), settings, app.pDataDirectory());
    Tolva::Glimmer::InstallAds(app.pProject(), app.pScenes().pProjectScene(), *ads, app.pRandom().pSeed());
    // Stand-in for the loading scene's app-start count and "open_game" event, until it exists.
    app.pProject().Bind<Tolva::Glimmer::AppStartCounter>().FromFactory([](Container& c) {
        return std::make_unique<Tolva::Glimmer::AppStartCounter>(c.Resolve<IPreferences>());
    }).WithLifecycle();
    app.pScenes().Register(0, "sandbox", [&app](SceneContext& ctx) {
        Sandbox::Install(ctx, app.pTweens(), app.pBackend().pAudio(), app.pPointer(), app.pBackend());
    });
    // The sandbox's "bubbles" button opens the bubble entities' developer scene.
    app.pScenes().Register(1, "bubbles", [&app](SceneContext& ctx) {
        Tolva::Glimmer::BubblesScene::Install(ctx, app.pBackend());
    });
    // Its "effects" button opens the board-scrolling and effects developer scene.
    app.pScenes().Register(Tolva::Glimmer::EffectsScene::BUILD_INDEX, "effects", [&app](SceneContext& ctx) {
        Tolva::Glimmer::EffectsScene::Install(ctx, app.pBackend());
    });
    app.pScenes().LoadSceneNow(0);

    auto start = std::chrono::steady_clock::now();
    int64_t frames = 0;
    bool fellBack = app.pHeadless() && settings.backend != AppSettings::BackendChoice::Headless;
    if (fellBack && settings.frames == 0 && settings.seconds == 0) {
        // No window to close: run a few seconds so the run shows it works, then stop.
        constexpr int64_t FALLBACK_FRAMES = 5 * 60;
        Log::Info("No window: running 5 seconds headless (use --frames or --seconds to choose).");
        frames = app.Run(FALLBACK_FRAMES);
    } else {
        frames = app.Run();
    }
    double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    int status = 0;
    if (!settings.screenshot.empty()) {
        if (app.pBackend().SaveScreenshot(settings.screenshot)) {
            Log::Info("Screenshot written to " + settings.screenshot);
        } else {
            status = 1;
        }
    }
    std::printf("glimmer (%s): %lld frames, %.2f s of game time, %.1f ms of wall time\n", app.pBackend().pName(),
                static_cast<long long>(frames), app.pTime().pTime(), wallMs);
    return status;
}
