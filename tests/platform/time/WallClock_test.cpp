#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/time/DateText.h"
#include "platform/time/WallClock.h"

namespace Tolva::Platform {
namespace {

std::string Text(const DateTime& t) { return FormatDateTime(t); }

TEST(FakeWallClock, LocalTimeIsUtcPlusTheOffsetAndAdvanceMovesBoth) {
    FakeWallClock clock(DateTime{2026, 12, 31, 22, 30, 0}, 150);  // UTC+02:30
    EXPECT_EQ(Text(clock.LocalNow()), "01/01/2027 01:00:00");
    clock.Advance(3600);
    EXPECT_EQ(Text(clock.UtcNow()), "31/12/2026 23:30:00");
    EXPECT_EQ(Text(clock.LocalNow()), "01/01/2027 02:00:00");
    clock.SetUtcOffsetMinutes(-300);
    EXPECT_EQ(Text(clock.LocalNow()), "31/12/2026 18:30:00");
    clock.Advance(-2 * SECONDS_PER_DAY);
    EXPECT_EQ(Text(clock.UtcNow()), "29/12/2026 23:30:00");
}

// Puts TZ back however the test ends.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) _old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (_old.empty())
            unsetenv("TZ");
        else
            setenv("TZ", _old.c_str(), 1);
        tzset();
    }

private:
    std::string _old;
};

TEST(SystemWallClock, ReadsUtcAndLocalTimeFromTheSystem) {
    ScopedTimeZone zone("XST-3");  // POSIX form: local = UTC + 3 h
    SystemWallClock clock;
    const int64_t systemNow = static_cast<int64_t>(std::time(nullptr));
    const DateTime before = clock.UtcNow();
    const DateTime local = clock.LocalNow();
    const DateTime after = clock.UtcNow();
    ASSERT_TRUE(before.pIsValid());
    ASSERT_TRUE(local.pIsValid());
    EXPECT_LE(before, after);
    EXPECT_GE(before.year, 2024);
    // The second may tick between the reads; the offset may not be anything else.
    EXPECT_GE(SecondsBetween(before, local), 3 * SECONDS_PER_HOUR);
    EXPECT_LE(SecondsBetween(after, local), 3 * SECONDS_PER_HOUR);
    // Same instant as time(): not shifted by the zone (a minute is room for a slow machine).
    EXPECT_GE(before.ToEpochSeconds(), systemNow);
    EXPECT_LE(before.ToEpochSeconds(), systemNow + 60);
}

}  // namespace
}  // namespace Tolva::Platform
