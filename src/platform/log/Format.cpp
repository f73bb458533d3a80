/*
 * Turns values into text and puts that text into message patterns. Format, in the header, first
 * converts its arguments with ToText, in order, into a vector of strings; FormatComposite then
 * walks the pattern once from left to right and swaps each valid {N} for the string at that index.
 * PrintableText stands apart from that path, for a caller to apply to text before logging it.
 * Nothing here keeps state between calls.
 */
#include "platform/log/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace Tolva::Platform {

std::string ToText(std::string_view value) { return std::string(value); }
std::string ToText(const std::string& value) { return value; }
// A null pointer gives empty text, because building a std::string from null is undefined
// behaviour.
std::string ToText(const char* value) { return value ? std::string(value) : std::string(); }
std::string ToText(bool value) { return value ? "True" : "False"; }
std::string ToText(char value) { return std::string(1, value); }
std::string ToText(long long value) { return std::to_string(value); }
std::string ToText(unsigned long long value) { return std::to_string(value); }

namespace {
// std::to_chars without a precision picks the shortest digits that read back as the same F, and
// ignores the locale. NaN and the infinities are handled first to fix their spelling.
template <class F>
std::string FloatText(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "?";
    return std::string(buffer, end);
}
}  // namespace

std::string PrintableText(std::string_view text, size_t maxChars) {
    const bool cut = text.size() > maxChars;
    // The limit counts input bytes before escaping, so the result can be longer than maxChars: a,
    // newline, b with a limit of 2 gives a\x0A...
    if (cut) text = text.substr(0, maxChars);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Plain char may be signed; without this step a byte such as 0xE9 would reach snprintf as
        // a negative int.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    if (cut) out += "...";
    return out;
}

std::string ToText(double value) { return FloatText(value); }
std::string ToText(float value) { return FloatText(value); }

namespace Detail {

std::string FormatComposite(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16 * args.size());
    // With 7 as argument 0, the pattern {{{0}}} gives {7}: the first pair becomes one brace, {0}
    // becomes 7, and the last pair becomes one brace.
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '{') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
                out.push_back('{');
                ++i;
                continue;
            }
            size_t close = pattern.find('}', i);
            if (close == std::string_view::npos) {
                out.append(pattern.substr(i));  // keep malformed text visible rather than throw from a log call
                break;
            }
            std::string_view inside = pattern.substr(i + 1, close - i - 1);
            size_t index = 0;
            auto [ptr, ec] = std::from_chars(inside.data(), inside.data() + inside.size(), index);
            // The whole inside must be a decimal index within args, so {}, {1:F2} or an index past
            // the end is copied out unchanged.
            if (ec == std::errc() && ptr == inside.data() + inside.size() && index < args.size()) {
                out.append(args[index]);
            } else {
                out.append(pattern.substr(i, close - i + 1));
            }
            // Stops on the closing brace, which the loop's own increment then skips.
            i = close;
        } else if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out.push_back('}');
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace Detail
}  // namespace Tolva::Platform
