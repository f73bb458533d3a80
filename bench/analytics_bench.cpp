// Cost of logging an analytics event on the main thread: one committed SQLite write (WAL,
// synchronous=NORMAL) into the queue file before LogEvent returns. It must stay far below a frame
// (16.7 ms at 60 Hz). Reported as the median of repeated runs.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchFolder.h"
#include "platform/log/Log.h"
#include "services/analytics/AnalyticsBatch.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/analytics/HttpAnalyticsService.h"

namespace {

using namespace Tolva::Glimmer;
using Tolva::Glimmer::Bench::BenchFolder;

// A service without a collector, so nothing leaves the queue while the bench runs.
std::unique_ptr<HttpAnalyticsService> Service(const BenchFolder& folder, benchmark::State& state, size_t maxEvents) {
    Tolva::Platform::Log::SetMinimumLevel(Tolva::Platform::LogLevel::Error);
    auto queue = AnalyticsEventQueue::Open(folder.pPath() + "/analytics.db", maxEvents);
    if (!queue) {
        state.SkipWithError(queue.ErrorMessage().c_str());
        return nullptr;
    }
    return std::make_unique<HttpAnalyticsService>(HttpAnalyticsService::Settings{}, std::move(queue.Value()));
}

// The way the game logs: through AnalyticsHelper, once ready, with two parameters.
void BM_LogEvent(benchmark::State& state) {
    BenchFolder folder;
    auto service = Service(folder, state, AnalyticsEventQueue::DEFAULT_MAX_EVENTS * 1000);
    if (!service) return;
    AnalyticsHelper::Reset();
    AnalyticsHelper::AttachService(service.get());
    AnalyticsHelper::SetReadyToUse();
    int64_t level = 0;
    for (auto _ : state)
        AnalyticsHelper::LogEvent("win", {{"level_name", std::to_string(++level % 2500)}, {"total_open", level}});
    state.SetItemsProcessed(state.iterations());
    AnalyticsHelper::Reset();
}
BENCHMARK(BM_LogEvent)->Repetitions(9)->ReportAggregatesOnly(true);

// A full queue (offline for long): each event also drops the oldest one.
void BM_LogEventAtTheBound(benchmark::State& state) {
    BenchFolder folder;
    constexpr size_t BOUND = 2000;
    auto service = Service(folder, state, BOUND);
    if (!service) return;
    for (size_t i = 0; i < BOUND; ++i) service->LogEvent("fill", AnalyticsParameters{{"n", int64_t(i)}});
    for (auto _ : state) service->LogEvent("lose", AnalyticsParameters{{"level_name", "12"}});
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogEventAtTheBound)->Repetitions(9)->ReportAggregatesOnly(true);

// Reading a batch of 100 from the queue and writing its JSON body: the main thread's part of an upload.
void BM_PrepareBatchOf100(benchmark::State& state) {
    BenchFolder folder;
    auto service = Service(folder, state, AnalyticsEventQueue::DEFAULT_MAX_EVENTS);
    if (!service) return;
    for (int i = 0; i < 100; ++i)
        service->LogEvent("booster_bomb", AnalyticsParameters{{"total_used", std::to_string(i)}, {"level_name", "12"}});
    service->SetUserProperty("pr_banner_format", "2");
    for (auto _ : state) {
        auto batch = service->pQueue().ReadBatch(100);
        benchmark::DoNotOptimize(AnalyticsBatchBody(batch, service->pQueue().pUserProperties()));
    }
}
BENCHMARK(BM_PrepareBatchOf100)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
