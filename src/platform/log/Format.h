#pragma once
// Composite formatting in the style the game's messages are written in:
// Format("bubble index: {0} | angle: {1}", index, angle). Placeholders are
// {N}; "{{" and "}}" are literal braces. A value is turned into text by
// ToText(value), found by argument-dependent lookup, so game enums and vectors
// add their own overloads next to their types.
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Tolva::Platform {

std::string ToText(std::string_view value);
std::string ToText(const std::string& value);
std::string ToText(const char* value);
std::string ToText(bool value);
std::string ToText(char value);
std::string ToText(long long value);
std::string ToText(unsigned long long value);
// Shortest text that reads back as the same float ("0.1", "2", "1E-05" style is not used: "1e-05").
std::string ToText(double value);
std::string ToText(float value);

// Text safe to put in a log line whatever it came from: control bytes and bytes past ASCII become
// \xNN, and text longer than maxChars is cut there, with "..." after it.
std::string PrintableText(std::string_view text, size_t maxChars = std::string_view::npos);

template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
std::string ToText(T value) {
    if constexpr (std::is_signed_v<T>)
        return ToText(static_cast<long long>(value));
    else
        return ToText(static_cast<unsigned long long>(value));
}

namespace Detail {
std::string FormatComposite(std::string_view pattern, const std::vector<std::string>& args);

template <class T>
std::string ArgText(const T& value) {
    using Tolva::Platform::ToText;
    return ToText(value);
}
}  // namespace Detail

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    std::vector<std::string> texts;
    texts.reserve(sizeof...(Args));
    (texts.push_back(Detail::ArgText(args)), ...);
    return Detail::FormatComposite(pattern, texts);
}

}  // namespace Tolva::Platform
