#pragma once
// Dates and time spans as text with fixed digits and separators, the same on
// every device whatever its language, because this text is also what the game
// stores (last reward date, offer end time) and reads back.
//
//   FormatDate        "dd/MM/yyyy"            05/03/2026
//   FormatDateTime    "dd/MM/yyyy HH:mm:ss"   05/03/2026 17:04:09   (24-hour)
//
// Parsing accepts exactly those patterns and nothing else: no spaces, no
// trailing text, no one-digit fields, and only real dates and times
// (31/02/2026 and 24:00:00 are rejected). It never throws: stored text that
// does not read is a std::nullopt, which callers treat as "now".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/time/DateTime.h"

namespace Tolva::Platform {

// Fields are written as they are; a value that is not pIsValid() gives text
// the parsers reject.
std::string FormatDate(const DateTime& t);
std::string FormatDateTime(const DateTime& t);

std::optional<DateTime> ParseDate(std::string_view text);      // time of day 00:00:00
std::optional<DateTime> ParseDateTime(std::string_view text);

// Countdown text for a span of whole seconds. The game only shows spans that
// have not run out, so a negative span is shown as zero.
//
// "mm:ss": minutes and seconds components, two digits each; whole hours are
// not shown (299 -> "04:59", 3725 -> "02:05").
std::string FormatMinutesSeconds(int64_t seconds);
// "{days}d {hours}:{minutes}:{seconds}": components (hours 0..23, minutes and
// seconds 0..59), no leading zeros (4 d 23 h 5 min 9 s -> "4d 23:5:9", 0 -> "0d 0:0:0").
std::string FormatDaysHoursMinutesSeconds(int64_t seconds);

}  // namespace Tolva::Platform
