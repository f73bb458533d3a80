#pragma once
// One set of remote configuration values: a JSON object {"key": value, ...} and the rules by
// which a value is read as a number, a 64-bit integer or text.
//
// - As a number: a JSON number; true/false as 1/0; text that is wholly a decimal number.
// - As an integer: a whole number as it is; a fractional number truncated toward zero; true/false
//   as 1/0; text that is wholly a number, read the same way. Numbers past the 64-bit range are
//   clamped to it.
// - As text: text as it is; any other value as its JSON text (a nested object or array is a
//   payload its consumer parses); null as "".
// Anything else, a key that is not there included, is the empty value: 0 or "". A number that
// is not finite never comes out.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Tolva::Glimmer {

class RemoteConfigValues {
public:
    RemoteConfigValues() : _values(nlohmann::json::object()) {}
    // `values` must be an object; anything else gives an empty set.
    explicit RemoteConfigValues(nlohmann::json values);

    double GetDouble(std::string_view key) const;
    int64_t GetInt64(std::string_view key) const;
    std::string GetString(std::string_view key) const;

    bool Has(std::string_view key) const;
    size_t pCount() const { return _values.size(); }

private:
    const nlohmann::json* Find(std::string_view key) const;

    nlohmann::json _values;
};

}  // namespace Tolva::Glimmer
