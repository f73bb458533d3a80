/*
 * Checks the text forms of dates and time spans. Formatting writes fixed, zero-padded, day-first
 * patterns, and parsing must accept exactly those and give the same value back. Other input yields
 * an empty optional, whether its shape is wrong or it names a day or time that does not exist.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/time/DateText.h"

namespace Tolva::Platform {
namespace {

// The fields are given as year, month, day, hour, minute, second. Day 5 and month 3 differ, so
// swapping them would show, and year 987 shows the padding to four digits.
TEST(DateText, FormatsFixedZeroPaddedPatterns) {
    const DateTime t{2026, 3, 5, 7, 4, 9};
    EXPECT_EQ(FormatDate(t), "05/03/2026");
    EXPECT_EQ(FormatDateTime(t), "05/03/2026 07:04:09");
    EXPECT_EQ(FormatDateTime(DateTime{987, 12, 31, 23, 59, 59}), "31/12/0987 23:59:59");
    EXPECT_EQ(FormatDateTime(DateTime{2026, 11, 15, 17, 30, 0}), "15/11/2026 17:30:00") << "24-hour clock";
}

// Includes a leap day and both ends of the supported years, 1 and 9999. Parsing a date alone sets
// the time to midnight.
TEST(DateText, ParseReadsBackWhatFormatWrote) {
    for (const DateTime& t : {DateTime{2026, 3, 5, 7, 4, 9}, DateTime{2024, 2, 29, 23, 59, 59},
                              DateTime{1, 1, 1, 0, 0, 0}, DateTime{9999, 12, 31, 23, 59, 59}}) {
        EXPECT_EQ(ParseDateTime(FormatDateTime(t)), t) << FormatDateTime(t);
        EXPECT_EQ(ParseDate(FormatDate(t)), (DateTime{t.year, t.month, t.day, 0, 0, 0})) << FormatDate(t);
    }
}

TEST(DateText, ParseRejectsAnythingButTheExactPattern) {
    // Some entries have the right length and fail only on content: "+1/01/2026" would pass a
    // number reader that takes signs, and 29/02/2023 is well formed but not a leap year.
    const char* badDates[] = {
        "",           "5/03/2026",   "05/3/2026",   "05/03/26",    "05-03-2026", "05/03/2026 ",
        " 05/03/2026", "05/03/20266", "31/02/2026", "29/02/2023",  "00/01/2026", "01/00/2026",
        "01/13/2026", "99/99/9999",  "01/01/0000",  "+1/01/2026",  "0a/01/2026", "05/03/2026\n",
        "05/03/2026 00:00:00",  // time where only a date belongs
    };
    for (const char* text : badDates) EXPECT_EQ(ParseDate(text), std::nullopt) << '"' << text << '"';

    const char* badDateTimes[] = {
        "05/03/2026",          "05/03/2026 24:00:00",  "05/03/2026 23:60:00", "05/03/2026 23:59:60",
        "05/03/2026 7:04:09",  "05/03/2026  07:04:09", "05/03/2026T07:04:09", "05/03/2026 07.04.09",
        "05/03/2026 07:04:09Z", "31/04/2026 07:04:09", "05/03/2026 -1:04:09", "05/03/2026 07:04: 9",
    };
    for (const char* text : badDateTimes) EXPECT_EQ(ParseDateTime(text), std::nullopt) << '"' << text << '"';

    // A NUL inside is just another wrong character, not an early end.
    EXPECT_EQ(ParseDate(std::string("05/03/2026\0", 11)), std::nullopt);
    // The explicit length keeps the characters after the NUL; without it the string would end at
    // "05/03".
    EXPECT_EQ(ParseDate(std::string("05/03\0/2026", 11)), std::nullopt);
}

// The short form drops whole hours: 3725 s is 1 h 2 min 5 s and shows as "02:05". The long form
// pads nothing, and its days keep growing, as 400d shows.
TEST(DateText, TimeSpans) {
    struct Case {
        int64_t seconds;
        const char* minutesSeconds;
        const char* daysHoursMinutesSeconds;
    };
    const Case cases[] = {
        {0, "00:00", "0d 0:0:0"},
        {9, "00:09", "0d 0:0:9"},
        {299, "04:59", "0d 0:4:59"},
        {3599, "59:59", "0d 0:59:59"},
        {3600, "00:00", "0d 1:0:0"},         // whole hours are not part of mm:ss
        {3725, "02:05", "0d 1:2:5"},
        {4 * 86400 + 23 * 3600 + 5 * 60 + 9, "05:09", "4d 23:5:9"},
        {86400, "00:00", "1d 0:0:0"},
        {400 * 86400 + 10 * 3600 + 10 * 60 + 10, "10:10", "400d 10:10:10"},
        {-5, "00:00", "0d 0:0:0"},           // a span that has run out shows as zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatMinutesSeconds(c.seconds), c.minutesSeconds) << c.seconds;
        EXPECT_EQ(FormatDaysHoursMinutesSeconds(c.seconds), c.daysHoursMinutesSeconds) << c.seconds;
    }
}

}  // namespace
}  // namespace Tolva::Platform
