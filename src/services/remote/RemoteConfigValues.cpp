/*
 * Holds one JSON object of remote values and converts a member when it is asked for. Parse() is
 * the way in from text: it reads the JSON, refuses anything but an object and wraps the result.
 * The getters look keys up through Find(), and GetInt64() falls back on GetDouble() and Truncate()
 * for what it cannot read as a whole number itself.
 */
#include "services/remote/RemoteConfigValues.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/log/Format.h"
#include "platform/resources/JsonRecord.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// The whole text as a finite number, else nothing.
std::optional<double> NumberFromText(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so only stop == end proves the whole
    // text was a number: "12px" gives nothing, not 12. It also accepts "inf" and "nan", which the
    // isfinite test turns away.
    if (ec != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

int64_t Truncate(double value) {
    // 2^63 is exactly representable; anything at or past it does not fit.
    constexpr double LIMIT = 9223372036854775808.0;
    // Casting a double outside the int64 range is undefined behaviour, so both ends are cut off
    // first. -2^63 itself fits, hence < for the lower end but >= for the upper.
    if (value >= LIMIT) return std::numeric_limits<int64_t>::max();
    if (value < -LIMIT) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

}  // namespace

RemoteConfigValues::RemoteConfigValues(nlohmann::json values)
    : _values(values.is_object() ? std::move(values) : nlohmann::json::object()) {}

Result<RemoteConfigValues> RemoteConfigValues::Parse(std::string_view text, std::string_view sourceName,
                                                     std::vector<std::string>& tooDeep) {
    Result<nlohmann::json> json = ParseJsonNullingDeepMembers(text, sourceName, tooDeep);
    if (!json) return Error{"the answer is not JSON: " + json.ErrorMessage()};
    if (!json->is_object()) return Error{Format("the answer is not a JSON object (it is {0})", json->type_name())};
    return RemoteConfigValues(std::move(json.Value()));
}

// The pointer leads into _values, so it holds only while this set is neither changed nor
// destroyed. A key whose value is null still gives a pointer; only a missing key gives nullptr.
const nlohmann::json* RemoteConfigValues::Find(std::string_view key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &*it;
}

bool RemoteConfigValues::Has(std::string_view key) const { return Find(key) != nullptr; }

std::optional<double> RemoteConfigValues::GetDouble(std::string_view key) const {
    const nlohmann::json* v = Find(key);
    if (!v) return 0.0;
    if (v->is_number()) {
        double d = v->get<double>();
        if (std::isfinite(d)) return d;
        return std::nullopt;
    }
    if (v->is_boolean()) return v->get<bool>() ? 1.0 : 0.0;
    if (v->is_string()) return NumberFromText(v->get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<int64_t> RemoteConfigValues::GetInt64(std::string_view key) const {
    const nlohmann::json* v = Find(key);
    if (!v) return int64_t{0};
    if (v->is_number_integer()) return v->get<int64_t>();
    if (v->is_number_unsigned()) {
        uint64_t u = v->get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                             : static_cast<int64_t>(u);
    }
    if (v->is_string()) {
        const std::string& text = v->get_ref<const std::string&>();
        // Read as an integer first, because a double would round large values: "9007199254740993"
        // would end in 992. "2.7" stops at the point and "9223372036854775808" overflows, so both
        // go on to GetDouble(); they come out as 2 and as the largest int64.
        int64_t whole = 0;
        const char* end = text.data() + text.size();
        auto [stop, ec] = std::from_chars(text.data(), end, whole);
        if (ec == std::errc() && stop == end) return whole;
    }
    if (std::optional<double> number = GetDouble(key)) return Truncate(*number);
    return std::nullopt;
}

std::string RemoteConfigValues::GetString(std::string_view key) const {
    const nlohmann::json* v = Find(key);
    if (!v || v->is_null()) return "";
    if (v->is_string()) return v->get<std::string>();
    return v->dump();
}

}  // namespace Tolva::Glimmer
