/*
 * Checks the JSON text that AnalyticsBatchBody builds from queued events and user properties,
 * first against one exact expected body, then for staying parseable when the input is broken.
 */
#include <gtest/gtest.h>

#include "services/analytics/AnalyticsBatch.h"

namespace Tolva::Glimmer {
namespace {

TEST(AnalyticsBatch, TheWireFormatKeepsKindsAndLeavesOutMissingParameters) {
    std::vector<QueuedEvent> events = {
        {12, {"win", AnalyticsParameters{{"level_name", "12"}, {"total_open", int64_t{3}}}, 1767268800123, "s1"}},
        {13, {"win_level_12", std::nullopt, 1767268800124, "s1"}},
    };
    std::string body = AnalyticsBatchBody(events, {{"pr_banner_format", "2"}});
    EXPECT_EQ(body,
              R"({"events":[)"
              R"({"id":12,"name":"win","params":{"level_name":"12","total_open":3},"time":1767268800123,"session":"s1"},)"
              R"({"id":13,"name":"win_level_12","time":1767268800124,"session":"s1"}],)"
              R"("userProperties":{"pr_banner_format":"2"}})");
}

TEST(AnalyticsBatch, TextThatIsNotUtf8IsReplacedRatherThanRefused) {
    // The byte ff can't occur in UTF-8, and c3 opens a two-byte character that never ends, so an
    // event name and a parameter value each carry a different kind of bad text.
    std::vector<QueuedEvent> events = {{1, {"bad\xff", AnalyticsParameters{{"p", "\xc3"}}, 0, "s"}}};
    std::string body;
    EXPECT_NO_THROW(body = AnalyticsBatchBody(events, {}));
    EXPECT_TRUE(nlohmann::json::accept(body)) << body;
}

}  // namespace
}  // namespace Tolva::Glimmer
