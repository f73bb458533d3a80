#pragma once
// The one entry point through which the game logs analytics events and sets user properties.
//
// The service becomes usable only once the remote configuration service has confirmed that the
// dependencies they share are there (RemoteController calls SetReadyToUse()). Until then:
// - events go into a queue (customEventQueue) instead of being sent or lost, and are sent, in the
//   order they were logged, as soon as the service is ready;
// - user properties are dropped: they are not queued.
// Events queued here are also held by the attached service's durable queue, so not even an event
// logged before readiness is lost when the process dies.
//
// Static, main thread only. The installer attaches the service; with none attached, a ready
// helper drops what it is given (a trace line says so).
#include <optional>
#include <string_view>
#include <vector>

#include "services/analytics/AnalyticsEvent.h"

namespace Tolva::Glimmer {

class IAnalyticsService;

struct CustomEventData {
    std::string eventName;
    std::optional<AnalyticsParameters> parameters;  // none: a parameterless event

    bool operator==(const CustomEventData&) const = default;
};

class AnalyticsHelper {
public:
    AnalyticsHelper() = delete;

    static void LogEvent(std::string_view eventName);
    // Empty parameters count as none: the event is sent without any.
    static void LogEvent(std::string_view eventName, AnalyticsParameters parameters);
    static void SetUserProperty(std::string_view name, std::string_view value);
    // Sends every queued event in the order it was logged, then empties the queue.
    static void LogQueuedEvents();

    static bool pReadyToUse();
    // Once per run; later calls change nothing. Sends the queue at once.
    static void SetReadyToUse();
    static const std::vector<CustomEventData>& pCustomEventQueue();

    // The installer's: events and properties go to `service` from now on. Events already queued
    // are handed to it to hold.
    static void AttachService(IAnalyticsService* service);
    // Detaches `service` if it is the one attached.
    static void DetachService(const IAnalyticsService* service);
    // Back to the state of a fresh start (tests): not ready, nothing queued, nothing attached.
    static void Reset();

private:
    static void Send(const CustomEventData& event);
};

}  // namespace Tolva::Glimmer
