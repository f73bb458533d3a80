#include <gtest/gtest.h>

#include "platform/tasks/ShutdownDeadline.h"

namespace Tolva::Platform {
namespace {

TEST(ShutdownDeadline, EveryWaiterTakesFromTheOneLimitThatCountsFromItsBeginning) {
    double now = 100;
    ShutdownDeadline deadline(2.0, [&] { return now; });
    now = 150;  // a deadline that has not begun loses nothing to the run before
    deadline.Begin();
    now += 1.5;  // the first waiter used this much
    EXPECT_DOUBLE_EQ(deadline.SecondsLeft(), 0.5) << "the second gets what the first left";
    deadline.Begin();
    EXPECT_DOUBLE_EQ(deadline.SecondsLeft(), 0.5) << "beginning again moves nothing";
    now += 3;
    EXPECT_EQ(deadline.SecondsLeft(), 0.0) << "past the limit nothing is left, never less";

    ShutdownDeadline unbegun(2.0, [&] { return now; });
    EXPECT_DOUBLE_EQ(unbegun.SecondsLeft(), 2.0) << "the first to ask begins it";
    now += 0.25;
    EXPECT_DOUBLE_EQ(unbegun.SecondsLeft(), 1.75);
}

}  // namespace
}  // namespace Tolva::Platform
