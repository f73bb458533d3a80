#pragma once
// The remote configuration service of the game: one JSON object {"key": value, ...} from
//   http:// or https://   a GET with libcurl, on a worker thread (the frame never waits for it);
//   file://PATH           a local file (PATH as written: absolute, or relative to the working folder);
//   nothing configured    the bundled defaults, assets/Data/Remote/defaults.json, so a fresh install
//                         with no network starts at once with the game's own values.
//
// What comes back is untrusted: an answer over the size limit (1 MB) is refused, a fetch has a
// time limit (5 s), and only a whole answer whose body is one JSON object is kept. A value nested
// deeper than the JSON reader allows is refused on its own with an error line naming its key (it
// reads as null); the other values are kept. HTTP 429 or 503
// with Retry-After is a throttled failure ending then; every other failure (no connection, the time
// limit, another status, a short or malformed body) is "other", and each failure is logged with
// what went wrong. A failed fetch changes no values.
//
// Completions are delivered by Tick() (the project scope's tick). Dispose(), at the end of the run,
// waits for a fetch in flight and delivers it, so a run that ends early still stores what it
// fetched; one still running then completes as canceled. The wait takes what is left of the
// run's shared shutdown limit (ShutdownDeadline: 2 s for this wait and the analytics flush
// together), or of a limit of shutdownGraceSeconds of its own when none is shared.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/container/Lifecycle.h"
#include "platform/tasks/BackgroundWorker.h"
#include "platform/tasks/ShutdownDeadline.h"
#include "platform/time/WallClock.h"
#include "services/remote/RemoteConfigService.h"
#include "services/remote/RemoteConfigValues.h"

namespace Tolva::Platform {
class Resources;
}

namespace Tolva::Glimmer {

class HttpRemoteConfigService final : public IRemoteConfigService,
                                      public Tolva::Platform::ITickable,
                                      public Tolva::Platform::IDisposable {
public:
    // The bundled defaults, as a resource path.
    static constexpr const char* BUNDLED_DEFAULTS = "Data/Remote/defaults";

    struct Settings {
        std::string source;        // the --remote-config setting: http(s)://..., file://PATH or ""
        std::string bundledFile;   // the bundled defaults' file, used when source is "" ("" = missing)
        std::string analyticsUrl;  // checked by the same dependency check: the services share it
        double timeoutSeconds = 5.0;
        size_t maxBytes = 1 << 20;
        double shutdownGraceSeconds = 2.0;
        // Shared with the others that wait at the end of the run (it must outlive the service);
        // null: the service's own limit of shutdownGraceSeconds.
        Tolva::Platform::ShutdownDeadline* shutdown = nullptr;
    };

    // The settings of a run: the source and the analytics URL as set, the bundled file from the assets.
    static Settings SettingsFor(const std::string& source, const std::string& analyticsUrl,
                                const Tolva::Platform::Resources& resources);

    HttpRemoteConfigService(Settings settings, const Tolva::Platform::IWallClock& clock);
    ~HttpRemoteConfigService() override;

    // Waits up to `seconds` for the work on the service's thread to finish (a test that steps
    // frames faster than a file can be read). True when none is left.
    bool WaitIdle(double seconds) { return _worker.WaitIdle(seconds); }

    void CheckDependencies(std::function<void(RemoteDependencyStatus)> done) override;
    void Fetch(double cacheExpirySeconds, std::function<void(RemoteFetchOutcome)> done) override;
    const RemoteFetchInfo& pLastFetchInfo() const override { return _info; }
    void Activate(std::function<void(bool activated)> done = {}) override;
    std::optional<double> GetDouble(std::string_view key) const override { return _active.GetDouble(key); }
    std::optional<int64_t> GetInt64(std::string_view key) const override { return _active.GetInt64(key); }
    std::string GetString(std::string_view key) const override { return _active.GetString(key); }

    void Tick() override;
    void Dispose() override;

    bool pFetchInFlight() const { return !_waiting.empty(); }
    // "http://host/config.json", "file://PATH" or "the bundled defaults" (for log lines).
    const std::string& pSourceName() const { return _sourceName; }

private:
    struct FetchResult;
    static FetchResult Load(const Settings& settings, const std::atomic<bool>& stopping);
    void OnFetched(FetchResult result);
    void Post(std::function<void()> completion);

    Settings _settings;
    const Tolva::Platform::IWallClock& _clock;
    std::string _sourceName;
    RemoteFetchInfo _info;
    RemoteConfigValues _active;
    std::optional<RemoteConfigValues> _fetched;  // fetched, not activated yet
    std::optional<double> _lastSuccessSeconds;   // wall seconds of the last successful fetch
    std::vector<std::function<void(RemoteFetchOutcome)>> _waiting;  // callers of the fetch in flight
    std::deque<std::function<void()>> _posted;  // completions that need no worker
    bool _disposed = false;
    Tolva::Platform::ShutdownDeadline _ownShutdown;
    Tolva::Platform::BackgroundWorker _worker{"Remote configuration"};
};

}  // namespace Tolva::Glimmer
