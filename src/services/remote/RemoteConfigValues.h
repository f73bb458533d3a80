#pragma once
// One set of remote configuration values: a JSON object {"key": value, ...} and the rules by
// which a value is read as a number, a 64-bit integer or text.
//
// - As a number: a JSON number; true/false as 1/0; text that is wholly a finite decimal number.
// - As an integer: a whole number as it is; a fractional number truncated toward zero; true/false
//   as 1/0; text that is wholly a number, read the same way. Numbers past the 64-bit range are
//   clamped to it.
// - As text: text as it is; any other value as its JSON text (a nested object or array is a
//   payload its consumer parses); null as "".
// A key that is not there reads as the empty value, 0 or "". A value that is there but is no
// number by these rules (other text, null, an array, an object) reads as nothing when a number
// is asked for, so the caller can tell it from a real 0. A number that is not finite never
// comes out.
//
// Parse() reads a fetched answer: one JSON object, whose members may nest no deeper than the JSON
// reader allows (MAX_JSON_NESTING); a deeper member is refused on its own and reads as null.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace Tolva::Glimmer {

class RemoteConfigValues {
public:
    RemoteConfigValues() : _values(nlohmann::json::object()) {}
    // `values` must be an object; anything else gives an empty set.
    explicit RemoteConfigValues(nlohmann::json values);

    // The values of an answer's text, or why it is not one JSON object. The keys whose values
    // nested too deep are added to `tooDeep`; they read as null.
    static Tolva::Platform::Result<RemoteConfigValues> Parse(std::string_view text, std::string_view sourceName,
                                                             std::vector<std::string>& tooDeep);

    std::optional<double> GetDouble(std::string_view key) const;
    std::optional<int64_t> GetInt64(std::string_view key) const;
    std::string GetString(std::string_view key) const;

    bool Has(std::string_view key) const;
    size_t pCount() const { return _values.size(); }

private:
    const nlohmann::json* Find(std::string_view key) const;

    nlohmann::json _values;
};

}  // namespace Tolva::Glimmer
