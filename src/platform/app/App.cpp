#include "platform/app/App.h"

#include <chrono>
#include <filesystem>

#include "platform/prefs/SqlitePreferences.h"

namespace Tolva::Platform {
namespace {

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

}  // namespace

LogLevel ParseLogLevel(const std::string& name) {
    if (name == "trace") return LogLevel::Trace;
    if (name == "warning") return LogLevel::Warning;
    if (name == "error") return LogLevel::Error;
    return LogLevel::Info;
}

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
      _frameClock(parts.frameClock ? std::move(parts.frameClock)
                                   : (settings.backend == AppSettings::BackendChoice::Headless
                                          ? std::unique_ptr<IFrameClock>(std::make_unique<VirtualClock>(settings.frameDelta))
                                          : std::unique_ptr<IFrameClock>(std::make_unique<RealClock>(settings.targetFrameRate)))),
      _scheduler(_time),
      _currentScheduler(_scheduler),
      _random(SeedFrom(settings)),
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

    if (parts.preferences) {
        _preferences = std::move(parts.preferences);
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

    _project.Bind<FrameTime>().FromInstance(_time);
    _project.Bind<IFrameClock>().FromInstance(*_frameClock);
    _project.Bind<Scheduler>().FromInstance(_scheduler);
    _project.Bind<SignalBus>().FromInstance(_signals);
    _project.Bind<Random>().FromInstance(_random);
    _project.Bind<IPreferences>().FromInstance(*_preferences);
    _project.Bind<Resources>().FromInstance(_resources);
    _project.Bind<IWallClock>().FromInstance(*_wallClock);
    _project.Bind<IReachability>().FromInstance(*_reachability);
    _project.Bind<FrameLoop>().FromInstance(_loop);
    _project.Bind<TweenManager>().FromInstance(_tweens);
    _loop.SetTweenStep([this](double scaled, double unscaled) {
        _tweens.Update(static_cast<float>(scaled), static_cast<float>(unscaled));
    });
}

App::~App() {
    _project.Dispose();
    SaveAll();
    if (_fileSink) Log::RemoveSink(_fileSink);
}

void App::Start() {
    if (_started) return;
    _started = true;
    _project.Start();
    _projectStage = std::make_unique<ProjectStage>(_project);
    _loop.AddStage(*_projectStage);
}

void App::SaveAll() {
    if (_preferences) _preferences->Save();
}

}  // namespace Tolva::Platform
