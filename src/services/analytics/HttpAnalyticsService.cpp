/*
 * Logged events and properties go straight into the queue, and Tick() moves them to the collector
 * one upload at a time. StartUpload() copies a batch out of the queue and gives the request to the
 * worker; the result comes back through DeliverCompleted() to OnUploaded(), which either removes
 * the batch or sets the time of the next attempt. _inFlight, _failures and _nextAttempt link these
 * steps. Flush() drives the same steps in a blocking loop for Dispose().
 */
#include "services/analytics/HttpAnalyticsService.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "services/analytics/AnalyticsBatch.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// The collector's answer is read only for its status; nothing long is accepted.
constexpr size_t MAX_ANSWER_BYTES = 64 * 1024;
// A Retry-After is honoured up to this long.
constexpr double MAX_RETRY_AFTER_SECONDS = 3600;

// Builds 32 hex digits from four random 32-bit words, lowest four bits first: the word 0x1234abcd
// becomes "dcba4321".
std::string NewSessionId() {
    std::random_device device;
    std::string id;
    static constexpr char HEX[] = "0123456789abcdef";
    for (int i = 0; i < 4; ++i) {
        uint32_t word = device();
        for (int nibble = 0; nibble < 8; ++nibble, word >>= 4) id += HEX[word & 0xf];
    }
    return id;
}

}  // namespace

// What one request carried, kept until its answer arrives. Events logged or properties changed
// meanwhile are not in it, so a success settles no more than was sent.
struct HttpAnalyticsService::Upload {
    std::vector<int64_t> seqs;
    std::map<std::string, std::string, std::less<>> properties;
};

HttpAnalyticsService::Clocks HttpAnalyticsService::SystemClocks() {
    Clocks c;
    c.epochMillis = [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };
    c.steadySeconds = [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
    return c;
}

HttpAnalyticsService::HttpAnalyticsService(Settings settings, std::unique_ptr<AnalyticsEventQueue> queue, Clocks clocks)
    : _settings(std::move(settings)),
      _queue(std::move(queue)),
      _clocks(std::move(clocks)),
      _session(NewSessionId()),
      _spread(std::random_device{}()),
      _ownShutdown(_settings.shutdownGraceSeconds) {
    // One missing clock replaces both, so a test has to set the two together.
    if (!_clocks.epochMillis || !_clocks.steadySeconds) _clocks = SystemClocks();
    // A batch size of 0 would read no events and leave HasWork() true for good.
    if (_settings.batchSize == 0) _settings.batchSize = 1;
    std::string where = _queue->pFilePath().empty() ? "memory" : _queue->pFilePath();
    if (_settings.url.empty())
        Log::InfoF("Analytics: no collector set (--analytics); events are kept in {0} and not sent", where);
    else
        Log::InfoF("Analytics: events go to {0} (queued in {1})", _settings.url, where);
    if (_queue->pCount() > 0) Log::InfoF("Analytics: {0} events from earlier runs are waiting", _queue->pCount());
}

// The upload closures capture this, so the worker stops before the members they use are destroyed.
HttpAnalyticsService::~HttpAnalyticsService() { _worker.Stop(); }

AnalyticsEvent HttpAnalyticsService::Make(std::string_view name,
                                          const std::optional<AnalyticsParameters>& parameters) const {
    AnalyticsEvent event;
    event.name = std::string(name);
    if (parameters && !parameters->empty()) event.parameters = parameters;
    // Time and session are fixed when the event is logged, so one sent by a later run still
    // carries those of its own.
    event.timeMillis = _clocks.epochMillis();
    event.session = _session;
    return event;
}

void HttpAnalyticsService::LogEvent(std::string_view name, const std::optional<AnalyticsParameters>& parameters) {
    _queue->Append(Make(name, parameters), false);
}

void HttpAnalyticsService::HoldEvent(std::string_view name, const std::optional<AnalyticsParameters>& parameters) {
    _queue->Append(Make(name, parameters), true);
}

void HttpAnalyticsService::ReleaseHeldEvents() { _queue->ReleaseHeld(); }

void HttpAnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
    _queue->SetUserProperty(name, value);
}

// Held events alone are no work, since they cannot be sent yet.
bool HttpAnalyticsService::HasWork() const {
    return !_settings.url.empty() &&
           (_queue->pSendableCount() > 0 || _queue->pUnwrittenCount() > 0 || _queue->pHasUnsentUserProperties());
}

void HttpAnalyticsService::Tick() {
    if (_disposed) return;
    // Delivering first clears _inFlight when an answer has come, so the next batch can leave in
    // the same tick.
    _worker.DeliverCompleted();
    if (!_inFlight && HasWork() && _clocks.steadySeconds() >= _nextAttempt) StartUpload();
}

void HttpAnalyticsService::StartUpload() {
    std::vector<QueuedEvent> batch = _queue->ReadBatch(_settings.batchSize);
    // HasWork() also counts unwritten events, so the batch can be empty here. _inFlight then stays
    // false, which Flush() uses to stop.
    if (batch.empty() && !_queue->pHasUnsentUserProperties()) return;
    auto upload = std::make_shared<Upload>();
    for (const QueuedEvent& q : batch) upload->seqs.push_back(q.seq);
    upload->properties = _queue->pUserProperties();

    HttpRequest request;
    request.method = "POST";
    request.url = _settings.url;
    request.headers = {"Content-Type: application/json"};
    request.body = AnalyticsBatchBody(batch, upload->properties);
    request.timeoutSeconds = _settings.timeoutSeconds;
    request.maxResponseBytes = MAX_ANSWER_BYTES;
    // The batch stays in the queue while it travels, so a second StartUpload() before the answer
    // would read the same events again.
    _inFlight = true;
    _worker.Run([this, request = std::move(request), upload](const std::atomic<bool>& stopping) {
        auto response = std::make_shared<HttpResponse>(PerformHttp(request, &stopping));
        // Runs inside DeliverCompleted(), not on the worker, so OnUploaded() can change the queue
        // and the retry state without a lock.
        return [this, upload, response] {
            OnUploaded(*upload, response->status, response->pSucceeded(), response->retryAfterSeconds,
                       response->Describe());
        };
    });
}

void HttpAnalyticsService::OnUploaded(const Upload& upload, long status, bool succeeded,
                                      std::optional<int64_t> retryAfter, const std::string& what) {
    _inFlight = false;
    if (succeeded) {
        _queue->Remove(upload.seqs);
        // Goes by value: a property changed during the upload stays unsent with its new value.
        _queue->MarkUserPropertiesSent(upload.properties);
        if (_failures > 0) Log::InfoF("Analytics: the collector at {0} takes events again", _settings.url);
        _failures = 0;
        // Zero lets the next Tick() send at once, so a backlog drains without pauses.
        _nextAttempt = 0;
        ++_batchesSent;
        Log::TraceF("Analytics: sent {0} events ({1} still queued)", upload.seqs.size(), _queue->pSendableCount());
        return;
    }
    ++_failures;
    // With the defaults, failures 1, 2 and 3 give 1, 2 and 4 s; the tenth gives 512 s, cut to 300
    // s below. The exponent stops at 30 however long the outage lasts.
    double delay = _settings.firstRetrySeconds * std::pow(2.0, std::min(_failures - 1, 30));
    delay = std::min(delay, _settings.maxRetrySeconds);
    // Added after the cap, so the longest default wait is about 375 s rather than 300 s.
    delay *= 1.0 + std::uniform_real_distribution<double>(0.0, 0.25)(_spread);
    // The longer wait wins: after a first failure a Retry-After of 120 means 120 s, and one of
    // 7200 is cut to 3600 s.
    if ((status == 429 || status == 503) && retryAfter)
        delay = std::max(delay, std::min(static_cast<double>(*retryAfter), MAX_RETRY_AFTER_SECONDS));
    _nextAttempt = _clocks.steadySeconds() + delay;
    Log::WarningF("Analytics: the upload of {0} events to {1} failed ({2}); trying again in {3} s", upload.seqs.size(),
                  _settings.url, what, std::round(delay * 10) / 10);
}

// With 250 events ready and batches of 100, the loop sends 100, 100 and 50, waiting for each
// answer before it reads the next batch.
bool HttpAnalyticsService::Flush(double seconds) {
    double deadline = _clocks.steadySeconds() + seconds;
    for (;;) {
        if (_inFlight) {
            double left = deadline - _clocks.steadySeconds();
            if (left <= 0 || !_worker.WaitIdle(left)) return false;
            _worker.DeliverCompleted();
            if (_inFlight || _failures > 0) return false;
            continue;
        }
        if (!HasWork()) return true;
        // A collector that is failing is not asked again now: a later run sends the rest.
        if (_failures > 0 || _clocks.steadySeconds() >= deadline) return false;
        StartUpload();
        // No upload started, so going round again would only spin until the deadline.
        if (!_inFlight) return !HasWork();
    }
}

void HttpAnalyticsService::Dispose() {
    if (_disposed) return;
    ShutdownDeadline& deadline = _settings.shutdown ? *_settings.shutdown : _ownShutdown;
    if (!_settings.url.empty()) Flush(deadline.SecondsLeft());
    _disposed = true;
    // An upload whose answer was not delivered has removed nothing from the queue, so its events
    // go out again in a later run.
    _worker.Stop();
    _inFlight = false;
    if (!_settings.url.empty() && _queue->pSendableCount() > 0)
        Log::InfoF("Analytics: {0} events stay queued for a later run", _queue->pSendableCount());
}

}  // namespace Tolva::Glimmer
