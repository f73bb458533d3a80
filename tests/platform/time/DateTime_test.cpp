/*
 * Checks calendar arithmetic on DateTime: adding seconds and days, conversion to and from epoch
 * seconds, ordering, differences and validity. Most cases sit at the edges where such arithmetic
 * goes wrong, such as month ends, leap days, the time before 1970 and the limits of the year
 * range.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/time/DateText.h"
#include "platform/time/DateTime.h"

namespace Tolva::Platform {
namespace {

// Results are compared as text so that a failed check prints a readable date.
std::string Text(const DateTime& t) { return FormatDateTime(t); }

TEST(DateTime, AddSecondsCrossesMonthYearAndLeapDays) {
    struct Case {
        DateTime from;
        int64_t seconds;
        const char* expected;
    };
    // The month 14 case carries over: month 14 of 2026 is February 2027, and 75 s become 1 min 15
    // s. With the extreme int64 values the result must stop at the last or first supported second
    // instead of overflowing.
    const Case cases[] = {
        {{2026, 1, 31, 23, 59, 59}, 1, "01/02/2026 00:00:00"},
        {{2026, 12, 31, 23, 59, 59}, 1, "01/01/2027 00:00:00"},
        {{2024, 2, 28, 12, 0, 0}, SECONDS_PER_DAY, "29/02/2024 12:00:00"},  // leap year
        {{2023, 2, 28, 12, 0, 0}, SECONDS_PER_DAY, "01/03/2023 12:00:00"},  // not one
        {{1900, 2, 28, 0, 0, 0}, SECONDS_PER_DAY, "01/03/1900 00:00:00"},   // century, not leap
        {{2000, 2, 28, 0, 0, 0}, SECONDS_PER_DAY, "29/02/2000 00:00:00"},   // 400th year, leap
        {{2026, 3, 1, 0, 0, 0}, -1, "28/02/2026 23:59:59"},
        {{1970, 1, 1, 0, 0, 0}, -1, "31/12/1969 23:59:59"},
        {{2026, 3, 5, 10, 0, 0}, 365 * SECONDS_PER_DAY, "05/03/2027 10:00:00"},
        {{2026, 3, 5, 10, 0, 0}, 0, "05/03/2026 10:00:00"},
        {{2026, 14, 1, 0, 0, 75}, 0, "01/02/2027 00:01:15"},  // out-of-range fields count on
        {{2026, 1, 1, 0, 0, 0}, std::numeric_limits<int64_t>::max(), "31/12/9999 23:59:59"},
        {{2026, 1, 1, 0, 0, 0}, std::numeric_limits<int64_t>::min(), "01/01/0001 00:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.from.AddSeconds(c.seconds)), c.expected) << Text(c.from) << " + " << c.seconds;

    // From 31 January, one day reaches 1 February and the other 28 reach the 29th, which exists in
    // 2024.
    EXPECT_EQ(Text(DateTime{2024, 1, 31, 8, 0, 0}.AddDays(29)), "29/02/2024 08:00:00");
    EXPECT_EQ(Text(DateTime{2024, 3, 1, 8, 0, 0}.AddDays(-1)), "29/02/2024 08:00:00");
}

TEST(DateTime, EpochSecondsRoundTripOverFourCenturiesOfDays) {
    // Every day from 1800 to 2200 (both sides of 1970, three non-leap
    // centuries and one leap one) must come back as itself and follow the last.
    const int64_t first = DaysFromCivil(1800, 1, 1), last = DaysFromCivil(2200, 12, 31);
    // Starts one day before the range so that the first round has a valid predecessor. The extra
    // 4000 s (01:06:40) keep the time off midnight; before 1970 the total is negative, so the day
    // must round down: day -1 gives -82400 s, which is still 31/12/1969.
    DateTime previous = DateTime::FromEpochSeconds((first - 1) * SECONDS_PER_DAY + 4000);
    for (int64_t day = first; day <= last; ++day) {
        const DateTime t = DateTime::FromEpochSeconds(day * SECONDS_PER_DAY + 4000);
        ASSERT_TRUE(t.pIsValid()) << day;
        ASSERT_EQ(t.ToEpochSeconds(), day * SECONDS_PER_DAY + 4000) << Text(t);
        ASSERT_LT(previous, t);
        ASSERT_EQ(SecondsBetween(previous, t), SECONDS_PER_DAY);
        // A day is the first of its month exactly when the day before was the last of its own,
        // which also checks DaysInMonth against the conversion.
        ASSERT_EQ(t.day == 1, previous.day == DaysInMonth(previous.year, previous.month)) << Text(t);
        previous = t;
    }
    // A default DateTime is the epoch itself, the start of 1970.
    EXPECT_EQ(DateTime{}.ToEpochSeconds(), 0);
    EXPECT_EQ((DateTime{2026, 3, 5, 17, 4, 9}.ToEpochSeconds()), 1772730249);  // as `date -d` gives it
}

// The difference is second argument minus first, so swapping them flips the sign. The two times
// lie two hours apart across a new year, and the span over 2024 counts 366 days.
TEST(DateTime, OrderAndSecondsBetween) {
    const DateTime a{2025, 12, 31, 23, 0, 0}, b{2026, 1, 1, 1, 0, 0};
    EXPECT_LT(a, b);
    EXPECT_GT(b, a);
    EXPECT_EQ(a, (DateTime{2025, 12, 31, 23, 0, 0}));
    EXPECT_EQ(SecondsBetween(a, b), 2 * SECONDS_PER_HOUR);
    EXPECT_EQ(SecondsBetween(b, a), -2 * SECONDS_PER_HOUR);
    EXPECT_EQ(SecondsBetween(DateTime{2024, 1, 1, 0, 0, 0}, DateTime{2025, 1, 1, 0, 0, 0}), 366 * SECONDS_PER_DAY);
}

// Each rejected value breaks one rule: a leap day in a common year, a 31st of April, hour 24, year
// 0 and month 0.
TEST(DateTime, Validity) {
    EXPECT_TRUE((DateTime{2024, 2, 29, 23, 59, 59}.pIsValid()));
    EXPECT_FALSE((DateTime{2023, 2, 29, 0, 0, 0}.pIsValid()));
    EXPECT_FALSE((DateTime{2026, 4, 31, 0, 0, 0}.pIsValid()));
    EXPECT_FALSE((DateTime{2026, 1, 1, 24, 0, 0}.pIsValid()));
    EXPECT_FALSE((DateTime{0, 1, 1, 0, 0, 0}.pIsValid()));
    EXPECT_FALSE((DateTime{2026, 0, 1, 0, 0, 0}.pIsValid()));
}

}  // namespace
}  // namespace Tolva::Platform
