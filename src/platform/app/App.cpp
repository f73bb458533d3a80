#include "platform/app/App.h"

#include <charconv>
#include <chrono>
#include <algorithm>
#include <filesystem>

#include "platform/app/AppSignals.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/render/SpriteRecipes.h"

namespace Tolva::Platform {
namespace {

// --pref values: a whole number is stored as an int, a number with a point as a float, the rest
// as text, so "prefs_coins=300" lands as the int the game reads.
void StoreStartPreferences(IPreferences& prefs, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [key, text] : values) {
        int whole = 0;
        const char* end = text.data() + text.size();
        if (auto [p, ec] = std::from_chars(text.data(), end, whole); !text.empty() && ec == std::errc() && p == end) {
            prefs.SetInt(key, whole);
            continue;
        }
        float number = 0;
        if (auto [p, ec] = std::from_chars(text.data(), end, number);
            text.find('.') != std::string::npos && ec == std::errc() && p == end) {
            prefs.SetFloat(key, number);
            continue;
        }
        prefs.SetString(key, text);
    }
}

// A given seed is used as it is, 0 included; otherwise two clocks are mixed so that runs differ.
uint64_t SeedFrom(const AppSettings& s) {
    if (s.seed) return *s.seed;
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

std::string DataDirectoryFrom(const AppSettings& s) {
    return s.dataDir.empty() ? DefaultPreferencesDirectory() : s.dataDir;
}

std::string AssetRootFrom(const AppSettings& s, const std::string& exe) {
    if (!s.assetRoot.empty()) return s.assetRoot;
    return FindDefaultAssetRoot(exe.empty() ? CurrentExecutablePath() : exe);
}

// Does not return null: when TryCreate yields no window, control falls through to the headless
// backend.
std::unique_ptr<IBackend> MakeBackend(const AppSettings& s) {
    if (s.backend != AppSettings::BackendChoice::Headless) {
        SdlBackendOptions options;
        options.renderer = s.renderer;
        if (auto window = SdlBackend::TryCreate(options)) return window;
        Log::Warning("No display to open a window on: running headless (no window, no sound).");
    }
    return std::make_unique<HeadlessBackend>();
}

}  // namespace

// The match is exact and case-sensitive, so "info", an empty name and "Trace" with a capital all
// give Info.
LogLevel ParseLogLevel(const std::string& name) {
    if (name == "trace") return LogLevel::Trace;
    if (name == "warning") return LogLevel::Warning;
    if (name == "error") return LogLevel::Error;
    return LogLevel::Info;
}

// Reads the backend's events into this frame's pointer state and app events.
class App::InputStage final : public IFrameStage {
public:
    explicit InputStage(App& app) : _app(app) {}
    void OnInput() override {
        PointerSample sample;
        BackendEvents events;
        // Pumped during a replay too: only the pointer, focus and back key are replaced below, so
        // the window's own resize and quit requests still count.
        _app._backend->PumpEvents(sample, events);
        if (const FrameRecording* replay = _app._replay) {
            // The recorded input replaces the backend's; past its end the pointer rests.
            const RecordedFrame* f = _next < replay->frames.size() ? &replay->frames[_next] : nullptr;
            ++_next;
            sample = f ? f->pointer : PointerSample{};
            events.focusLost = f && f->focusLost;
            events.focusGained = f && f->focusGained;
            events.backPressed = f && f->backPressed;
        }
        // Written after the replay's substitution, so recording during a replay stores the
        // replayed input. The time step goes with it because a replay takes its clock from the
        // recording as well as its pointer.
        if (_app._recorder) {
            _app._recorder->Write({.delta = _app._time.pUnscaledDeltaTime(),
                                   .realNow = _app._time.pRealtimeSinceStartup(),
                                   .pointer = sample,
                                   .focusLost = events.focusLost,
                                   .focusGained = events.focusGained,
                                   .backPressed = events.backPressed});
        }
        // Anything the player does wakes an idle window's pacing at once.
        _app._inputThisFrame = sample.down || sample.pressedAndReleased || sample.canceled ||
                               sample.position != _lastPosition || events.focusGained || events.focusLost ||
                               events.resized || events.quitRequested;
        _lastPosition = sample.position;
        // The pointer advances before the signals and the UI run, so their handlers see this
        // frame's state and not the last one's.
        _app._pointer.Advance(sample);
        _app.OnBackendEvents(events);
        _app._ui.Process(_app._pointer, _app._backend->pScreen());
    }

private:
    App& _app;
    size_t _next = 0;
    Vec2 _lastPosition;
};

// Reads the scenes into the draw list and hands it to the backend.
class App::DrawStage final : public IFrameStage {
public:
    explicit DrawStage(App& app) : _app(app) {}
    void OnDraw() override {
        _app._drawList.Clear();
        if (_app._drawCollector) _app._drawCollector(_app._drawList);
        // The backend may swap the list away: what it leaves is cleared before the next fill.
        const bool changed = _app._backend->PresentFrame(_app._drawList);
        // A picture that has not changed for a while and no one touching it: the clock may slow
        // down; the first changed frame or touch brings the full rate back.
        const double now = _app._time.pRealtimeSinceStartup();
        // With the last change at 10.0 s, a frame at 10.4 s keeps the full rate and one at 10.5 s
        // sets the clock idle. A finger held still keeps renewing the time, since sample.down
        // counts as input.
        if (changed || _app._inputThisFrame) _unchangedSince = now;
        _app._frameClock->SetIdle(now - _unchangedSince >= IDLE_AFTER_SECONDS);
    }

private:
    static constexpr double IDLE_AFTER_SECONDS = 0.5;
    App& _app;
    double _unchangedSince = 0;
};

// Ticks the project scope: its services run before any scene's.
class App::ProjectStage final : public IFrameStage {
public:
    explicit ProjectStage(Container& c) : _c(c) {}
    void OnFixedUpdate() override { _c.FixedTick(); }
    void OnUpdate() override { _c.Tick(); }
    void OnLateUpdate() override { _c.LateTick(); }

private:
    Container& _c;
};

App::App(const AppSettings& settings, std::string executablePath, AppParts parts)
    : _settings(settings),
      _dataDirectory(DataDirectoryFrom(settings)),
      _backend(parts.backend ? std::move(parts.backend) : MakeBackend(settings)),
      _headless(dynamic_cast<HeadlessBackend*>(_backend.get())),
      // Asked-for headless runs on the virtual clock, as fast as it goes; a window (or a
      // window that fell back for lack of a display) keeps real time.
      _frameClock(parts.replay       ? std::make_unique<ReplayClock>(*parts.replay)
                  : parts.frameClock ? std::move(parts.frameClock)
                                   : (settings.backend == AppSettings::BackendChoice::Headless
                                          ? std::unique_ptr<IFrameClock>(std::make_unique<VirtualClock>(settings.frameDelta))
                                          : std::unique_ptr<IFrameClock>(std::make_unique<RealClock>(settings.targetFrameRate)))),
      _scheduler(_time),
      _currentScheduler(_scheduler),
      _random(SeedFrom(settings)),
      _randomStreams(_random.pSeed()),
      _resources(AssetRootFrom(settings, executablePath)),
      _wallClock(parts.wallClock ? std::move(parts.wallClock) : std::make_unique<SystemWallClock>()),
      _loop(_time, _scheduler, *_frameClock),
      _project("project") {
    Log::SetMinimumLevel(ParseLogLevel(settings.logLevel));
    std::error_code ec;
    std::filesystem::create_directories(_dataDirectory, ec);
    std::string logPath = settings.logFile.empty() ? (_dataDirectory + "/glimmer.log") : settings.logFile;
    auto file = std::make_shared<FileLogSink>(logPath);
    if (file->pIsOpen()) {
        _fileSink = file;
        Log::AddSink(_fileSink);
    } else {
        Log::Warning("Cannot write the log file " + logPath + "; logging to stderr only.");
    }
    Log::InfoF("Random seed {0} (replay with --seed {0})", _random.pSeed());
    _replay = parts.replay;
    if (!settings.recordFile.empty()) {
        const Screen screen = _backend->pScreen();
        _recorder = std::make_unique<FrameRecordingWriter>(settings.recordFile, _random.pSeed(), settings.level,
                                                           screen.width, screen.height);
        if (!_recorder->pIsOpen()) {
            _recordingError = _recorder->pError();
            _recorder.reset();
        }
    }

    if (parts.preferences) {
        _preferences = std::move(parts.preferences);
    } else if (settings.stores == AppSettings::StoreChoice::Memory) {
        _preferences = SqlitePreferences::OpenInMemory();
    } else {
        auto opened = SqlitePreferences::Open(_dataDirectory + "/prefs.db");
        if (opened) {
            _preferences = std::move(opened.Value());
        } else {
            Log::Error("Cannot open the preferences store: " + opened.ErrorMessage() +
                       " - progress made in this run will not be saved.");
            _preferences = SqlitePreferences::OpenInMemory();
        }
    }
    StoreStartPreferences(*_preferences, settings.prefs);
    if (parts.reachability) {
        _reachability = std::move(parts.reachability);
    } else {
        auto made = MakeReachability(settings.network);
        if (made) {
            _reachability = std::move(made.Value());
        } else {
            Log::Error(made.ErrorMessage() + " - playing offline.");
            _reachability = std::make_unique<FixedReachability>(false);
        }
    }
    if (_resources.pRoot().empty()) Log::Warning("No asset folder found; pass --assets DIR or set GLIMMER_ASSETS.");

    _project.Bind<AppSettings>().FromInstance(_settings);
    _project.Bind<FrameTime>().FromInstance(_time);
    _project.Bind<IFrameClock>().FromInstance(*_frameClock);
    _project.Bind<Scheduler>().FromInstance(_scheduler);
    _project.Bind<SignalBus>().FromInstance(_signals);
    _project.Bind<Random>().FromInstance(_random);
    _project.Bind<RandomStreams>().FromInstance(_randomStreams);
    _project.Bind<IPreferences>().FromInstance(*_preferences);
    _project.Bind<Resources>().FromInstance(_resources);
    _project.Bind<IWallClock>().FromInstance(*_wallClock);
    _project.Bind<IReachability>().FromInstance(*_reachability);
    _project.Bind<FrameLoop>().FromInstance(_loop);
    _project.Bind<ShutdownDeadline>().FromInstance(_shutdown);
    _project.Bind<TweenManager>().FromInstance(_tweens);
    _project.Bind<IBackend>().FromInstance(*_backend);
    _project.Bind<IAudioDevice>().FromInstance(_backend->pAudio());
    _project.Bind<PointerState>().FromInstance(_pointer);
    _scenes = std::make_unique<SceneManager>(_project, _time);
    _project.Bind<SceneManager>().FromInstance(*_scenes);
    _project.Bind<UIEventSystem>().FromInstance(_ui);
    WatchScene(_scenes->pProjectScene());
    _ui.SetScenes({&_scenes->pProjectScene()});
    // The listeners hold the manager itself: they also run while it is being destroyed.
    SceneManager* scenes = _scenes.get();
    scenes->AddLoadedListener([this, scenes](int) {
        Scene* active = scenes->pActiveScene();
        if (!active) return;
        WatchScene(*active);
        _ui.SetScenes({&scenes->pProjectScene(), active});
        if (Camera* camera = active->MainCamera()) camera->FitScreen(_backend->pScreen());
    });
    scenes->AddUnloadingListener([this, scenes](int) { _ui.SetScenes({&scenes->pProjectScene()}); });
    _drawCollector = [this](DrawList& list) { CollectScenes(list); };
    Log::InfoF("Running on the {0} backend", _backend->pName());
    _loop.SetTweenStep([this](double scaled, double unscaled) {
        _tweens.Update(static_cast<float>(scaled), static_cast<float>(unscaled));
    });
}

App::~App() {
    // The player is done: the window goes now, not after what still finishes behind it, and all
    // of that waits at most the one limit counted from here.
    _shutdown.Begin();
    _backend->CloseWindow();
    if (!_quitAnnounced) {
        _quitAnnounced = true;
        _signals.Fire(ApplicationQuitting{});
    }
    if (_inputStage) _loop.RemoveStage(*_inputStage);
    if (_projectStage) _loop.RemoveStage(*_projectStage);
    if (_scenes) _loop.RemoveStage(*_scenes);
    if (_drawStage) _loop.RemoveStage(*_drawStage);
    _scenes.reset();  // the scene scope goes before the project scope it hangs from
    _project.Dispose();
    SaveAll();
    FinishRecording();
    if (_fileSink) Log::RemoveSink(_fileSink);
}

void App::Start() {
    // RunFor calls this each time, so a second run must not add the stages again.
    if (_started) return;
    _started = true;
    _project.Start();
    _inputStage = std::make_unique<InputStage>(*this);
    _projectStage = std::make_unique<ProjectStage>(_project);
    _drawStage = std::make_unique<DrawStage>(*this);
    // In another order, scenes could tick on the previous frame's pointer or be drawn before they
    // have moved.
    _loop.AddStage(*_inputStage);
    _loop.AddStage(*_projectStage);
    _loop.AddStage(*_scenes);
    _loop.AddStage(*_drawStage);
}

// A destroyed object takes its tweens with it, so none ever touches freed memory.
void App::WatchScene(Scene& scene) {
    // Tweens are cancelled by the address of their target, and a target may be the transform or a
    // component, so each is passed in turn.
    scene.AddDestroyListener([this](GameObject& object) {
        _tweens.KillTarget(&object.transform());
        for (int i = 0; i < object.pComponentCount(); ++i) _tweens.KillTarget(&object.GetComponentAt(i));
    });
}

// One camera views both scenes: the active scene's main camera, or the project scene's when the
// active scene has none.
void App::CollectScenes(DrawList& list) {
    Scene* active = _scenes->pActiveScene();
    Camera* camera = active ? active->MainCamera() : nullptr;
    if (!camera) camera = _scenes->pProjectScene().MainCamera();
    if (!camera) return;  // nothing to look through yet: the clear colour only
    // Follows a resized window: a change from 16:9 to 4:3 refits the camera, while a resize that
    // keeps the shape leaves it alone.
    if (_backend->pScreen().Aspect() != camera->GetAspect()) camera->FitScreen(_backend->pScreen());
    _drawnScenes.clear();  // kept between frames: drawing allocates nothing once warm
    _drawnScenes.push_back(&_scenes->pProjectScene());
    if (active) _drawnScenes.push_back(active);
    _drawer.Collect(_drawnScenes, *camera, SpriteRecipes::Shared(), list);
}

void App::OnBackendEvents(const BackendEvents& events) {
    // Loss is handled before gain, so listeners end with focus held when both arrive in one frame.
    if (events.focusLost) {
        SaveAll();
        _signals.Fire(ApplicationFocusChanged{false});
    }
    if (events.focusGained) _signals.Fire(ApplicationFocusChanged{true});
    if (events.backPressed) _signals.Fire(BackKeyPressed{});
    if (events.quitRequested) _loop.RequestQuit();
}

int64_t App::Run() { return RunFor(_settings.frames, _settings.seconds); }

int64_t App::Run(int64_t maxFrames) { return RunFor(maxFrames, 0); }

int64_t App::RunFor(int64_t maxFrames, double seconds) {
    Start();
    // --seconds is measured on the frame clock: whole frames of --dt headless, frames as long as they
    // take in a window, paced or not.
    int64_t frames = _loop.RunUntilQuit(maxFrames, seconds);
    // The quit is announced once in the App's life, so a later RunFor and the destructor stay
    // silent. SaveAll follows it, so preferences that listeners set on quitting are included.
    if (!_quitAnnounced) {
        _quitAnnounced = true;
        _signals.Fire(ApplicationQuitting{});
    }
    SaveAll();
    return frames;
}

void App::SaveAll() {
    if (_preferences) _preferences->Save();
}

}  // namespace Tolva::Platform
