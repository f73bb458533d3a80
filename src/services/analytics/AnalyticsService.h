#pragma once
// What the game needs of an analytics service: log an event, with or without parameters, and
// set a user property to a string value. Main thread only.
//
// Holding is how events logged before the service is ready are kept without being lost: a held
// event is stored like any other but is not sent until ReleaseHeldEvents().
#include <optional>
#include <string_view>

#include "services/analytics/AnalyticsEvent.h"

namespace Tolva::Glimmer {

class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;

    // Empty parameters count as none.
    virtual void LogEvent(std::string_view name, const std::optional<AnalyticsParameters>& parameters) = 0;
    virtual void HoldEvent(std::string_view name, const std::optional<AnalyticsParameters>& parameters) = 0;
    // Every held event may now be sent, in the order it was logged.
    virtual void ReleaseHeldEvents() = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
};

}  // namespace Tolva::Glimmer
