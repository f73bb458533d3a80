#include "platform/time/WallClock.h"

#include <ctime>

namespace Tolva::Platform {
namespace {

DateTime FromTm(const std::tm& tm) {
    DateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second reads as the second before it
    return t;
}

std::time_t NowSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

}  // namespace

DateTime SystemWallClock::UtcNow() const {
    const std::time_t now = NowSeconds();
    std::tm tm{};
    if (gmtime_r(&now, &tm) == nullptr) return DateTime::FromEpochSeconds(now);
    return FromTm(tm);
}

DateTime SystemWallClock::LocalNow() const {
    const std::time_t now = NowSeconds();
    std::tm tm{};
    // localtime_r need not read a changed TZ by itself; tzset makes it do so.
    tzset();
    if (localtime_r(&now, &tm) == nullptr) return UtcNow();
    return FromTm(tm);
}

}  // namespace Tolva::Platform
