/*
 * Converts DateTime values to and from day-first text, and turns counts of seconds into short
 * duration strings. Both parsers check the exact length, share ReadDatePart for the first ten
 * characters, and return nullopt unless pIsValid() accepts the result. The duration formatters
 * raise negative input to zero before splitting it into units.
 */
#include "platform/time/DateText.h"

#include <cstdio>

namespace Tolva::Platform {
namespace {

// Reads exactly `count` ASCII digits at text[at..]; -1 when any is not a digit.
int ReadDigits(std::string_view text, size_t at, size_t count) {
    // No bounds check here: callers must have checked the text's length. "07" gives 0, then 0 * 10
    // + 7 = 7.
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "dd/MM/yyyy" at the start of text (text is at least 10 long).
bool ReadDatePart(std::string_view text, DateTime& t) {
    if (text[2] != '/' || text[5] != '/') return false;
    t.day = ReadDigits(text, 0, 2);
    t.month = ReadDigits(text, 3, 2);
    t.year = ReadDigits(text, 6, 4);
    // Only rejects non-digits; 99/99/2024 passes here, so callers still need pIsValid().
    return t.day >= 0 && t.month >= 0 && t.year >= 0;
}

int64_t NonNegative(int64_t seconds) { return seconds < 0 ? 0 : seconds; }

}  // namespace

std::string FormatDate(const DateTime& t) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", t.day, t.month, t.year);
    return buffer;
}

std::string FormatDateTime(const DateTime& t) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour,
                  t.minute, t.second);
    return buffer;
}

std::optional<DateTime> ParseDate(std::string_view text) {
    DateTime t{};
    // The length test must come first, because ReadDatePart indexes up to text[9].
    if (text.size() != 10 || !ReadDatePart(text, t) || !t.pIsValid()) return std::nullopt;
    return t;
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
    DateTime t{};
    if (text.size() != 19 || !ReadDatePart(text, t)) return std::nullopt;
    if (text[10] != ' ' || text[13] != ':' || text[16] != ':') return std::nullopt;
    t.hour = ReadDigits(text, 11, 2);
    t.minute = ReadDigits(text, 14, 2);
    t.second = ReadDigits(text, 17, 2);
    if (!t.pIsValid()) return std::nullopt;  // a -1 from a bad digit fails here too
    return t;
}

std::string FormatMinutesSeconds(int64_t seconds) {
    seconds = NonNegative(seconds);
    char buffer[8];
    // Minutes wrap at the hour and hours are dropped: 3725 gives "02:05". The wrap also keeps the
    // text within the small buffer.
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return buffer;
}

std::string FormatDaysHoursMinutesSeconds(int64_t seconds) {
    seconds = NonNegative(seconds);
    char buffer[48];
    // Only the days grow without wrapping, and nothing is zero-padded: 93784 gives "1d 2:3:4".
    std::snprintf(buffer, sizeof buffer, "%lldd %d:%d:%d", static_cast<long long>(seconds / SECONDS_PER_DAY),
                  static_cast<int>(seconds / SECONDS_PER_HOUR % 24), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return buffer;
}

}  // namespace Tolva::Platform
