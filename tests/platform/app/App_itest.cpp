#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/app/App.h"
#include "platform/app/AppSignals.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/scene/Renderers.h"
#include "platform/tasks/Task.h"

namespace Tolva::Platform {
namespace {

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/glimmer-app-XXXXXX";
        _path = mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(_path); }
    const std::string& pPath() const { return _path; }

private:
    std::string _path;
};

AppSettings Headless(const std::string& dataDir) {
    AppSettings s;
    s.backend = AppSettings::BackendChoice::Headless;
    s.dataDir = dataDir;
    s.seed = 99;
    s.logLevel = "error";
    return s;
}

struct Counter : ITickable, ILateTickable {
    int ticks = 0, lateTicks = 0;
    void Tick() override { ++ticks; }
    void LateTick() override { ++lateTicks; }
};

TEST(App, BuildsTheProjectScopeAndRunsItsServicesEachFrame) {
    TempDir dir;
    App app(Headless(dir.pPath()), "");
    app.pProject().Bind<Counter>().FromFactory([](Container&) { return std::make_unique<Counter>(); }).WithLifecycle();
    app.Start();
    app.pLoop().RunFrames(5);
    Counter& c = app.pProject().Resolve<Counter>();
    EXPECT_EQ(c.ticks, 5);
    EXPECT_EQ(c.lateTicks, 5);
    EXPECT_EQ(&app.pProject().Resolve<SignalBus>(), &app.pSignals());
    EXPECT_EQ(app.pRandom().pSeed(), 99u);
    EXPECT_DOUBLE_EQ(app.pTime().pTime(), 5.0 / 60.0) << "headless runs on the virtual clock";
}

TEST(App, ProgressWrittenInOneRunIsThereInTheNext) {
    TempDir dir;
    {
        App app(Headless(dir.pPath()), "");
        app.pPreferences().SetInt("prefs_current_level_id", 12);
    }
    App again(Headless(dir.pPath()), "");
    EXPECT_EQ(again.pPreferences().GetInt("prefs_current_level_id", 1), 12);
    EXPECT_TRUE(std::filesystem::exists(dir.pPath() + "/glimmer.log"));
}

TEST(App, AnUnwritableDataFolderStillStartsWithPreferencesInMemory) {
    TempDir dir;
    std::string blocker = dir.pPath() + "/file";
    std::FILE* f = std::fopen(blocker.c_str(), "w");
    std::fputs("not a folder", f);
    std::fclose(f);
    ScopedLogCapture capture;
    App app(Headless(blocker + "/data"), "");
    app.pPreferences().SetInt("k", 3);
    EXPECT_EQ(app.pPreferences().GetInt("k"), 3);
    EXPECT_TRUE(capture->Contains("Cannot open the preferences store", LogLevel::Error));
}

TEST(App, TheHeadlessBackendDrivesThePointerAndTheFocus) {
    TempDir dir;
    App app(Headless(dir.pPath()), "");
    HeadlessBackend* headless = app.pHeadless();
    ASSERT_NE(headless, nullptr);
    headless->pPointer().PressAt(2, {100, 200});
    headless->pPointer().ReleaseAt(4);
    headless->LoseFocusAt(5);
    headless->GainFocusAt(6);
    headless->QuitAt(8);
    std::vector<std::string> seen;
    app.pSignals().Subscribe<ApplicationFocusChanged>(
        [&](const ApplicationFocusChanged& f) { seen.push_back(f.hasFocus ? "gained" : "lost"); });
    app.pSignals().Subscribe<ApplicationQuitting>([&](const ApplicationQuitting&) { seen.push_back("quitting"); });
    app.Start();
    app.pLoop().RunFrames(2);
    EXPECT_TRUE(app.pPointer().pPressedThisFrame());
    EXPECT_EQ(app.pPointer().pPosition(), Vec2(100, 200));
    app.pLoop().RunFrames(2);
    EXPECT_TRUE(app.pPointer().pReleasedThisFrame());
    int64_t frames = app.Run();
    EXPECT_EQ(frames, 4) << "the scripted quit on frame 8 stops the run";
    EXPECT_EQ(seen, (std::vector<std::string>{"lost", "gained", "quitting"}));
}

TEST(App, ADestroyedObjectTakesItsTweensWithIt) {
    TempDir dir;
    App app(Headless(dir.pPath()), "");
    app.pScenes().Register(0, "scene", [](SceneContext&) {});
    app.pScenes().LoadSceneNow(0);
    app.Start();
    Scene& scene = *app.pScenes().pActiveScene();
    GameObject& star = scene.CreateObject("star");
    SpriteRenderer& sprite = star.AddComponent<SpriteRenderer>("star");
    Tween fade = app.pTweens().Fade(sprite, 0, 2);
    Tween move = app.pTweens().MoveX(star.transform(), 3, 2);
    app.pLoop().RunFrames(3);
    EXPECT_TRUE(fade.pIsAlive());
    scene.Destroy(star);
    app.pLoop().RunFrames(3);  // freed at the first frame end; the tweens must not touch it after (ASan)
    EXPECT_FALSE(fade.pIsAlive());
    EXPECT_FALSE(move.pIsAlive());
}

// A scene service that spins a scene object and counts, in itself, how often its tween was killed.
struct Spinner : IInitializable {
    Spinner(TweenManager& tweens, Scene& scene) : _tweens(tweens), _scene(scene) {}
    void Initialize() override {
        GameObject& wheel = _scene.CreateObject("wheel");
        _tweens.RotateZ(wheel.transform(), 360, 1).SetLoops(INFINITE_LOOPS).OnKill([this] { ++kills; });
    }
    int kills = 0;

private:
    TweenManager& _tweens;
    Scene& _scene;
};

TEST(App, AChangeOfSceneNeverCallsTheOldScenesTweenCallbacks) {
    TempDir dir;
    App app(Headless(dir.pPath()), "");
    app.pScenes().Register(0, "wheel", [](SceneContext& ctx) {
        ctx.container.Bind<Spinner>()
            .FromFactory([](Container& c) { return std::make_unique<Spinner>(c.Resolve<TweenManager>(), c.Resolve<Scene>()); })
            .WithLifecycle();
    });
    app.pScenes().Register(1, "next", [](SceneContext&) {});
    app.pScenes().LoadSceneNow(0);
    app.Start();
    app.pLoop().RunFrames(3);
    EXPECT_EQ(app.pTweens().pActiveCount(), 1u);
    app.pScenes().LoadScene(1);
    app.pLoop().RunFrames(2);  // the wheel is destroyed after its Spinner: OnKill must not write into it (ASan)
    EXPECT_EQ(app.pTweens().pActiveCount(), 0u);
}

}  // namespace
}  // namespace Tolva::Platform
