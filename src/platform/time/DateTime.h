#pragma once
// A calendar date and time of day, with no time zone inside: the caller knows
// whether a value holds UTC or local time (the wall clock gives both).
//
// Arithmetic goes through a count of days since 1970-01-01 on the proleptic
// Gregorian calendar, so adding seconds or days is right across month ends,
// year ends and leap days. A field out of its range (month 13, second 75)
// carries into the larger fields, so AddSeconds(0) normalises a value.
#include <compare>
#include <cstdint>

namespace Tolva::Platform {

struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    // Field by field from the year down, which is time order for valid values.
    auto operator<=>(const DateTime&) const = default;

    // Results are clamped to 0001-01-01 00:00:00 .. 9999-12-31 23:59:59, the
    // span the four-digit date text can hold; nothing the game does gets near.
    DateTime AddSeconds(int64_t seconds) const;
    DateTime AddDays(int days) const;

    // Every field in range: year 1..9999, a real day of that month, 00:00:00..23:59:59.
    bool pIsValid() const;

    // Seconds since 1970-01-01 00:00:00 of the same zone (negative before it).
    int64_t ToEpochSeconds() const;
    static DateTime FromEpochSeconds(int64_t seconds);  // clamped like AddSeconds
};

inline constexpr int64_t SECONDS_PER_MINUTE = 60;
inline constexpr int64_t SECONDS_PER_HOUR = 3600;
inline constexpr int64_t SECONDS_PER_DAY = 86400;

// b - a in seconds (positive when b is later).
int64_t SecondsBetween(const DateTime& a, const DateTime& b);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

// Days since 1970-01-01 of a proleptic Gregorian date; month and day may lie
// outside their range and count on from the nearest valid date.
constexpr int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day);

namespace Detail {
constexpr int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
// Day counts are worked on a year that starts in March, so the leap day is the
// last day of its year and month lengths follow a fixed 5-month pattern.
inline constexpr int64_t DAYS_PER_400_YEARS = 146097;
inline constexpr int64_t DAYS_FROM_0000_03_01_TO_1970_01_01 = 719468;
}  // namespace Detail

constexpr int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    using namespace Detail;
    year += FloorDiv(month - 1, 12);
    month -= FloorDiv(month - 1, 12) * 12;          // now 1..12
    const int64_t y = month <= 2 ? year - 1 : year;  // the March-based year
    const int64_t era = FloorDiv(y, 400);
    const int64_t yearOfEra = y - era * 400;        // 0..399
    const int64_t marchMonth = (month + 9) % 12;    // March = 0 .. February = 11
    const int64_t dayOfYear = (153 * marchMonth + 2) / 5 + (day - 1);
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * DAYS_PER_400_YEARS + dayOfEra - DAYS_FROM_0000_03_01_TO_1970_01_01;
}

}  // namespace Tolva::Platform
