/*
 * Builds the JSON text of an upload from queued events and user properties. Ordered JSON objects
 * keep the fields in the order they are inserted.
 */
#include "services/analytics/AnalyticsBatch.h"

#include <nlohmann/json.hpp>

namespace Tolva::Glimmer {

nlohmann::ordered_json AnalyticsParametersJson(const AnalyticsParameters& parameters) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // The visit assigns the value in its own type, so a number stays a JSON number.
    for (const AnalyticsParameter& p : parameters) std::visit([&](const auto& value) { object[p.name] = value; }, p.value);
    return object;
}

std::string AnalyticsJsonText(const nlohmann::ordered_json& json) {
    // An indent of -1 gives compact text on one line. With the default strict handler, one badly
    // encoded string would make dump throw and stop the whole batch.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string AnalyticsBatchBody(const std::vector<QueuedEvent>& events,
                               const std::map<std::string, std::string, std::less<>>& userProperties) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QueuedEvent& q : events) {
        nlohmann::ordered_json e;
        e["id"] = q.seq;
        e["name"] = q.event.name;
        if (q.event.parameters && !q.event.parameters->empty()) e["params"] = AnalyticsParametersJson(*q.event.parameters);
        e["time"] = q.event.timeMillis;
        e["session"] = q.event.session;
        list.push_back(std::move(e));
    }
    nlohmann::ordered_json body;
    body["events"] = std::move(list);
    // Made an object explicitly, so having no properties gives {} rather than null.
    body["userProperties"] = nlohmann::ordered_json::object();
    for (const auto& [name, value] : userProperties) body["userProperties"][name] = value;
    return AnalyticsJsonText(body);
}

}  // namespace Tolva::Glimmer
