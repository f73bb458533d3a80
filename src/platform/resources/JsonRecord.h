#pragma once
// Reading game records (levels, configs, saved state) out of JSON.
//
// Every record maps its fields by hand; JsonReader keeps that mapping short
// and makes its errors precise. Errors pile up rather than stop the read, so
// one pass reports everything wrong with a file, each line naming the source
// and the path of the field:
//
//   JsonReader r(json, "level_12.json");
//   r.Required("columns", level.columns);
//   r.Optional("enable", level.enable, true);
//   r.Array("bubbles", [&](JsonReader& item, size_t) {
//       Bubble b;
//       item.Required("x", b.x);
//       item.RequiredEnum("shieldType", b.shieldType, ShieldType::None, ShieldType::Steel);
//       level.bubbles.push_back(b);
//   });
//   if (!r.pOk()) return Error{r.ErrorText()};
//
//   level_12.json: missing field 'columns'
//   level_12.json: bubbles[3].shieldType: expected an integer, got string "steel"
//
// Field types: bool, int (32-bit), int64_t, float, double, std::string,
// nlohmann::json (any value, as it is), and std::vector of any of these
// (nested vectors too). Numbers: an integer field takes a whole number only
// (12 or 12.0, never 1.5) and rejects values outside its range; a float field
// takes any number its range can hold. Booleans are true/false, not 0/1.
// Enums go through RequiredEnum/OptionalEnum, which read the integer value and
// check it.
//
// On an error a Required field keeps the value it had and an Optional one gets
// its fallback. An Optional field that is absent or null takes the fallback
// silently; a Required one that is null is an error.
//
// The reader refers to the JSON it was given, which must outlive it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"
#include "platform/core/TypeName.h"

namespace Tolva::Platform {

// The deepest nesting of arrays and objects a JSON text may have (`[[1]]` is 2). Nothing the game
// reads nests more than a handful of levels, and a deeper value would overflow the stack of
// whatever walks it recursively (copying, comparing or writing it out), so none is ever built.
inline constexpr int MAX_JSON_NESTING = 32;

// Parses JSON text without throwing. A malformed text gives an error naming the
// source, the line and column (from 1), the byte offset (from 0) and what was wrong:
//   "level_12.json: malformed JSON at line 3, column 7 (byte 31): syntax error while parsing ..."
// Text nesting deeper than MAX_JSON_NESTING is refused before it is parsed:
//   "prefs_x: JSON nested deeper than 32 levels at line 1, column 33 (byte 32)"
Result<nlohmann::json> ParseJson(std::string_view text, std::string_view sourceName);

// Parses a set of independent values, {"key": value, ...}, where one bad value must not cost the
// others: like ParseJson, except that a member of the top-level object whose value would take the
// text deeper than MAX_JSON_NESTING is not refused with the whole text but becomes null, and its
// key is added to `tooDeep` (once). Only shallow values are ever built, whatever the text's depth.
Result<nlohmann::json> ParseJsonNullingDeepMembers(std::string_view text, std::string_view sourceName,
                                                   std::vector<std::string>& tooDeep);

namespace Detail {
// Each returns "" when `out` was set, else why not ("expected a string, got number 5").
std::string ReadJsonValue(const nlohmann::json& j, bool& out);
std::string ReadJsonValue(const nlohmann::json& j, int& out);
std::string ReadJsonValue(const nlohmann::json& j, int64_t& out);
std::string ReadJsonValue(const nlohmann::json& j, float& out);
std::string ReadJsonValue(const nlohmann::json& j, double& out);
std::string ReadJsonValue(const nlohmann::json& j, std::string& out);
std::string ReadJsonValue(const nlohmann::json& j, nlohmann::json& out);
// "expected <what>, got <the value's type, and the value when short>".
std::string ExpectedButGot(std::string_view what, const nlohmann::json& j);
// "Tolva::Glimmer::ShieldType" -> "ShieldType".
std::string ShortTypeName(const std::string& qualified);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
}  // namespace Detail

// An enum whose every underlying value is a value of the enum (each enum class,
// or an enum declared with ": int"), so an unchecked integer can be held in it
// while it is checked. (The braces only compile for such enums.)
template <class E>
concept JsonEnum = std::is_enum_v<E> && requires { E{std::underlying_type_t<E>{}}; };

class JsonReader {
public:
    // Most errors listed for one source; past it, one line says more were dropped.
    static constexpr size_t MAX_ERRORS = 100;

    // `json` should be an object; anything else is reported once here and
    // every later field read on this reader fails quietly.
    JsonReader(const nlohmann::json& json, std::string sourceName);

    template <class T>
    bool Required(std::string_view name, T& out) {
        const nlohmann::json* field = Field(name, true);
        return field != nullptr && ReadAt(*field, FieldPath(name), out);
    }

    template <class T>
    bool Optional(std::string_view name, T& out, const std::type_identity_t<T>& fallback) {
        const nlohmann::json* field = Field(name, false);
        if (field != nullptr && ReadAt(*field, FieldPath(name), out)) return true;
        out = fallback;
        return field == nullptr;  // absent is fine; present and unreadable is not
    }

    // An enum stored as its integer value. `isValid(E)` says which values exist;
    // the value must also fit the enum's underlying type (300 is not a uint8_t
    // enum value, whatever it would wrap to).
    template <class E, class IsValid>
        requires JsonEnum<E> && std::is_invocable_r_v<bool, IsValid, E>
    bool RequiredEnum(std::string_view name, E& out, IsValid&& isValid) {
        const nlohmann::json* field = Field(name, true);
        return field != nullptr && ReadEnumAt(*field, FieldPath(name), out, isValid);
    }
    // Valid values are minInclusive..maxInclusive.
    template <class E>
        requires JsonEnum<E>
    bool RequiredEnum(std::string_view name, E& out, E minInclusive, E maxInclusive) {
        return RequiredEnum(name, out, InRange(minInclusive, maxInclusive));
    }
    template <class E, class IsValid>
        requires JsonEnum<E> && std::is_invocable_r_v<bool, IsValid, E>
    bool OptionalEnum(std::string_view name, E& out, E fallback, IsValid&& isValid) {
        const nlohmann::json* field = Field(name, false);
        if (field != nullptr && ReadEnumAt(*field, FieldPath(name), out, isValid)) return true;
        out = fallback;
        return field == nullptr;
    }
    template <class E>
        requires JsonEnum<E>
    bool OptionalEnum(std::string_view name, E& out, E fallback, E minInclusive, E maxInclusive) {
        return OptionalEnum(name, out, fallback, InRange(minInclusive, maxInclusive));
    }

    // An array of objects: `each` runs once per element with a reader for it
    // (paths "name[i].field"). An element that is not an object is an error and
    // is skipped. Returns true when the array was read without a new error.
    using ElementReader = std::function<void(JsonReader& item, size_t index)>;
    bool Array(std::string_view name, const ElementReader& each);
    bool OptionalArray(std::string_view name, const ElementReader& each);  // absent or null: no calls

    // A nested object, read through its own reader (paths "name.field").
    using ObjectReader = std::function<void(JsonReader& object)>;
    bool Object(std::string_view name, const ObjectReader& read);
    bool OptionalObject(std::string_view name, const ObjectReader& read);  // absent or null: no call

    // Present and not null.
    bool Has(std::string_view name) const;

    // A record's own check on a field it read ("columns": "must be at least 1"),
    // listed like any other error.
    void AddError(std::string_view field, std::string_view message);

    // Errors of the whole record: a nested reader shares them with its parent.
    bool pOk() const { return _shared->errors.empty(); }
    const std::vector<std::string>& pErrors() const { return _shared->errors; }
    std::string ErrorText() const;  // the errors, one per line
    const std::string& pSourceName() const { return _shared->sourceName; }
    const std::string& pPath() const { return _path; }  // "" at the top, "bubbles[3]" in an element
    const nlohmann::json& pJson() const { return *_json; }

private:
    struct Shared {
        std::string sourceName;
        std::vector<std::string> errors;
        size_t count = 0;  // every error, listed or not
    };
    JsonReader(const nlohmann::json& json, std::shared_ptr<Shared> shared, std::string path);

    // The field's value, or nullptr (after reporting it, when required and missing or null).
    const nlohmann::json* Field(std::string_view name, bool required);
    std::string FieldPath(std::string_view name) const;
    void AddErrorAt(const std::string& path, std::string_view message);
    void AddLine(std::string line);
    bool ReadArray(std::string_view name, bool required, const ElementReader& each);
    bool ReadObject(std::string_view name, bool required, const ObjectReader& read);

    template <class T>
    bool ReadAt(const nlohmann::json& j, const std::string& path, T& out) {
        static_assert(!std::is_enum_v<T>, "read enums with RequiredEnum/OptionalEnum so their values are checked");
        if constexpr (Detail::IsVector<T>::value) {
            if (!j.is_array()) {
                AddErrorAt(path, Detail::ExpectedButGot("an array", j));
                return false;
            }
            T items;
            items.reserve(j.size());
            bool ok = true;
            for (size_t i = 0; i < j.size(); ++i) {
                typename T::value_type item{};
                if (ReadAt(j[i], path + "[" + std::to_string(i) + "]", item))
                    items.push_back(std::move(item));
                else
                    ok = false;
            }
            if (ok) out = std::move(items);
            return ok;
        } else {
            const std::string why = Detail::ReadJsonValue(j, out);
            if (why.empty()) return true;
            AddErrorAt(path, why);
            return false;
        }
    }

    template <class E, class IsValid>
    bool ReadEnumAt(const nlohmann::json& j, const std::string& path, E& out, IsValid& isValid) {
        using U = std::underlying_type_t<E>;
        int64_t value = 0;
        if (!ReadAt(j, path, value)) return false;
        const bool fits = std::is_signed_v<U> ? value >= static_cast<int64_t>(std::numeric_limits<U>::min()) &&
                                                    value <= static_cast<int64_t>(std::numeric_limits<U>::max())
                                              : value >= 0 && static_cast<uint64_t>(value) <=
                                                                  static_cast<uint64_t>(std::numeric_limits<U>::max());
        if (!fits || !isValid(static_cast<E>(static_cast<U>(value)))) {
            AddErrorAt(path, std::to_string(value) + " is not a valid " + Detail::ShortTypeName(TypeName<E>()));
            return false;
        }
        out = static_cast<E>(static_cast<U>(value));
        return true;
    }

    template <class E>
    static auto InRange(E minInclusive, E maxInclusive) {
        using U = std::underlying_type_t<E>;
        return [lo = static_cast<U>(minInclusive), hi = static_cast<U>(maxInclusive)](E e) {
            return static_cast<U>(e) >= lo && static_cast<U>(e) <= hi;
        };
    }

    const nlohmann::json* _json;
    std::shared_ptr<Shared> _shared;
    std::string _path;
    bool _isObject;
};

namespace Detail {
// The error line of a refused record: "<label>: <why>; using the defaults".
void LogRecordRefused(std::string_view label, const std::string& why);
}  // namespace Detail

// A record kept as text that may be empty or broken, such as a remote payload copied into a
// preferences key. Empty text gives the defaults without a word; text that is not JSON, or whose
// fields do not read, gives the defaults and one error line naming the source and what is wrong.
// `fields(reader, record)` maps the fields into a copy of the defaults:
//
//   Remote r = ReadRecordOrDefaults(text, "prefs_x", "X settings", Remote{},
//                                   [](JsonReader& in, Remote& out) { in.Optional("id", out.id, out.id); });
template <class T, class Fields>
T ReadRecordOrDefaults(std::string_view text, std::string_view sourceName, std::string_view label,
                       const T& defaults, Fields&& fields) {
    if (text.empty()) return defaults;
    Result<nlohmann::json> json = ParseJson(text, sourceName);
    if (!json.pOk()) {
        Detail::LogRecordRefused(label, json.ErrorMessage());
        return defaults;
    }
    T read = defaults;
    JsonReader reader(*json, std::string(sourceName));
    fields(reader, read);
    if (!reader.pOk()) {
        Detail::LogRecordRefused(label, reader.ErrorText());
        return defaults;
    }
    return read;
}

}  // namespace Tolva::Platform
