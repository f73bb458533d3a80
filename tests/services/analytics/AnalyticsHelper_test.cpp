/*
 * Exercises the static AnalyticsHelper against a recording fake service, around the moment
 * SetReadyToUse is called. Before it, an event goes into the helper's own queue and is also passed
 * to the attached service marked as held; the call empties that queue and releases the held events
 * once, and later events go out directly. User properties get no such waiting place. The helper's
 * state is shared by the whole process, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/support/ServiceFakes.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;
using Testing::RecordingAnalytics;
using Logged = RecordingAnalytics::Logged;

class AnalyticsHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnalyticsHelper::Reset();
        // The helper keeps using this fake until it is detached or reset. TearDown resets it
        // before the fixture's members are destroyed, so no pointer to a dead service remains.
        AnalyticsHelper::AttachService(&service);
    }
    void TearDown() override { AnalyticsHelper::Reset(); }

    RecordingAnalytics service;
    ScopedLogCapture log;
};

TEST_F(AnalyticsHelperTest, BeforeReadinessAnEventIsQueuedWithItsParametersAndHeldNotSent) {
    AnalyticsHelper::LogEvent("win", {{"level_name", "12"}, {"score", int64_t{4200}}});
    AnalyticsHelper::LogEvent("win_level_12");
    ASSERT_EQ(AnalyticsHelper::pCustomEventQueue().size(), 2u);
    EXPECT_EQ(AnalyticsHelper::pCustomEventQueue()[0],
              (CustomEventData{"win", AnalyticsParameters{{"level_name", "12"}, {"score", int64_t{4200}}}}));
    EXPECT_EQ(AnalyticsHelper::pCustomEventQueue()[1], (CustomEventData{"win_level_12", std::nullopt}));
    // The parameters keep their kind: the text "12" is not the number 12.
    EXPECT_NE(AnalyticsHelper::pCustomEventQueue()[0].parameters->at(0).value, AnalyticsValue{int64_t{12}});
    for (const Logged& e : service.events) EXPECT_TRUE(e.held) << e.name << " is only held";
    EXPECT_EQ(service.releases, 0);
}

TEST_F(AnalyticsHelperTest, ReadinessSendsTheQueueInOrderAndLaterEventsGoStraightOut) {
    AnalyticsHelper::LogEvent("open_game", {{"total_open", int64_t{3}}});
    AnalyticsHelper::LogEvent("play_game", {{"level_name", "1"}});
    AnalyticsHelper::SetReadyToUse();
    EXPECT_TRUE(AnalyticsHelper::pReadyToUse());
    EXPECT_TRUE(AnalyticsHelper::pCustomEventQueue().empty());
    EXPECT_EQ(service.releases, 1);
    EXPECT_TRUE(log->Contains("Log queued events! Count: 2"));
    // The total of three events below also shows that readiness releases the two held ones without
    // logging them a second time; only "lose" arrives with held set to false.
    AnalyticsHelper::LogEvent("lose", {{"level_name", "1"}});
    AnalyticsHelper::SetReadyToUse();  // a second call changes nothing
    EXPECT_EQ(service.releases, 1);
    ASSERT_EQ(service.events.size(), 3u);
    EXPECT_EQ(service.events[0].name, "open_game");
    EXPECT_EQ(service.events[1].name, "play_game");
    EXPECT_EQ(service.events[2], (Logged{"lose", AnalyticsParameters{{"level_name", "1"}}, false}));
    EXPECT_TRUE(AnalyticsHelper::pCustomEventQueue().empty()) << "once ready, events bypass the queue";
}

TEST_F(AnalyticsHelperTest, AnEventWithoutParametersIsSentAsParameterless) {
    AnalyticsHelper::SetReadyToUse();
    AnalyticsHelper::LogEvent("win_level_3");
    AnalyticsHelper::LogEvent("home_pause", {});
    ASSERT_EQ(service.events.size(), 2u);
    EXPECT_EQ(service.events[0].parameters, std::nullopt);
    EXPECT_EQ(service.events[1].parameters, std::nullopt) << "an empty list is no parameters, not an empty array";
}

TEST_F(AnalyticsHelperTest, AUserPropertySetBeforeReadinessIsLost) {
    // Unlike an event, the value is neither queued nor passed on, so readiness has nothing to
    // deliver. The second call, made once ready, does reach the service.
    AnalyticsHelper::SetUserProperty("pr_banner_format", "2");
    AnalyticsHelper::SetReadyToUse();
    EXPECT_TRUE(service.properties.empty());
    AnalyticsHelper::SetUserProperty("pr_banner_format", "3");
    EXPECT_EQ(service.Property("pr_banner_format"), "3");
}

TEST_F(AnalyticsHelperTest, EventsQueuedBeforeAServiceIsAttachedAreHandedToItToHold) {
    // SetUp has already attached the service, so this reset is needed to log "early" with none
    // attached. Attaching then hands the queued event over, still marked as held because readiness
    // has not come.
    AnalyticsHelper::Reset();
    AnalyticsHelper::LogEvent("early");
    AnalyticsHelper::AttachService(&service);
    ASSERT_EQ(service.events.size(), 1u);
    EXPECT_TRUE(service.events[0].held);
    AnalyticsHelper::DetachService(&service);
    AnalyticsHelper::SetReadyToUse();
    AnalyticsHelper::LogEvent("late");
    EXPECT_EQ(service.events.size(), 1u) << "a detached service hears nothing more";
}

}  // namespace
}  // namespace Tolva::Glimmer
