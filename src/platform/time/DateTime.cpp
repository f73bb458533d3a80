/*
 * Turns calendar fields into seconds since 1970-01-01 and back, and does its date arithmetic on
 * that single number. AddDays goes through AddSeconds, which converts with ToEpochSeconds, adds,
 * and converts back with FromEpochSeconds, where the clamp to the supported years sits. The
 * static_asserts check the day count at compile time.
 */
#include "platform/time/DateTime.h"

#include <algorithm>

namespace Tolva::Platform {
namespace {

using Detail::DAYS_FROM_0000_03_01_TO_1970_01_01;
using Detail::DAYS_PER_400_YEARS;
using Detail::FloorDiv;

constexpr int64_t MIN_EPOCH_SECONDS = DaysFromCivil(1, 1, 1) * SECONDS_PER_DAY;
constexpr int64_t MAX_EPOCH_SECONDS = DaysFromCivil(9999, 12, 31) * SECONDS_PER_DAY + SECONDS_PER_DAY - 1;

static_assert(MIN_EPOCH_SECONDS == -62135596800);
static_assert(MAX_EPOCH_SECONDS == 253402300799);
static_assert(DaysFromCivil(2000, 3, 1) == 11017);
static_assert(DaysFromCivil(1969, 12, 31) == -1);

}  // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int LENGTHS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : LENGTHS[month - 1];
}

int64_t DateTime::ToEpochSeconds() const {
    return DaysFromCivil(year, month, day) * SECONDS_PER_DAY + int64_t{hour} * SECONDS_PER_HOUR +
           int64_t{minute} * SECONDS_PER_MINUTE + int64_t{second};
}

DateTime DateTime::FromEpochSeconds(int64_t seconds) {
    seconds = std::clamp(seconds, MIN_EPOCH_SECONDS, MAX_EPOCH_SECONDS);
    // Rounds down, not toward zero, so times before 1970 keep a positive time of day: -1 gives day
    // -1 and second 86399, which is 23:59:59.
    const int64_t days = FloorDiv(seconds, SECONDS_PER_DAY);
    const int64_t secondOfDay = seconds - days * SECONDS_PER_DAY;

    const int64_t z = days + DAYS_FROM_0000_03_01_TO_1970_01_01;
    const int64_t era = FloorDiv(z, DAYS_PER_400_YEARS);
    const int64_t dayOfEra = z - era * DAYS_PER_400_YEARS;  // 0..146096
    // Takes out the leap days before dividing by 365. On the last day, 146096, this is 146096 -
    // 100 + 4 - 1 = 145999, giving year 399; without the final term it would give 400.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;  // 0..399
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t marchMonth = (5 * dayOfYear + 2) / 153;
    const int64_t month = marchMonth < 10 ? marchMonth + 3 : marchMonth - 9;

    DateTime t;
    // January and February end the March-based year, so they belong to the next calendar year.
    t.year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    t.month = static_cast<int>(month);
    t.day = static_cast<int>(dayOfYear - (153 * marchMonth + 2) / 5 + 1);
    t.hour = static_cast<int>(secondOfDay / SECONDS_PER_HOUR);
    t.minute = static_cast<int>(secondOfDay / SECONDS_PER_MINUTE % 60);
    t.second = static_cast<int>(secondOfDay % 60);
    return t;
}

DateTime DateTime::AddSeconds(int64_t seconds) const {
    int64_t sum = 0;
    // An addition overflows only when both operands have the same sign, so the sign of seconds
    // tells which limit was passed.
    if (__builtin_add_overflow(ToEpochSeconds(), seconds, &sum))
        sum = seconds < 0 ? MIN_EPOCH_SECONDS : MAX_EPOCH_SECONDS;
    return FromEpochSeconds(sum);
}

DateTime DateTime::AddDays(int days) const {
    return AddSeconds(int64_t{days} * SECONDS_PER_DAY);
}

bool DateTime::pIsValid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           second >= 0 && second <= 59;
}

int64_t SecondsBetween(const DateTime& a, const DateTime& b) {
    return b.ToEpochSeconds() - a.ToEpochSeconds();
}

}  // namespace Tolva::Platform
