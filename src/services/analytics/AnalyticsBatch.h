#pragma once
// The wire format of an upload (written up in README.md): one JSON object per POST,
//   {"events": [{"id": 12, "name": "win", "params": {"level_name": "12"}, "time": 1767268800123,
//                "session": "3f2a..."}, ...],
//    "userProperties": {"pr_banner_format": "2", ...}}
// "params" is left out for an event without parameters; a string parameter is a JSON string and
// an integer one a JSON number. "id" increases with each event the device ever queued and is
// never given to another event of the device (AnalyticsEventQueue.h, "Ids"), so a collector can
// drop the repeats that at-least-once delivery may bring.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/analytics/AnalyticsEventQueue.h"

namespace Tolva::Glimmer {

// The parameters as one JSON object, in their order (a repeated name keeps its last value).
nlohmann::ordered_json AnalyticsParametersJson(const AnalyticsParameters& parameters);
// JSON text in which text that is not valid UTF-8 is replaced rather than refused.
std::string AnalyticsJsonText(const nlohmann::ordered_json& json);

std::string AnalyticsBatchBody(const std::vector<QueuedEvent>& events,
                               const std::map<std::string, std::string, std::less<>>& userProperties);

}  // namespace Tolva::Glimmer
