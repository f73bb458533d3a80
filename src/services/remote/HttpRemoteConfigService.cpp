#include "services/remote/HttpRemoteConfigService.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/resources/JsonRecord.h"
#include "platform/resources/Resources.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr const char* BUNDLED_NAME = "the bundled defaults";
constexpr const char* FILE_PREFIX = "file://";

// Reads a local file of at most maxBytes; the error says why not.
Result<std::string> ReadLocalFile(const std::string& path, size_t maxBytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code overloads report through ec instead of throwing, and a missing file or a
    // folder ends here.
    if (!fs::is_regular_file(path, ec)) return Error{Format("no file at {0}", path)};
    uintmax_t size = fs::file_size(path, ec);
    if (ec) return Error{Format("cannot read {0}: {1}", path, ec.message())};
    // Checked before reading, so an oversized file is not loaded into memory. A file of exactly
    // maxBytes is accepted.
    if (size > maxBytes) return Error{Format("{0} is over {1} bytes and was refused", path, maxBytes)};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Reading through rdbuf() leaves the state of in alone, so this catches a file that could not
    // be opened. An empty file passes and gives an empty body.
    if (!in && !in.eof()) return Error{Format("cannot read {0}", path)};
    std::string body = std::move(text).str();
    // Checked again because the file may have grown since its size was taken.
    if (body.size() > maxBytes) return Error{Format("{0} is over {1} bytes and was refused", path, maxBytes)};
    return body;
}

bool IsWeb(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

}  // namespace

std::string_view ToText(RemoteDependencyStatus status) {
    switch (status) {
        case RemoteDependencyStatus::Available: return "Available";
        case RemoteDependencyStatus::UnavailableHttp: return "UnavailableHttp";
        case RemoteDependencyStatus::UnavailableScheme: return "UnavailableScheme";
    }
    // Reached by a value the switch does not name, such as one made by a cast.
    return "Unknown";
}

std::string_view ToText(RemoteFetchOutcome outcome) {
    switch (outcome) {
        case RemoteFetchOutcome::Completed: return "Completed";
        case RemoteFetchOutcome::Faulted: return "Faulted";
        case RemoteFetchOutcome::Canceled: return "Canceled";
    }
    return "Unknown";
}

// Carries everything the worker learned back to OnFetched(), so Load() need not touch the
// service's state or its log lines. It starts out as a failure with reason Other; Load() sets ok
// only once the body has been parsed.
struct HttpRemoteConfigService::FetchResult {
    bool ok = false;
    RemoteConfigValues values;
    std::vector<std::string> tooDeep;  // keys whose values were refused for their depth
    RemoteFetchFailureReason reason = RemoteFetchFailureReason::Other;
    int64_t retryAfterSeconds = 0;
    std::string failureText;

    static FetchResult Failed(std::string text) {
        FetchResult r;
        r.failureText = std::move(text);
        return r;
    }
};

// The bundled path is resolved even when a source is set, though Load() uses it only for an empty
// source. Settings not filled in here keep their defaults.
HttpRemoteConfigService::Settings HttpRemoteConfigService::SettingsFor(const std::string& source,
                                                                       const std::string& analyticsUrl,
                                                                       const Resources& resources) {
    Settings s;
    s.source = source;
    s.analyticsUrl = analyticsUrl;
    s.bundledFile = resources.ResolvePath(BUNDLED_DEFAULTS);
    return s;
}

HttpRemoteConfigService::HttpRemoteConfigService(Settings settings, const IWallClock& clock)
    : _settings(std::move(settings)),
      _clock(clock),
      _sourceName(_settings.source.empty() ? BUNDLED_NAME : _settings.source),
      _ownShutdown(_settings.shutdownGraceSeconds) {}

// The fetch closures capture this, so the worker stops before the members they use are destroyed.
HttpRemoteConfigService::~HttpRemoteConfigService() { _worker.Stop(); }

// Queues a completion for Tick(). After Dispose() it is dropped, as nothing more is to be called
// back.
void HttpRemoteConfigService::Post(std::function<void()> completion) {
    if (!_disposed) _posted.push_back(std::move(completion));
}

// Tests what this device can do, not whether a server answers: no request is made.
void HttpRemoteConfigService::CheckDependencies(std::function<void(RemoteDependencyStatus)> done) {
    RemoteDependencyStatus status = RemoteDependencyStatus::Available;
    if (!StartHttp()) {
        status = RemoteDependencyStatus::UnavailableHttp;
    } else {
        for (const std::string* url : {&_settings.source, &_settings.analyticsUrl}) {
            std::string scheme = UrlScheme(*url);
            if (IsWeb(scheme) && !HttpSupportsScheme(scheme)) status = RemoteDependencyStatus::UnavailableScheme;
        }
    }
    Post([done = std::move(done), status] {
        if (done) done(status);
    });
}

void HttpRemoteConfigService::Fetch(double cacheExpirySeconds, std::function<void(RemoteFetchOutcome)> done) {
    if (_disposed) return;
    double now = static_cast<double>(_clock.UtcNow().ToEpochSeconds());
    // With an expiry of 3600 and a last success at second 10000, a call at 13599 is answered
    // without a fetch and one at 13600 fetches. An expiry of 0 always asks the source. While a
    // fetch is running the caller joins it instead.
    if (cacheExpirySeconds > 0 && _lastSuccessSeconds && now - *_lastSuccessSeconds < cacheExpirySeconds &&
        _waiting.empty()) {
        Post([done = std::move(done)] {
            if (done) done(RemoteFetchOutcome::Completed);
        });
        return;
    }
    // A non-empty _waiting is the sign that a fetch is running. That is why a null callback is
    // pushed as well, and skipped only when the answers are given.
    bool started = !_waiting.empty();
    _waiting.push_back(std::move(done));
    if (started) return;  // the fetch in flight answers this caller too
    _info.status = RemoteLastFetchStatus::Pending;
    _info.reason = RemoteFetchFailureReason::None;
    _info.failureText.clear();
    // The job owns a copy of the settings, so Load() reads none of the service's members from the
    // worker thread.
    Settings settings = _settings;
    _worker.Run([this, settings = std::move(settings)](const std::atomic<bool>& stopping) {
        auto result = std::make_shared<FetchResult>(Load(settings, stopping));
        return [this, result] { OnFetched(std::move(*result)); };
    });
}

// Runs on the worker and reports each outcome in its return value. An empty source means the
// bundled file; otherwise the scheme decides.
HttpRemoteConfigService::FetchResult HttpRemoteConfigService::Load(const Settings& settings,
                                                                   const std::atomic<bool>& stopping) {
    std::string scheme = UrlScheme(settings.source);
    std::string sourceName = settings.source.empty() ? BUNDLED_NAME : settings.source;
    std::string body;
    if (settings.source.empty() || scheme == "file") {
        std::string path = settings.source.empty() ? settings.bundledFile : settings.source.substr(std::string_view(FILE_PREFIX).size());
        if (path.empty()) return FetchResult::Failed("the bundled defaults Data/Remote/defaults.json are missing");
        Result<std::string> read = ReadLocalFile(path, settings.maxBytes);
        if (!read) return FetchResult::Failed(read.ErrorMessage());
        body = std::move(read.Value());
    } else if (IsWeb(scheme)) {
        HttpRequest request;
        request.url = settings.source;
        request.headers = {"Accept: application/json"};
        request.timeoutSeconds = settings.timeoutSeconds;
        request.maxResponseBytes = settings.maxBytes;
        HttpResponse response = PerformHttp(request, &stopping);
        // No answer at all, such as a failed connection or a timeout, has no status to look at, so
        // this comes before the status checks.
        if (!response.pAnswered()) return FetchResult::Failed(response.failureText);
        // Only with a Retry-After is the failure reported as throttled, because the end time is
        // worked out from it. A 429 or 503 without one falls through to the plain failure below.
        if ((response.status == 429 || response.status == 503) && response.retryAfterSeconds) {
            FetchResult throttled = FetchResult::Failed(Format("{0}, retry after {1} s", response.Describe(),
                                                               *response.retryAfterSeconds));
            throttled.reason = RemoteFetchFailureReason::Throttled;
            throttled.retryAfterSeconds = *response.retryAfterSeconds;
            return throttled;
        }
        if (!response.pSucceeded()) return FetchResult::Failed(response.Describe());
        body = std::move(response.body);
    } else {
        return FetchResult::Failed(Format("cannot fetch '{0}': not an http://, https:// or file:// URL", settings.source));
    }

    FetchResult ok;
    // Values nested too deep do not fail the fetch: their keys are collected for OnFetched() to
    // log, and the other values are kept.
    Result<RemoteConfigValues> values = RemoteConfigValues::Parse(body, sourceName, ok.tooDeep);
    if (!values) return FetchResult::Failed(values.ErrorMessage());
    ok.ok = true;
    ok.reason = RemoteFetchFailureReason::None;
    ok.values = std::move(values.Value());
    return ok;
}

void HttpRemoteConfigService::OnFetched(FetchResult result) {
    DateTime now = _clock.UtcNow();
    if (result.ok) {
        _info.status = RemoteLastFetchStatus::Success;
        _info.reason = RemoteFetchFailureReason::None;
        _info.fetchTime = now;
        _info.failureText.clear();
        _lastSuccessSeconds = static_cast<double>(now.ToEpochSeconds());
        // Replaces values fetched earlier but not activated. _active stays as it is until
        // Activate(), so values do not change under a reader when a fetch ends. A failed fetch
        // touches neither.
        _fetched = std::move(result.values);
        for (const std::string& key : result.tooDeep)
            Log::ErrorF("Remote configuration: the value of '{0}' from {1} nests deeper than {2} levels and was refused",
                        PrintableText(key, 100), _sourceName, MAX_JSON_NESTING);
        Log::InfoF("Remote configuration: fetched {0} values from {1}", _fetched->pCount(), _sourceName);
    } else {
        _info.status = RemoteLastFetchStatus::Failure;
        _info.reason = result.reason;
        _info.failureText = result.failureText;
        if (result.reason == RemoteFetchFailureReason::Throttled)
            _info.throttledEndTime = now.AddSeconds(result.retryAfterSeconds);
        Log::WarningF("Remote configuration: the fetch from {0} failed: {1}", _sourceName, result.failureText);
    }
    std::vector<std::function<void(RemoteFetchOutcome)>> waiting;
    // Emptied before the callbacks run, so one that calls Fetch() again starts a new fetch instead
    // of joining this finished one, and the list being walked does not change. The new state is
    // already stored, so a callback can call Activate() at once.
    waiting.swap(_waiting);
    for (auto& done : waiting)
        if (done) done(result.ok ? RemoteFetchOutcome::Completed : RemoteFetchOutcome::Faulted);
}

void HttpRemoteConfigService::Activate(std::function<void(bool activated)> done) {
    // Decided at the call, not when the callback runs. A second call without a new fetch in
    // between reports false and leaves the active values alone.
    bool activated = _fetched.has_value();
    if (activated) {
        _active = std::move(*_fetched);
        // Moving the values out does not empty the optional; without the reset the next call would
        // activate a moved-from set.
        _fetched.reset();
    }
    Post([done = std::move(done), activated] {
        if (done) done(activated);
    });
}

void HttpRemoteConfigService::Tick() {
    // Goes first, so what a fetch callback posts, such as the answer to Activate(), is still
    // delivered in this tick.
    _worker.DeliverCompleted();
    if (_posted.empty()) return;  // the deque below allocates even empty: not on every frame
    std::deque<std::function<void()>> posted;
    // Completions may post more while they run. Those land in the emptied _posted and wait for the
    // next tick, so this loop ends and its deque is not changed under it.
    posted.swap(_posted);
    for (auto& completion : posted) completion();
}

void HttpRemoteConfigService::Dispose() {
    if (_disposed) return;
    ShutdownDeadline& deadline = _settings.shutdown ? *_settings.shutdown : _ownShutdown;
    // Waits no longer than what is left of the limit; a fetch that ends in time is delivered by
    // the Tick() below like any other.
    if (pFetchInFlight()) _worker.WaitIdle(deadline.SecondsLeft());
    Tick();
    // Still true when the time ran out, or when a callback in that Tick() started another fetch.
    // Those callers get Canceled here, as no later tick will answer them.
    if (pFetchInFlight()) {
        Log::InfoF("Remote configuration: the fetch from {0} was still running at exit; dropped", _sourceName);
        std::vector<std::function<void(RemoteFetchOutcome)>> waiting;
        waiting.swap(_waiting);
        for (auto& done : waiting)
            if (done) done(RemoteFetchOutcome::Canceled);
    }
    // Set only now, because the last Tick() and its callbacks still need Post() to work. Anything
    // they left in _posted is discarded uncalled.
    _disposed = true;
    _posted.clear();
    _worker.Stop();
}

}  // namespace Tolva::Glimmer
