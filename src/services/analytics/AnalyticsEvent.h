#pragma once
// Analytics events as the game logs them: a name and, optionally, parameters whose value is a
// string or a 64-bit integer. The kind is kept all the way to the collector: "12" and 12 are
// different values.
//
//   AnalyticsHelper::LogEvent("win", {{"level_name", "12"}});
//   AnalyticsHelper::LogEvent("open_game", {{"total_open", int64_t{3}}});
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Tolva::Glimmer {

using AnalyticsValue = std::variant<std::string, int64_t>;

struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;

    bool operator==(const AnalyticsParameter&) const = default;
};

using AnalyticsParameters = std::vector<AnalyticsParameter>;

// One event on its way: what the game logged, when, and in which run.
struct AnalyticsEvent {
    std::string name;
    std::optional<AnalyticsParameters> parameters;  // none: a parameterless event
    int64_t timeMillis = 0;                         // UTC, milliseconds since 1970
    std::string session;                            // the run that logged it

    bool operator==(const AnalyticsEvent&) const = default;
};

}  // namespace Tolva::Glimmer
