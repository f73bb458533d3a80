#include "composition/GlobalInstaller.h"

#include <cmath>
#include <memory>

#include "composition/AdsInstaller.h"
#include "composition/BoosterInstaller.h"
#include "composition/DeclaredServicesInstaller.h"
#include "composition/GameSceneInstaller.h"
#include "composition/RemoteAndAnalyticsInstaller.h"
#include "composition/SettingsInstaller.h"
#include "contracts/LevelSignals.h"
#include "ingame/LevelScoreHolder.h"
#include "ingame/ScoreInstaller.h"
#include "platform/app/FrameLoop.h"
#include "platform/container/Lifecycle.h"
#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "art/BackgroundRecipes.h"
#include "platform/resources/Resources.h"
#include "platform/signals/SignalBus.h"
#include "platform/time/FrameTime.h"
#include "platform/tweens/TweenManager.h"
#include "play/LevelLoader.h"
#include "rewards/PiggyBankController.h"
#include "rewards/RewardingInstaller.h"
#include "rewards/StarChestAndPiggyBankInstaller.h"
#include "rewards/StarChestController.h"
#include "services/ads/AdManager.h"
#include "services/remote/RemoteController.h"
#include "services/shell/ApplicationFocusHandler.h"
#include "services/shell/FrameRateController.h"
#include "services/shell/GUITransition.h"
#include "contracts/TransitionSignals.h"
#include "services/shell/LoadingController.h"
#include "services/shell/LoadingView.h"
#include "services/sound/SoundInstaller.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// One line when the player can first act: the map's first frame, or the first shot awaited in a
// level. Start-up is measured by it. And at each level start behind the transition screen (a
// stage tapped on the map, Next, Replay), one line with the seconds from the screen being covered
// to the first shot awaited: the player's wait between levels.
class FirstInteractiveFrameLog final : public IInitializable, public ITickable, public IDisposable {
public:
    FirstInteractiveFrameLog(SignalBus& signals, SceneManager& scenes, const FrameTime& time)
        : _signals(signals), _scenes(scenes), _time(time) {}
    void Initialize() override {
        // The handler ignores the signal's payload, hence the explicit std::function<void()>. It
        // runs at every wait for input. Note writes only its first line, while the second log line
        // depends on whether a covering time is pending.
        _subscription = _signals.Subscribe<TutorialOnStartWaitingInput>(std::function<void()>([this] {
            Note("level");
            // A negative time means no transition is being measured, as in a level that is itself
            // the first interactive frame, or at a second wait in the same level.
            if (_coveredAt < 0) return;
            // Multiplying by 1000, rounding and dividing again keeps milliseconds: covered at 40.0
            // and ready at 42.34567 gives 2.346.
            Log::InfoF("Level ready for its first shot {0} s after the transition screen covered the last one",
                       std::round((_time.pRealtimeSinceStartup() - _coveredAt) * 1000) / 1000);
            // Clearing the mark ends the measurement. Without it, later waits in this level would
            // log ever longer times from the same covering.
            _coveredAt = -1;
        }));
        _covered = _signals.Subscribe<GUITransition_Showing>([this](const GUITransition_Showing&) {
            // Coverings before the first interactive frame are skipped, because Note already times
            // start-up. A later covering overwrites an unused one: covered at 40 on the way to the
            // map and at 55 for a level, a first shot awaited at 57.5 logs 2.5 s, not 17.5.
            if (_noted) _coveredAt = _time.pRealtimeSinceStartup();
        });
    }
    void Tick() override {
        // The map is detected by polling the active scene on each tick. Once _noted is set, Note
        // returns at once, so the polling costs little for the rest of the run.
        if (_scenes.pActiveBuildIndex() == SceneIndices::MAP) Note("map");
    }
    // Both handlers capture this, so they must leave the bus before the object is destroyed.
    void Dispose() override {
        _signals.Unsubscribe(_subscription);
        _signals.Unsubscribe(_covered);
    }

private:
    // Whichever place calls first wins, map or level, and its name goes into the line. The time
    // needs no subtraction, as the clock already counts from start-up.
    void Note(const char* where) {
        if (_noted) return;
        _noted = true;
        Log::InfoF("First interactive frame ({0}) {1} s after start-up", where,
                   std::round(_time.pRealtimeSinceStartup() * 1000) / 1000);
    }
    SignalBus& _signals;
    SceneManager& _scenes;
    const FrameTime& _time;
    Subscription _subscription;
    Subscription _covered;
    double _coveredAt = -1;  // real time the transition screen came up for a level, or -1
    // Latches on the first interactive frame and is never reset. It silences further Note calls
    // and also allows coverings to be timed.
    bool _noted = false;
};

// The rate changes in Initialize and not in the constructor, so building the object has no effect
// on the frame rate by itself.
class NormalFrameRateAtStart final : public IInitializable {
public:
    explicit NormalFrameRateAtStart(IFrameRateController& frameRate) : _frameRate(frameRate) {}
    void Initialize() override { _frameRate.SetNormalFPS(); }

private:
    IFrameRateController& _frameRate;
};

}  // namespace

void InstallNormalFrameRateAtStart(Container& scene) {
    if (!scene.HasBinding<IFrameRateController>()) return;  // no policy: the rate stays as it is
    scene.Bind<NormalFrameRateAtStart>()
        .FromFactory([](Container& c) { return std::make_unique<NormalFrameRateAtStart>(c.Resolve<IFrameRateController>()); })
        .WithLifecycle();
}

void InstallGlobalSettings(Container& project, const SafeAreaInset& safeArea) {
    // The guard keeps a record bound earlier, so a caller with its own settings must bind them
    // before this call.
    if (!project.HasBinding<AdManagerSettings>())
        project.Bind<AdManagerSettings>().FromFactory(
            [](Container&) { return std::make_unique<AdManagerSettings>(AdManagerSettings::Defaults()); });
    InstallAudioSettings(project);
    // The inset is captured by value because the factory can run after this function has returned,
    // and the default argument is a temporary that is gone by then.
    if (!project.HasBinding<SafeAreaInset>())
        project.Bind<SafeAreaInset>().FromFactory([safeArea](Container&) { return std::make_unique<SafeAreaInset>(safeArea); });
}

void InstallFocusForwarding(Container& project) {
    project.Bind<ApplicationFocusHandler>()
        .FromFactory([](Container& c) {
            // The handler keeps the scene lookup beyond this factory call, so the lambda copies a
            // pointer and not a local. It asks for the active index on each call and therefore
            // follows scene changes. ResolveAll, in contrast, gathers the focus handlers once,
            // when the factory runs.
            SceneManager* scenes = &c.Resolve<SceneManager>();
            return std::make_unique<ApplicationFocusHandler>(
                c.Resolve<SignalBus>(), c.ResolveAll<IApplicationFocusHandler>(),
                [scenes] { return scenes->pActiveBuildIndex(); }, SceneIndices::LOADING);
        })
        .WithLifecycle();
}

void InstallGlobal(Container& project, Scene& projectScene, const GlobalOptions& options) {
    const AppSettings& settings = options.settings;
    InstallRemoteAndAnalytics(project, settings, options.dataDirectory);
    InstallAds(project, projectScene, options.ads, options.seed);
    // The hard levels (read once, at the scope's start) and the app's notices.
    InstallSettingsProjectServices(project, projectScene);

    InstallFocusForwarding(project);

    // An unpaced window (--fps 0) stays unpaced: the rate policy is left out.
    if (settings.targetFrameRate > 0)
        project.Bind<FrameRateController>()
            .FromFactory([](Container& c) {
                // The refresh rate is passed as a function and not as a number, so each query
                // reads the backend's current screen. The backend must outlive the controller.
                const IBackend* backend = &c.Resolve<IBackend>();
                return std::make_unique<FrameRateController>(c.Resolve<IFrameClock>(), c.Resolve<FrameTime>(),
                                                             c.Resolve<SignalBus>(),
                                                             [backend] { return backend->pScreen().refreshRate; });
            })
            .As<IFrameRateController>()
            .WithLifecycle();

    InstallSound(project, projectScene);
    project.Bind<LevelLoader>().FromFactory(
        [](Container& c) { return std::make_unique<LevelLoader>(c.Resolve<Resources>(), c.Resolve<IPreferences>()); });
    // A score holder bound beforehand is kept.
    if (!project.HasBinding<ILevelScoreHolder>()) InstallLevelScores(project);
    // Each scene that asks draws its background anew.
    project.Bind<std::string>().WithId("random_background").FromMethod([](Container& c) {
        return c.Resolve<Random>().Pick(BackgroundNames());
    });

    // The overlay is built in the project scene, which is captured by reference and must stay
    // alive for as long as this factory can run.
    project.Bind<GUITransition>()
        .FromFactory([&projectScene](Container& c) {
            return std::make_unique<GUITransition>(projectScene, c.Resolve<SignalBus>(), c.Resolve<TweenManager>(),
                                                   &c.Resolve<SceneManager>());
        })
        .WithLifecycle();
    project.Bind<FirstInteractiveFrameLog>()
        .FromFactory([](Container& c) {
            return std::make_unique<FirstInteractiveFrameLog>(c.Resolve<SignalBus>(), c.Resolve<SceneManager>(),
                                                              c.Resolve<FrameTime>());
        })
        .WithLifecycle();

    // The coin balance and the booster stocks, so a reward and the scenes credit the same ones;
    // then the stand-ins of the project-wide services still to come.
    InstallCoins(project);
    InstallBoosterInventories(project);
    InstallStarChestAndPiggyBank(project);
    InstallDeclaredServices(project);
}

Screen SafeScreen(Container& c, const IBackend& backend) {
    const Screen screen = backend.pScreen();
    return c.HasBinding<SafeAreaInset>() ? c.Resolve<SafeAreaInset>().ApplyTo(screen) : screen;
}

void InstallLoadingScene(SceneContext& ctx, const IBackend& backend, std::function<int()> chooseScene) {
    Container& c = ctx.container;
    // The name is drawn once here and handed to the view. Where no background is bound, the view
    // gets an empty name.
    const std::string background = c.HasBinding<std::string>("random_background")
                                       ? c.ResolveValue<std::string>("random_background")
                                       : std::string();
    // The view is created immediately, fitted to the safe screen, and then bound as an existing
    // instance, so the controller's factory below finds it ready.
    LoadingView& view = LoadingView::Create(ctx.scene, SafeScreen(c, backend), background);
    c.Bind<LoadingView>().FromInstance(view);
    InstallDeclaredServices(c);
    c.Bind<LoadingController>()
        .FromFactory([chooseScene = std::move(chooseScene)](Container& c) {
            // Settings are optional. When absent, the pointer stays null and waitForNothing below
            // is false; when present, a non-empty record or replay file makes it true.
            const AppSettings* settings = c.HasBinding<AppSettings>() ? &c.Resolve<AppSettings>() : nullptr;
            // Remote configuration and ads are passed as null when unbound, while the other
            // services are resolved unconditionally and need a binding.
            LoadingController::Services services{
                .frameRate = c.Resolve<IFrameRateController>(),
                .view = c.Resolve<LoadingView>(),
                .tweens = c.Resolve<TweenManager>(),
                .prefs = c.Resolve<IPreferences>(),
                .time = c.Resolve<FrameTime>(),
                .signals = c.Resolve<SignalBus>(),
                .scenes = c.Resolve<SceneManager>(),
                .remote = c.HasBinding<RemoteController>() ? &c.Resolve<RemoteController>() : nullptr,
                .ads = c.HasBinding<AdManager>() ? &c.Resolve<AdManager>() : nullptr,
                .chooseScene = chooseScene,
                .gameScene = SceneIndices::GAME,
                .waitForNothing = settings && (!settings->recordFile.empty() || !settings->replayFile.empty()),
                .applyFeatureRemoteData =
                    [&c] {
                        // These lookups happen when the controller calls the function, not when it
                        // is built, so the container must still be alive then. A feature that
                        // isn't bound is skipped.
                        if (c.HasBinding<StarChestController>()) c.Resolve<StarChestController>().ApplyRemoteData();
                        if (c.HasBinding<PiggyBankController>()) c.Resolve<PiggyBankController>().ApplyRemoteData();
                    },
            };
            return std::make_unique<LoadingController>(std::move(services));
        })
        .WithLifecycle();
}

}  // namespace Tolva::Glimmer
