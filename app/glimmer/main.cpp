// glimmer: the game.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "BubblesScene.h"
#include "EffectsScene.h"
#include "Sandbox.h"
#include "composition/BoosterInstaller.h"
#include "composition/GameDigest.h"
#include "composition/GameApp.h"
#include "composition/GameSceneInstaller.h"
#include "composition/GlobalInstaller.h"
#include "editor/EditorScene.h"
#include "contracts/Constants.h"
#include "platform/app/App.h"
#include "platform/audio/AudioExport.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "play/LevelLoader.h"
#include "popups/LuckyWheelInstaller.h"
#include "rewards/RewardGrant.h"

using namespace Tolva::Platform;

namespace {

// A replay keeps to a data folder of its own, removed at exit: it must not touch the player's
// progress or queue analytics events of a game nobody played.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        char pattern[] = "/tmp/glimmer-replay-XXXXXX";
        if (const char* made = mkdtemp(pattern)) path = made;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Large blocks (surfaces, textures, sound clips) always get pages of their own, given back
    // when freed. glibc would otherwise raise the mapping threshold past each freed block, and the
    // sizes a scene change frees and makes again would stay in the heap as holes it keeps.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    auto parsed = ParseAppSettings(argc, argv);
    if (!parsed) {
        std::fprintf(stderr, "glimmer: %s\n\n%s", parsed.ErrorMessage().c_str(), AppSettings::Usage("glimmer").c_str());
        return 2;
    }
    if (parsed->showHelp) {
        std::fputs(AppSettings::Usage("glimmer").c_str(), stdout);
        return 0;
    }
    if (!parsed->exportAudio.empty()) {
        auto written = ExportClips(parsed->exportAudio);
        if (!written) {
            std::fprintf(stderr, "glimmer: --export-audio: %s\n", written.ErrorMessage().c_str());
            return 1;
        }
        for (const std::string& file : written.Value()) std::printf("%s\n", file.c_str());
        std::printf("glimmer: %zu clips written to %s\n", written.Value().size(), parsed->exportAudio.c_str());
        return 0;
    }
    auto ads = Tolva::Glimmer::SimulatedAdNetworksSettings::Parse(parsed->ads);
    if (!ads) {
        std::fprintf(stderr, "glimmer: %s\n\n%s", ads.ErrorMessage().c_str(), AppSettings::Usage("glimmer").c_str());
        return 2;
    }
    std::optional<Tolva::Glimmer::GUIRewarding_Showing> grantedReward;
    if (!parsed->grantReward.empty()) {
        auto reward = Tolva::Glimmer::ParseGrantedReward(parsed->grantReward);
        if (!reward) {
            std::fprintf(stderr, "glimmer: --grant-reward: %s\n", reward.ErrorMessage().c_str());
            return 2;
        }
        grantedReward = std::move(reward.Value());
    }
    if (!parsed->spinWheel.empty() && !Tolva::Glimmer::LuckyWheelStartUpSpinRequest::ParseWay(parsed->spinWheel)) {
        std::fprintf(stderr, "glimmer: --spin-wheel: '%s' is not coins, video or free\n", parsed->spinWheel.c_str());
        return 2;
    }
    auto safeArea = Tolva::Glimmer::SafeAreaInset::Parse(parsed->safeArea);
    if (!safeArea) {
        std::fprintf(stderr, "glimmer: %s\n\n%s", safeArea.ErrorMessage().c_str(), AppSettings::Usage("glimmer").c_str());
        return 2;
    }
    AppParts parts;
    std::optional<FrameRecording> recording;
    std::optional<ScratchFolder> scratch;
    if (!parsed->replayFile.empty()) {
        auto read = ReadFrameRecording(parsed->replayFile);
        if (!read) {
            std::fprintf(stderr, "glimmer: --replay: %s\n", read.ErrorMessage().c_str());
            return 2;
        }
        recording = std::move(read.Value());
        scratch.emplace();
        AppSettings& s = *parsed;
        // What shaped the recorded run comes from the recording; the replay runs headless, offline,
        // for exactly the recorded frames.
        s.seed = recording->seed;
        s.level = recording->level;
        s.backend = AppSettings::BackendChoice::Headless;
        s.frames = static_cast<int64_t>(recording->frames.size());
        s.seconds = 0;
        s.network = "offline";
        s.analytics.clear();
        if (!scratch->path.empty()) s.dataDir = scratch->path;
        HeadlessOptions options;
        options.screen.width = recording->screenWidth;
        options.screen.height = recording->screenHeight;
        options.screen.safeArea = {0, 0, static_cast<float>(recording->screenWidth), static_cast<float>(recording->screenHeight)};
        parts.backend = std::make_unique<HeadlessBackend>(options);
        parts.replay = &*recording;
    }
    // The editor's play-tests keep no progress: its stores live in memory, the player's are untouched.
    if (parsed->editor) parsed->stores = AppSettings::StoreChoice::Memory;
    const AppSettings& settings = *parsed;
    // The editor's session outlives the app, whose scenes and listeners work on it.
    std::unique_ptr<Tolva::Glimmer::Editor::EditorSession> editor;
    Log::AddSink(std::make_shared<StderrLogSink>());
    App app(settings, argc > 0 ? argv[0] : "", std::move(parts));
    if (!app.pRecordingError().empty()) {
        std::fprintf(stderr, "glimmer: --record: %s\n", app.pRecordingError().c_str());
        return 2;
    }
    Tolva::Glimmer::InstallGameApp(app, *safeArea, *ads, grantedReward ? &*grantedReward : nullptr);
    // --sandbox opens the developer sandbox, whose buttons open the bubble entities' and the
    // effects' developer scenes.
    app.pScenes().Register(Sandbox::BUILD_INDEX, "sandbox", [&app](SceneContext& ctx) {
        Sandbox::Install(ctx, app.pTweens(), app.pBackend().pAudio(), app.pPointer(), app.pBackend());
    });
    app.pScenes().Register(Tolva::Glimmer::BubblesScene::BUILD_INDEX, "bubbles", [&app](SceneContext& ctx) {
        Tolva::Glimmer::BubblesScene::Install(ctx, app.pBackend());
    });
    app.pScenes().Register(Tolva::Glimmer::EffectsScene::BUILD_INDEX, "effects", [&app](SceneContext& ctx) {
        Tolva::Glimmer::EffectsScene::Install(ctx, app.pBackend());
    });
    // The level editor (--editor, or the sandbox's "editor" button, on a new level).
    if (settings.editor || settings.sandbox) {
        auto opened = Tolva::Glimmer::Editor::OpenEditorSession(settings.editorLevel, app.pResources());
        if (!opened) {
            std::fprintf(stderr, "glimmer: %s\n", opened.ErrorMessage().c_str());
            return 2;
        }
        editor = std::move(opened.Value());
        // The sandbox keeps the player's stores: its editor edits and saves, but plays no level.
        editor->playTestsAllowed = settings.stores == AppSettings::StoreChoice::Memory;
        Tolva::Glimmer::Editor::RegisterEditorScene(app, *editor);
    }
    // The developer's stock, once what would be refused has been.
    auto giveBoosters = [&app, &settings] {
        if (settings.giveBoosters > 0)
            Tolva::Glimmer::GiveEachInGameBooster(app.pProject().Resolve<IPreferences>(),
                                                  app.pProject().Resolve<SignalBus>(), settings.giveBoosters);
    };
    if (settings.sandbox) {
        giveBoosters();
        app.pScenes().LoadSceneNow(Sandbox::BUILD_INDEX);
    } else if (settings.editor) {
        giveBoosters();
        app.pScenes().LoadSceneNow(Tolva::Glimmer::Editor::BUILD_INDEX);
    } else {
        // Any level can be tried: it becomes the selected level, unlocked if it was not. A level
        // the game has not got changes nothing.
        if (settings.level > 0 &&
            !app.pProject().Resolve<Resources>().Exists(Tolva::Glimmer::LevelLoader::LevelPath(settings.level))) {
            std::fprintf(stderr, "glimmer: --level %d: there is no such level (%s)\n", settings.level,
                         Tolva::Glimmer::LevelLoader::LevelPath(settings.level).c_str());
            return 2;
        }
        giveBoosters();
        IPreferences& prefs = app.pProject().Resolve<IPreferences>();
        if (settings.level <= 0 && prefs.GetInt(Tolva::Glimmer::Constants::PREFS_CURRENT_LEVEL_ID, 1) > 1 &&
            !settings.recordFile.empty()) {
            // A replay starts from no progress, where the game opens on level 1, not the map.
            Log::Warning(Format("--record: this run opens the map on your progress (levels 1 to {0}); its "
                                "replay starts from no progress and will not follow it: record with --level N or "
                                "from a fresh --data-dir",
                                prefs.GetInt(Tolva::Glimmer::Constants::PREFS_CURRENT_LEVEL_ID, 1)));
        }
        // The loading scene opens the level (--level N), level 1 while nothing beyond it is
        // unlocked, or the map.
        app.pScenes().LoadSceneNow(Tolva::Glimmer::SceneIndices::LOADING);
    }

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
    if (!settings.recordFile.empty() || !settings.replayFile.empty()) {
        app.FinishRecording();
        Container* scene = app.pScenes().pActiveContainer();
        if (scene && app.pScenes().pActiveBuildIndex() == Tolva::Glimmer::SceneIndices::GAME) {
            std::printf("glimmer %s\n", Tolva::Glimmer::DigestOfGame(*scene).ToLine().c_str());
        } else {
            std::printf("glimmer digest none (no game scene: record with --level N)\n");
        }
    }
    std::printf("glimmer (%s): %lld frames, %.2f s of game time, %.1f ms of wall time\n", app.pBackend().pName(),
                static_cast<long long>(frames), app.pTime().pTime(), wallMs);
    return status;
}
