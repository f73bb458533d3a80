/*
 * Routes the game's events to the attached service, or queues them until SetReadyToUse is called.
 * Before that, each event is kept twice: in customEventQueue and, once a service is attached, as a
 * held event there. Becoming ready releases the held copies, and later events go straight through
 * Send.
 */
#include "services/analytics/AnalyticsHelper.h"

#include "platform/log/Log.h"
#include "services/analytics/AnalyticsService.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

struct State {
    bool readyToUse = false;
    std::vector<CustomEventData> customEventQueue;
    IAnalyticsService* service = nullptr;
};

// A function-local static is built on first use, so logging from another static object's
// constructor still finds it.
State& Shared() {
    static State state;
    return state;
}

std::optional<AnalyticsParameters> NoneIfEmpty(AnalyticsParameters parameters) {
    if (parameters.empty()) return std::nullopt;
    return parameters;
}

}  // namespace

void AnalyticsHelper::LogEvent(std::string_view eventName) {
    LogEvent(eventName, AnalyticsParameters{});
}

void AnalyticsHelper::LogEvent(std::string_view eventName, AnalyticsParameters parameters) {
    State& s = Shared();
    CustomEventData event{std::string(eventName), NoneIfEmpty(std::move(parameters))};
    if (!s.readyToUse) {
        // The service must see the event before the next line moves it into the queue.
        if (s.service) s.service->HoldEvent(event.eventName, event.parameters);
        s.customEventQueue.push_back(std::move(event));
        return;
    }
    Send(event);
}

void AnalyticsHelper::Send(const CustomEventData& event) {
    State& s = Shared();
    if (!s.service) {
        Log::TraceF("Analytics event {0} dropped: no analytics service", event.eventName);
        return;
    }
    s.service->LogEvent(event.eventName, event.parameters);
    Log::TraceF("Analytics event: {0}", event.eventName);
}

void AnalyticsHelper::SetUserProperty(std::string_view name, std::string_view value) {
    State& s = Shared();
    if (!s.readyToUse || !s.service) return;
    s.service->SetUserProperty(name, value);
}

void AnalyticsHelper::LogQueuedEvents() {
    State& s = Shared();
    Log::TraceF("Log queued events! Count: {0}", s.customEventQueue.size());
    if (s.customEventQueue.empty()) return;
    std::vector<CustomEventData> queued;
    // Swapped out before the service is called, so an event logged meanwhile cannot change the
    // vector being walked.
    queued.swap(s.customEventQueue);
    // The service already stores these events, so passing them to LogEvent as well would send them
    // twice.
    if (s.service) {
        // They were held by the service as they came: letting them go sends them in their order.
        s.service->ReleaseHeldEvents();
        for (const CustomEventData& event : queued) Log::TraceF("Analytics queued event: {0}", event.eventName);
    } else {
        for (const CustomEventData& event : queued) Send(event);
    }
}

bool AnalyticsHelper::pReadyToUse() { return Shared().readyToUse; }

void AnalyticsHelper::SetReadyToUse() {
    State& s = Shared();
    if (s.readyToUse) return;
    // Set before the queue is emptied, so that events logged from now on are not queued again.
    s.readyToUse = true;
    LogQueuedEvents();
}

const std::vector<CustomEventData>& AnalyticsHelper::pCustomEventQueue() { return Shared().customEventQueue; }

void AnalyticsHelper::AttachService(IAnalyticsService* service) {
    State& s = Shared();
    s.service = service;
    if (!service) return;
    for (const CustomEventData& event : s.customEventQueue) service->HoldEvent(event.eventName, event.parameters);
}

void AnalyticsHelper::DetachService(const IAnalyticsService* service) {
    State& s = Shared();
    // The comparison keeps a service that is being torn down from detaching its successor.
    if (s.service == service) s.service = nullptr;
}

void AnalyticsHelper::Reset() { Shared() = State{}; }

}  // namespace Tolva::Glimmer

