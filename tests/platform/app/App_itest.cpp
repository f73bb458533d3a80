/*
 * Runs whole App instances inside the test process and checks, from the outside, what their
 * frames, shutdown, log level, input, preferences and tweens do. A test fills in AppSettings with
 * Headless(), then binds services, scripts input for numbered frames or hands in its own AppParts
 * before Start() or Run(). RunFrames() steps a started App by an exact count, while Run() goes on
 * until the settings or a scripted quit end it. The TempDir is declared before the App, so the App
 * is destroyed first and its files are removed only afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/app/App.h"
#include "platform/app/AppSignals.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/log/Log.h"
#include "platform/prefs/SqlitePreferences.h"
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
    // The log-level test relies on this: at "error" an Info line is dropped while Error lines
    // still come through.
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
    // Resolved only after the frames have run: five ticks show that the service was made without
    // being asked for, and that Resolve hands back that same instance.
    Counter& c = app.pProject().Resolve<Counter>();
    EXPECT_EQ(c.ticks, 5);
    EXPECT_EQ(c.lateTicks, 5);
    EXPECT_EQ(&app.pProject().Resolve<SignalBus>(), &app.pSignals());
    EXPECT_EQ(app.pRandom().pSeed(), 99u);
    // Five frames of 1/60 s make about 0.083 s however long the test really took; the comparison
    // allows the last-digit rounding of adding them up.
    EXPECT_DOUBLE_EQ(app.pTime().pTime(), 5.0 / 60.0) << "headless runs on the virtual clock";
}

// At the end the player sees the window go before anything waits for work still in flight, and
// whatever waits takes from the one shutdown limit, already counting.
TEST(App, TheWindowClosesBeforeTheServicesFinishAndTheyShareOneShutdownLimit) {
    // Notes, at the moment it is disposed, how far the shutdown has come. It writes through
    // pointers to the test's locals because it no longer exists when they are checked.
    struct Finisher : IDisposable {
        HeadlessBackend* backend = nullptr;
        ShutdownDeadline* shutdown = nullptr;
        bool* windowClosedFirst = nullptr;
        bool* limitRunning = nullptr;
        void Dispose() override {
            *windowClosedFirst = backend->pWindowClosed();
            *limitRunning = shutdown->pBegun();
        }
    };
    TempDir dir;
    // Declared outside the App's block to outlive it, and false at first, so a Dispose that never
    // runs fails the test.
    bool windowClosedFirst = false, limitRunning = false;
    {
        App app(Headless(dir.pPath()), "");
        ShutdownDeadline* shared = &app.pShutdown();
        app.pProject()
            .Bind<Finisher>()
            .FromFactory([&](Container& c) {
                auto f = std::make_unique<Finisher>();
                f->backend = app.pHeadless();
                f->shutdown = &c.Resolve<ShutdownDeadline>();
                f->windowClosedFirst = &windowClosedFirst;
                f->limitRunning = &limitRunning;
                return f;
            })
            .WithLifecycle();
        app.Start();
        app.pLoop().RunFrames(2);
        EXPECT_EQ(app.pProject().Resolve<Finisher>().shutdown, shared) << "the services get the App's one limit";
        // Both states are false while frames run, so the two true values after the block can only
        // come from the App's destruction.
        EXPECT_FALSE(app.pHeadless()->pWindowClosed());
        EXPECT_FALSE(shared->pBegun()) << "nothing counts down while the game runs";
        EXPECT_DOUBLE_EQ(shared->pLimitSeconds(), 2.0);
    }
    EXPECT_TRUE(windowClosedFirst);
    EXPECT_TRUE(limitRunning);
}

// The App sets the process's log level from its settings and leaves it so; what a test captures
// must not depend on which App ran before it in the same process.
TEST(App, TheLogLevelItSetsNeitherHidesLinesFromALaterCaptureNorOutlivesACaptureAroundIt) {
    const LogLevel before = Log::MinimumLevel();
    {
        TempDir dir;
        App app(Headless(dir.pPath()), "");  // logs errors only, and leaves it so
    }
    {
        // The level is still "error" here, left by the App above, so the capture has to let Info
        // lines through by itself.
        ScopedLogCapture later;
        Log::Info("an info line after an App");
        EXPECT_TRUE(later->Contains("an info line after an App", LogLevel::Info));
    }
    Log::SetMinimumLevel(before);
    {
        // Declared before the App and so destroyed after it: the level the capture puts back at
        // its end is the one that stays.
        ScopedLogCapture around;
        TempDir dir;
        App app(Headless(dir.pPath()), "");
        Log::Info("below the App's level");
        EXPECT_FALSE(around->Contains("below the App's level")) << "the App's level holds while it runs";
    }
    EXPECT_EQ(Log::MinimumLevel(), before);
}

// Frames of whatever length the clock says: an unpaced window's frames come as fast as they are drawn.
class SteppingClock final : public IFrameClock {
public:
    explicit SteppingClock(double step) : _step(step) {}
    double NextFrame() override {
        _now += _step;
        return _step;
    }
    double RealNow() const override { return _now; }
    // Requests for a rate are ignored, even in the cases with 60 fps: the step alone decides how
    // long a frame is.
    void SetTargetFrameRate(int) override {}
    int pTargetFrameRate() const override { return 0; }

private:
    double _step;
    double _now = 0;
};

TEST(App, SecondsCountGameTimeWhateverTheFrameRate) {
    struct Case {
        const char* what;
        AppSettings::BackendChoice backend;
        int fps;
        double frameLength;  // what the clock gives each frame
        double seconds;
        // Seconds divided by the frame length, not multiplied by fps: 0.5 s in frames of 0.05 s is
        // 10 frames, where 0.5 times 60 would be 30.
        int64_t frames;
    };
    for (const Case& c : std::vector<Case>{
             {"headless frames of --dt", AppSettings::BackendChoice::Headless, 60, 0.02, 1.0, 50},
             {"a window at 60 fps", AppSettings::BackendChoice::Auto, 60, 1.0 / 60, 0.5, 30},
             {"a window at 60 fps that falls behind", AppSettings::BackendChoice::Auto, 60, 0.05, 0.5, 10},
             {"an unpaced window (--fps 0)", AppSettings::BackendChoice::Auto, 0, 0.004, 1.0, 250},
             {"an unpaced window with slow frames", AppSettings::BackendChoice::Auto, 0, 0.1, 1.0, 10}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        AppSettings s = Headless(dir.pPath());
        s.backend = c.backend;
        s.frameDelta = c.frameLength;
        s.targetFrameRate = c.fps;
        s.seconds = c.seconds;
        AppParts parts;
        parts.backend = std::make_unique<HeadlessBackend>();
        parts.frameClock = std::make_unique<SteppingClock>(c.frameLength);
        App app(s, "", std::move(parts));
        EXPECT_EQ(app.Run(), c.frames);
        // The run may miss the asked length by half a frame at most, 0.05 s for frames of 0.1 s;
        // the 1e-9 covers rounding in the sum.
        EXPECT_NEAR(app.pTime().pUnscaledTime(), c.seconds, c.frameLength / 2 + 1e-9);
    }
}

// A window-like backend: it tells the App whether the frame differed from the one on screen.
class ComparingBackend final : public IBackend {
public:
    const char* pName() const override { return "comparing"; }
    void PumpEvents(PointerSample& pointer, BackendEvents& events) override { _inner.PumpEvents(pointer, events); }
    void Present(const DrawList& list) override { _inner.Present(list); }
    bool PresentFrame(DrawList& list) override {
        // Compared before the list is passed on, while the inner backend still holds the previous
        // frame. With no previous frame the picture counts as changed.
        const bool changed = !_inner.pLastFrame() || !(*_inner.pLastFrame() == list);
        _inner.PresentFrame(list);
        return changed;
    }
    bool SaveScreenshot(const std::string& path) override { return _inner.SaveScreenshot(path); }
    Screen pScreen() const override { return _inner.pScreen(); }
    IAudioDevice& pAudio() override { return _inner.pAudio(); }
    HeadlessBackend& pInner() { return _inner; }

private:
    HeadlessBackend _inner;
};

// Gives every frame 1/60 s and only stores the idle flag, so the test sees the App's decision
// while game time goes on at the same pace.
class IdleRecordingClock final : public IFrameClock {
public:
    double NextFrame() override {
        _now += 1.0 / 60;
        return 1.0 / 60;
    }
    double RealNow() const override { return _now; }
    void SetTargetFrameRate(int) override {}
    int pTargetFrameRate() const override { return 60; }
    void SetIdle(bool idle) override { _idle = idle; }
    bool pIdle() const override { return _idle; }

private:
    double _now = 0;
    bool _idle = false;
};

TEST(App, AStillPictureSlowsThePacingAndAChangeOrATouchRestoresIt) {
    TempDir dir;
    AppParts parts;
    auto backend = std::make_unique<ComparingBackend>();
    // References are taken before the moves, since the App owns both objects afterwards; moving a
    // unique_ptr leaves its object in place, so they stay valid while the App keeps it.
    ComparingBackend& window = *backend;
    parts.backend = std::move(backend);
    auto clock = std::make_unique<IdleRecordingClock>();
    IdleRecordingClock& pacing = *clock;
    parts.frameClock = std::move(clock);
    App app(Headless(dir.pPath()), "", std::move(parts));
    DrawList picture;
    picture.items.emplace_back().sprite = "bubble_red";
    app.SetDrawCollector([&](DrawList& list) { list = picture; });
    app.Start();

    // The first frame counts as a change, so 29 frames hold 28 unchanged ones, 28/60 = 0.47 s;
    // three more make 31/60 = 0.52 s and pass the half second.
    app.pLoop().RunFrames(29);
    EXPECT_FALSE(pacing.pIdle()) << "under half a second unchanged";
    app.pLoop().RunFrames(3);
    EXPECT_TRUE(pacing.pIdle()) << "half a second of the same picture";

    const int64_t next = window.pInner().pFrame() + 1;
    window.pInner().pPointer().MoveTo(next, {10, 10});
    app.pLoop().RunFrames(1);
    EXPECT_FALSE(pacing.pIdle()) << "the pointer moved";
    app.pLoop().RunFrames(31);
    EXPECT_TRUE(pacing.pIdle());

    picture.items[0].center.x = 1;
    app.pLoop().RunFrames(1);
    EXPECT_FALSE(pacing.pIdle()) << "the picture changed";
}

TEST(RealClock, IdlePacingOnlyEverLowersAPacedRate) {
    struct Case {
        int target;
        int idle;  // the rate paced to while idle
    };
    // Idling takes the lower of the two rates: 60 and 144 drop to IDLE_FRAME_RATE, 20 is not
    // raised to it, and 0, an unpaced clock, stays unpaced.
    for (const Case& c : {Case{60, RealClock::IDLE_FRAME_RATE}, Case{144, RealClock::IDLE_FRAME_RATE},
                          Case{20, 20}, Case{0, 0}}) {
        SCOPED_TRACE(c.target);
        RealClock clock(c.target);
        EXPECT_EQ(clock.pPacedFrameRate(), c.target);
        clock.SetIdle(true);
        EXPECT_EQ(clock.pPacedFrameRate(), c.idle);
        EXPECT_EQ(clock.pTargetFrameRate(), c.target) << "the target stays what was asked for";
        clock.SetIdle(false);
        EXPECT_EQ(clock.pPacedFrameRate(), c.target);
    }
}

TEST(App, ProgressWrittenInOneRunIsThereInTheNext) {
    TempDir dir;
    {
        // The block ends the first App before the second opens the same folder; nothing asks for a
        // save, so the value has to be stored by the time the App is gone.
        App app(Headless(dir.pPath()), "");
        app.pPreferences().SetInt("prefs_current_level_id", 12);
    }
    App again(Headless(dir.pPath()), "");
    EXPECT_EQ(again.pPreferences().GetInt("prefs_current_level_id", 1), 12);
    EXPECT_TRUE(std::filesystem::exists(dir.pPath() + "/glimmer.log"));
}

// --pref values are stored before anything reads them, each typed as the game reads it: a count
// read with GetInt must not have been stored as text, nor a fraction cut to a whole number.
TEST(App, StartPreferencesAreStoredTypedByTheirText) {
    TempDir dir;
    AppSettings settings = Headless(dir.pPath());
    settings.prefs = {{"coins", "300"}, {"negative", "-4"}, {"ratio", "0.25"}, {"name", "Bob"},
                      {"payload", "{\"levels\":[5]}"}, {"empty", ""}, {"dotted", "1.2.3"}, {"coins", "301"}};
    App app(settings, "");
    // Peek is reached through the concrete type; should the App have fallen back to another store,
    // the cast throws std::bad_cast and the test fails.
    const auto& prefs = dynamic_cast<const SqlitePreferences&>(app.pPreferences());
    using Value = std::variant<int, float, std::string>;
    // Variants are equal only when they hold the same type as well as the same value, so 301
    // stored as the text "301" would not match.
    const std::vector<std::pair<std::string, Value>> expected = {
        {"coins", 301},  // given twice: the last one stands
        {"negative", -4},
        {"ratio", 0.25f},
        {"name", std::string("Bob")},
        {"payload", std::string("{\"levels\":[5]}")},
        {"empty", std::string()},
        {"dotted", std::string("1.2.3")},
    };
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(prefs.Peek(key).has_value());
        EXPECT_EQ(*prefs.Peek(key), value);
    }
    EXPECT_FALSE(prefs.Peek("absent").has_value());
}

TEST(App, AnUnwritableDataFolderStillStartsWithPreferencesInMemory) {
    TempDir dir;
    // A path below a regular file cannot become a folder, whatever rights the test runs with, so
    // this fails for root too.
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
    // The script is set before Start(); frame numbers count from 1, so after RunFrames(2) the
    // press of frame 2 is the current one.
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
    // Frames 1 to 4 have run already; Run() returns only its own count, frames 5 to 8, and the
    // focus changes of 5 and 6 fall within it.
    int64_t frames = app.Run();
    EXPECT_EQ(frames, 4) << "the scripted quit on frame 8 stops the run";
    EXPECT_EQ(seen, (std::vector<std::string>{"lost", "gained", "quitting"}));
}

// Keys reach the project's keyboard in the frame they were pressed, in order, and are gone the
// next frame; Escape is the back key as well.
TEST(App, KeysArePressedForOneFrameAndEscapeIsAlsoTheBackKey) {
    TempDir dir;
    App app(Headless(dir.pPath()), "");
    HeadlessBackend* headless = app.pHeadless();
    ASSERT_NE(headless, nullptr);
    headless->PressKeyAt(2, {.key = "Z", .ctrl = true});
    headless->PressKeyAt(2, {.key = "P"});
    headless->PressKeyAt(4, {.key = "Escape"});
    // Escape and the back key both arrive in frame 4, yet one BackKeyPressed is expected: the two
    // count as a single press.
    headless->PressBackAt(4);
    int backs = 0;
    app.pSignals().Subscribe<BackKeyPressed>([&](const BackKeyPressed&) { ++backs; });
    const KeyboardState& keys = app.pProject().Resolve<KeyboardState>();
    app.Start();
    app.pLoop().RunFrames(1);
    EXPECT_TRUE(keys.pPresses().empty());
    app.pLoop().RunFrames(1);
    EXPECT_EQ(keys.pPresses(), (std::vector<KeyPress>{{.key = "Z", .ctrl = true}, {.key = "P"}}));
    EXPECT_TRUE(keys.Pressed("Z", true));
    // Modifiers have to match: Z was pressed with ctrl, so asking for plain Z finds nothing.
    EXPECT_FALSE(keys.Pressed("Z"));
    app.pLoop().RunFrames(1);
    EXPECT_TRUE(keys.pPresses().empty());
    app.pLoop().RunFrames(1);
    EXPECT_TRUE(keys.Pressed("Escape"));
    EXPECT_EQ(backs, 1);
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
    // Both tweens last 2 s and the test runs only six frames, so neither can finish by itself:
    // they die because star does. One works on a component, the other on the transform.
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
        // The tween sits in the App's TweenManager and can outlive this Spinner, while the
        // callback holds a bare this. Endless loops keep it from ending before the scene changes.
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
