#pragma once
// The application shell of the platform: owns the clock, the frame loop, the
// scheduler, the signal bus, the random generator, the preferences, the
// resources, the wall clock, the shutdown deadline and the project-wide
// container, and binds them all into that container so the game's installers
// can resolve them.
//
// The end of a run (the destructor): the window closes at once, then the scenes
// and the project scope are disposed behind it; the services that wait for work
// in flight take it from the one ShutdownDeadline (2 s), begun as the end starts.
#include <memory>
#include <string>

#include "platform/app/AppSettings.h"
#include "platform/app/FrameLoop.h"
#include "platform/app/FrameRecording.h"
#include "platform/app/SceneManager.h"
#include "platform/backends/Backend.h"
#include "platform/container/Container.h"
#include "platform/log/Log.h"
#include "platform/net/Reachability.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "platform/random/RandomStreams.h"
#include "platform/scene/SceneDrawer.h"
#include "platform/scene/UIEventSystem.h"
#include "platform/resources/Resources.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Scheduler.h"
#include "platform/tasks/ShutdownDeadline.h"
#include "platform/time/FrameTime.h"
#include "platform/time/WallClock.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Platform {

class HeadlessBackend;

// Optional replacements, for tests and tools: anything left null is made from the settings.
struct AppParts {
    std::unique_ptr<IPreferences> preferences;
    std::unique_ptr<IWallClock> wallClock;
    std::unique_ptr<IFrameClock> frameClock;
    std::unique_ptr<IReachability> reachability;
    std::unique_ptr<IBackend> backend;
    // Plays this recording's frame times and pointer instead of the clock's and the backend's
    // (it must outlive the App).
    const FrameRecording* replay = nullptr;
};

class App {
public:
    // Builds everything from the settings. Never fails: a data folder that cannot be written
    // falls back to preferences in memory with a clear error line, a missing asset root leaves
    // resources empty with a warning.
    App(const AppSettings& settings, std::string executablePath, AppParts parts = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    const AppSettings& pSettings() const { return _settings; }
    FrameTime& pTime() { return _time; }
    IFrameClock& pFrameClock() { return *_frameClock; }
    Scheduler& pScheduler() { return _scheduler; }
    SignalBus& pSignals() { return _signals; }
    Random& pRandom() { return _random; }
    RandomStreams& pRandomStreams() { return _randomStreams; }
    IPreferences& pPreferences() { return *_preferences; }
    Resources& pResources() { return _resources; }
    IWallClock& pWallClock() { return *_wallClock; }
    IReachability& pReachability() { return *_reachability; }
    IBackend& pBackend() { return *_backend; }
    // The headless backend, when that is what runs (tests script the pointer through it).
    HeadlessBackend* pHeadless() { return _headless; }
    const PointerState& pPointer() const { return _pointer; }
    SceneManager& pScenes() { return *_scenes; }
    UIEventSystem& pUI() { return _ui; }
    // Replaces how the frame's draw list is filled (the default reads the project scene and the
    // active scene through the active scene's main camera); the App presents it to the backend.
    void SetDrawCollector(std::function<void(DrawList&)> collector) { _drawCollector = std::move(collector); }
    // Runs until the window closes, RequestQuit(), or the settings' frame/second limit. Returns
    // the number of frames run.
    int64_t Run();
    // The same with an explicit frame limit (0 = none) and no time limit.
    int64_t Run(int64_t maxFrames);
    TweenManager& pTweens() { return _tweens; }
    FrameLoop& pLoop() { return _loop; }
    Container& pProject() { return _project; }
    ShutdownDeadline& pShutdown() { return _shutdown; }
    const std::string& pDataDirectory() const { return _dataDirectory; }

    // Why --record could not write its file ("" when it records or was not asked to).
    const std::string& pRecordingError() const { return _recordingError; }
    // Writes the recording's end line now (the destructor does it otherwise).
    void FinishRecording() {
        if (_recorder) _recorder->Finish();
    }

    // Starts the project scope (its services' Initialize hooks) and adds its ticks to the loop.
    void Start();
    // Makes everything stored durable (called on focus loss and at quit).
    void SaveAll();

private:
    class ProjectStage;
    class InputStage;
    class DrawStage;
    void OnBackendEvents(const BackendEvents& events);
    void CollectScenes(DrawList& list);
    void WatchScene(Scene& scene);
    int64_t RunFor(int64_t maxFrames, double seconds);

    AppSettings _settings;
    std::string _dataDirectory;
    std::shared_ptr<ILogSink> _fileSink;
    std::unique_ptr<IBackend> _backend;
    HeadlessBackend* _headless = nullptr;
    FrameTime _time;
    std::unique_ptr<IFrameClock> _frameClock;
    Scheduler _scheduler;
    ScopedScheduler _currentScheduler;
    SignalBus _signals;
    Random _random;
    RandomStreams _randomStreams;  // from the same seed: the draws that decide a game
    std::unique_ptr<IPreferences> _preferences;
    Resources _resources;
    std::unique_ptr<IWallClock> _wallClock;
    std::unique_ptr<IReachability> _reachability;
    TweenManager _tweens;
    FrameLoop _loop;
    ShutdownDeadline _shutdown;
    Container _project;
    std::unique_ptr<SceneManager> _scenes;
    PointerState _pointer;
    DrawList _drawList;
    bool _inputThisFrame = false;  // the player did something this frame (wakes idle pacing)
    SceneDrawer _drawer;
    std::vector<const Scene*> _drawnScenes;
    UIEventSystem _ui;
    std::function<void(DrawList&)> _drawCollector;
    std::unique_ptr<InputStage> _inputStage;
    std::unique_ptr<ProjectStage> _projectStage;
    std::unique_ptr<DrawStage> _drawStage;
    const FrameRecording* _replay = nullptr;
    std::unique_ptr<FrameRecordingWriter> _recorder;
    std::string _recordingError;
    bool _started = false;
    bool _quitAnnounced = false;
};

LogLevel ParseLogLevel(const std::string& name);

}  // namespace Tolva::Platform
