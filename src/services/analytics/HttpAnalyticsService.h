#pragma once
// The analytics service of the game: every event goes into the durable queue (analytics.db in the
// data folder) before LogEvent returns, and an uploader posts the queue to the collector URL
// (--analytics) in batches of up to 100 events in the JSON wire format of AnalyticsBatch.h.
//
// - Events leave the queue only after the collector answered 2xx to the batch that carried them:
//   delivery is at least once, so a batch whose answer was lost is sent again.
// - After a failed upload the next waits 1 s, then twice as long each time up to 5 min (a little
//   random spread, so a fleet of devices does not retry in step); a Retry-After is honoured.
// - Without a URL events are kept (within the queue's bound) and never sent.
// - User properties are stored in the same file and every batch carries all of them; a changed
//   property is sent even when no event is waiting.
//
// Threads: the HTTP exchange runs on a worker; reading the batch, building its body and every
// write to the queue happen on the main thread, in Tick() (the project scope's tick), so the
// frame never waits on the network and SQLite is only ever used from one thread.
//
// Dispose(), at the end of the run, sends what it can unless the collector was failing, within what
// is left of the run's shared shutdown limit (ShutdownDeadline: 2 s for the configuration wait and
// this flush together), or of a limit of shutdownGraceSeconds of its own when none is shared;
// whatever is left is sent by a later run.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/container/Lifecycle.h"
#include "platform/tasks/BackgroundWorker.h"
#include "platform/tasks/ShutdownDeadline.h"
#include "services/analytics/AnalyticsEventQueue.h"
#include "services/analytics/AnalyticsService.h"

namespace Tolva::Glimmer {

class HttpAnalyticsService final : public IAnalyticsService,
                                   public Tolva::Platform::ITickable,
                                   public Tolva::Platform::IDisposable {
public:
    struct Settings {
        std::string url;  // http(s):// collector; "" = never send
        size_t batchSize = 100;
        double timeoutSeconds = 10.0;
        double firstRetrySeconds = 1.0;
        double maxRetrySeconds = 300.0;
        double shutdownGraceSeconds = 2.0;
        // Shared with the others that wait at the end of the run (it must outlive the service);
        // null: the service's own limit of shutdownGraceSeconds.
        Tolva::Platform::ShutdownDeadline* shutdown = nullptr;
    };

    // Clocks, replaceable by tests: wall time for the events, steady time for the retries.
    struct Clocks {
        std::function<int64_t()> epochMillis;
        std::function<double()> steadySeconds;
    };
    static Clocks SystemClocks();

    HttpAnalyticsService(Settings settings, std::unique_ptr<AnalyticsEventQueue> queue, Clocks clocks = SystemClocks());
    ~HttpAnalyticsService() override;

    void LogEvent(std::string_view name, const std::optional<AnalyticsParameters>& parameters) override;
    void HoldEvent(std::string_view name, const std::optional<AnalyticsParameters>& parameters) override;
    void ReleaseHeldEvents() override;
    void SetUserProperty(std::string_view name, std::string_view value) override;

    void Tick() override;
    void Dispose() override;

    // Sends batches, blocking the caller, until nothing is left to send, an upload fails or
    // `seconds` are up; true when nothing is left. For the end of a run, never for a frame.
    bool Flush(double seconds);

    AnalyticsEventQueue& pQueue() { return *_queue; }
    const std::string& pSession() const { return _session; }
    bool pUploading() const { return _inFlight; }
    int pFailuresInARow() const { return _failures; }
    uint64_t pBatchesSent() const { return _batchesSent; }

private:
    struct Upload;
    bool HasWork() const;
    void StartUpload();
    void OnUploaded(const Upload& upload, long status, bool succeeded, std::optional<int64_t> retryAfter,
                    const std::string& what);
    AnalyticsEvent Make(std::string_view name, const std::optional<AnalyticsParameters>& parameters) const;

    Settings _settings;
    std::unique_ptr<AnalyticsEventQueue> _queue;
    Clocks _clocks;
    std::string _session;
    std::minstd_rand _spread;
    bool _inFlight = false;
    int _failures = 0;
    double _nextAttempt = 0;  // steady seconds
    uint64_t _batchesSent = 0;
    bool _disposed = false;
    Tolva::Platform::ShutdownDeadline _ownShutdown;
    Tolva::Platform::BackgroundWorker _worker{"Analytics upload"};
};

}  // namespace Tolva::Glimmer
