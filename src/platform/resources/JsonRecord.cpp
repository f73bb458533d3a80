/*
 * Turns JSON text into values and gathers what went wrong as readable lines instead of letting
 * parser exceptions out. Text is parsed under a nesting limit, enforced by a scan beforehand or by
 * a callback during the parse. A JsonReader then walks the resulting object, and the value
 * converters it uses answer with an empty string for success or a reason for failure. Readers for
 * nested objects and array elements share one error list and one running error count with their
 * parent, so a failure deep down shows at the top. The parsed JSON has to stay alive while its
 * readers are in use.
 */
#include "platform/resources/JsonRecord.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/log/Format.h"
#include "platform/log/Log.h"

namespace Tolva::Platform {
namespace {

using nlohmann::json;

// Counted in bytes, not characters.
constexpr size_t MAX_QUOTED_CHARS = 40;

// Names the type and adds the value for scalars; arrays and objects are named only, which keeps
// error lines short. A string of 50 bytes is shown as its first 40 in quotes, followed by "...".
std::string Describe(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return j.get<bool>() ? "boolean true" : "boolean false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return "number " + j.dump();
        case json::value_t::string: {
            const std::string& s = j.get_ref<const std::string&>();
            const bool cut = s.size() > MAX_QUOTED_CHARS;
            const json shown = cut ? s.substr(0, MAX_QUOTED_CHARS) : s;
            // ASCII-only dump; a cut through a multi-byte character becomes U+FFFD instead of throwing.
            return "string " + shown.dump(-1, ' ', true, json::error_handler_t::replace) + (cut ? "..." : "");
        }
        case json::value_t::array: return "array";
        case json::value_t::object: return "object";
        case json::value_t::binary: return "binary data";
        case json::value_t::discarded: return "a discarded value";
    }
    return "an unknown value";
}

// For number_float values: the whole number it holds, if it is one.
bool WholeNumber(double d) { return std::isfinite(d) && std::trunc(d) == d; }

// A whole number within [min, max]; "12.0" counts, "1.5" does not.
std::string ReadInteger(const json& j, int64_t min, int64_t max, std::string_view rangeName, int64_t& out) {
    const auto outOfRange = [&] { return j.dump() + " is out of range for " + std::string(rangeName); };
    int64_t value = 0;
    // Must come before the signed test, because nlohmann's is_number_integer() is true for
    // unsigned values too. 9223372036854775808 would then be converted to int64_t without the
    // check for overflow.
    if (j.is_number_unsigned()) {
        const auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) return outOfRange();
        value = static_cast<int64_t>(u);
    } else if (j.is_number_integer()) {
        value = j.get<int64_t>();
    } else if (j.is_number_float() && WholeNumber(j.get<double>())) {
        const double d = j.get<double>();
        // Both bounds are exact as doubles. INT64_MAX is not and would round up to 2^63, letting
        // through a value whose cast is undefined; -2^63 itself still fits.
        if (d < -0x1p63 || d >= 0x1p63) return outOfRange();
        value = static_cast<int64_t>(d);
    } else {
        return Detail::ExpectedButGot("an integer", j);
    }
    if (value < min || value > max) return outOfRange();
    // Written only after the checks have passed, so a failed read leaves the caller's value alone.
    out = value;
    return {};
}

// Line and column (1-based) of a byte offset, counting '\n' as the line break.
void LineAndColumn(std::string_view text, size_t offset, size_t& line, size_t& column) {
    line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    column = offset - lineStart + 1;
}

// nlohmann's message without its "[json.exception.parse_error.101] parse error at line 1, column 2: " lead.
std::string ParseReason(const char* what) {
    std::string_view text(what);
    if (const size_t column = text.find("column "); column != std::string_view::npos) {
        if (const size_t colon = text.find(": ", column); colon != std::string_view::npos)
            return PrintableText(text.substr(colon + 2));
    }
    // Messages without a column keep everything but the bracketed tag.
    if (text.starts_with("[json.exception.")) {
        if (const size_t close = text.find("] "); close != std::string_view::npos) text.remove_prefix(close + 2);
    }
    return PrintableText(text);
}

// The byte that opens the first array or object nested deeper than MAX_JSON_NESTING, if any.
// Brackets inside strings do not count; a text that is malformed otherwise is the parser's to report.
std::optional<size_t> FirstTooDeep(std::string_view text) {
    // Looking at single bytes is enough for UTF-8, as quotes, backslashes and brackets never occur
    // inside a multi-byte character. The scan is a loop, so deep text costs it no stack.
    int depth = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin; p < end; ++p) {
        switch (*p) {
            case '"':
                // To the closing quote: the first one not escaped by an odd run of backslashes.
                for (;;) {
                    p = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1)));
                    // The string is never closed, so no later bracket can count as structure.
                    if (!p) return std::nullopt;
                    // Counts the backslashes directly before the quote. One means the quote is
                    // escaped and the search goes on; two are an escaped backslash, so the quote
                    // closes the string. The opening quote stops the walk at the latest.
                    const char* back = p;
                    while (back[-1] == '\\') --back;
                    if ((p - back) % 2 == 0) break;
                }
                break;
            case '[':
            case '{':
                // With a limit of 32, a text of 33 opening brackets is reported at byte 32, the
                // 33rd bracket.
                if (++depth > MAX_JSON_NESTING) return static_cast<size_t>(p - begin);
                break;
            case ']':
            case '}':
                // Stray closers do not take the depth below zero, where they would hide the same
                // number of real levels later on.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return std::nullopt;
}

// json::parse with the game's error texts; `keep` (may be empty) is nlohmann's parser callback.
Result<json> Parse(std::string_view text, std::string_view sourceName, const json::parser_callback_t& keep) {
    // The handlers run from the most derived type to the most general. parse_error is a
    // json::exception, which is a std::exception, so in another order the position would be lost.
    try {
        return json::parse(text.begin(), text.end(), keep);
    } catch (const json::parse_error& e) {
        // e.byte counts the bytes read up to and including the offending one.
        const size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        size_t line = 0, column = 0;
        LineAndColumn(text, offset, line, column);
        return Error{Format("{0}: malformed JSON at line {1}, column {2} (byte {3}): {4}", sourceName, line, column,
                            offset, ParseReason(e.what()))};
    } catch (const json::exception& e) {
        // A number too large for a double ("1e400") is reported this way, with no position.
        return Error{Format("{0}: malformed JSON: {1}", sourceName, ParseReason(e.what()))};
    } catch (const std::exception& e) {
        return Error{Format("{0}: could not parse JSON: {1}", sourceName, e.what())};
    }
}

}  // namespace

Result<json> ParseJson(std::string_view text, std::string_view sourceName) {
    // Scanned first so that a deep value is never built. A text that is both malformed and found
    // too deep gets the nesting error alone.
    if (std::optional<size_t> at = FirstTooDeep(text)) {
        size_t line = 0, column = 0;
        LineAndColumn(text, *at, line, column);
        return Error{Format("{0}: JSON nested deeper than {1} levels at line {2}, column {3} (byte {4})", sourceName,
                            MAX_JSON_NESTING, line, column, *at)};
    }
    return Parse(text, sourceName, nullptr);
}

Result<json> ParseJsonNullingDeepMembers(std::string_view text, std::string_view sourceName,
                                         std::vector<std::string>& tooDeep) {
    // The callback's depth is the number of arrays and objects around the event; the top-level
    // object's members are at 1. A container that would nest too deep is never built (nor
    // anything inside it), and the member it sits in is nulled once the whole text is read.
    std::string member;
    // Saves searching the list again when one member holds many containers that are too deep.
    bool memberListed = false;
    // The caller's vector may already hold keys from earlier calls. Those are neither compared
    // with nor nulled in this text.
    const size_t listedBefore = tooDeep.size();
    auto keep = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::key && depth == 1) {
            member = parsed.get<std::string>();
            memberListed = false;
        } else if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
                   depth >= MAX_JSON_NESTING) {
            // The search matters when a key occurs twice in the text, which resets the flag but
            // must not list the key again.
            if (!memberListed && std::find(tooDeep.begin() + static_cast<std::ptrdiff_t>(listedBefore),
                                           tooDeep.end(), member) == tooDeep.end())
                tooDeep.push_back(member);
            memberListed = true;
            // Makes nlohmann discard the container. What is left of the member would be a value
            // with a piece missing, hence the null for the whole member.
            return false;
        }
        return true;
    };
    Result<json> parsed = Parse(text, sourceName, keep);
    // A listed key ends up null even if the text repeats it later with a shallow value. After a
    // failed parse nothing is nulled, though keys met before the error are already in the list.
    if (parsed && parsed->is_object())
        for (size_t i = listedBefore; i < tooDeep.size(); ++i) (*parsed)[tooDeep[i]] = nullptr;
    return parsed;
}

namespace Detail {

std::string ExpectedButGot(std::string_view what, const json& j) {
    return "expected " + std::string(what) + ", got " + Describe(j);
}

void LogRecordRefused(std::string_view label, const std::string& why) {
    Log::Error(std::string(label) + ": " + why + "; using the defaults");
}

std::string ShortTypeName(const std::string& qualified) {
    const size_t cut = qualified.rfind("::");
    return cut == std::string::npos ? qualified : qualified.substr(cut + 2);
}

std::string ReadJsonValue(const json& j, bool& out) {
    // Tested first because get<bool>() throws on other types.
    if (!j.is_boolean()) return ExpectedButGot("a boolean", j);
    out = j.get<bool>();
    return {};
}

std::string ReadJsonValue(const json& j, int64_t& out) {
    // The range is the whole type, so refusals for size come from the unsigned and floating-point
    // branches.
    return ReadInteger(j, INT64_MIN, INT64_MAX, "a 64-bit integer", out);
}

std::string ReadJsonValue(const json& j, int& out) {
    static_assert(sizeof(int) == 4, "int fields are 32-bit");
    // Read wide and narrowed after the check: 3000000000 fits 64 bits but is refused here, not
    // wrapped.
    int64_t wide = 0;
    std::string why = ReadInteger(j, INT32_MIN, INT32_MAX, "a 32-bit integer", wide);
    if (why.empty()) out = static_cast<int>(wide);
    return why;
}

std::string ReadJsonValue(const json& j, double& out) {
    if (!j.is_number()) return ExpectedButGot("a number", j);
    // Integers are accepted too, but above 2^53 they may be rounded: 9007199254740993 becomes
    // 9007199254740992.
    out = j.get<double>();
    return {};
}

std::string ReadJsonValue(const json& j, float& out) {
    if (!j.is_number()) return ExpectedButGot("a number", j);
    const double d = j.get<double>();
    // Casting a finite double beyond the float range is undefined, so 1e39 is refused. Infinity
    // and NaN skip this test and are passed on.
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(FLT_MAX)) return j.dump() + " is out of range for a float";
    out = static_cast<float>(d);
    return {};
}

std::string ReadJsonValue(const json& j, std::string& out) {
    if (!j.is_string()) return ExpectedButGot("a string", j);
    out = j.get<std::string>();
    return {};
}

std::string ReadJsonValue(const json& j, json& out) {
    // Copies the whole subtree, so the result does not depend on the source document. Every type
    // is accepted, null included.
    out = j;
    return {};
}

}  // namespace Detail

JsonReader::JsonReader(const json& json, std::string sourceName)
    : JsonReader(json, std::make_shared<Shared>(Shared{std::move(sourceName), {}, 0}), std::string()) {}

JsonReader::JsonReader(const json& json, std::shared_ptr<Shared> shared, std::string path)
    : _json(&json), _shared(std::move(shared)), _path(std::move(path)), _isObject(json.is_object()) {
    // Concerns top-level readers in practice, since ReadArray() and ReadObject() check for an
    // object before they make a nested one.
    if (!_isObject) AddErrorAt(_path, Detail::ExpectedButGot("an object", json));
}

// Joins "bubbles[3]" and "x" into "bubbles[3].x". An empty name stands for the record itself, so a
// check on the record as a whole can be reported with AddError("", ...).
std::string JsonReader::FieldPath(std::string_view name) const {
    if (_path.empty()) return std::string(name);
    if (name.empty()) return _path;
    return _path + "." + std::string(name);
}

void JsonReader::AddLine(std::string line) {
    // Counted even when the line is not kept. The list stops at 101 lines, 100 errors and the
    // notice, so its size could not tell callers about later errors.
    ++_shared->count;
    std::vector<std::string>& errors = _shared->errors;
    if (errors.size() < MAX_ERRORS)
        errors.push_back(std::move(line));
    else if (errors.size() == MAX_ERRORS)
        errors.push_back(_shared->sourceName + ": too many errors; the rest are not listed");
}

void JsonReader::AddErrorAt(const std::string& path, std::string_view message) {
    AddLine(_shared->sourceName + ": " + (path.empty() ? "" : path + ": ") + std::string(message));
}

void JsonReader::AddError(std::string_view field, std::string_view message) {
    // Raises the shared count, so a check that fails inside an array or object callback also makes
    // that read return false.
    AddErrorAt(FieldPath(field), message);
}

const json* JsonReader::Field(std::string_view name, bool required) {
    if (!_isObject) return nullptr;  // already reported once
    const auto it = _json->find(name);
    if (it == _json->end()) {
        if (required) AddLine(_shared->sourceName + ": missing field '" + FieldPath(name) + "'");
        return nullptr;
    }
    // For an optional field null is the same as absent. A required null is handed back, and the
    // conversion of its type decides; for most types that gives "expected ..., got null".
    if (it->is_null() && !required) return nullptr;
    return &*it;
}

bool JsonReader::Has(std::string_view name) const {
    if (!_isObject) return false;
    const auto it = _json->find(name);
    return it != _json->end() && !it->is_null();
}

bool JsonReader::ReadArray(std::string_view name, bool required, const ElementReader& each) {
    // Taken before the lookup so that a missing field counts as a new error too.
    const size_t before = _shared->count;
    const json* field = Field(name, required);
    // An absent optional array is a success, except on a reader whose own value is not an object.
    if (field == nullptr) return !required && _isObject;
    const std::string path = FieldPath(name);
    if (!field->is_array()) {
        AddErrorAt(path, Detail::ExpectedButGot("an array", *field));
        return false;
    }
    for (size_t i = 0; i < field->size(); ++i) {
        const json& element = (*field)[i];
        const std::string elementPath = path + "[" + std::to_string(i) + "]";
        if (!element.is_object()) {
            AddErrorAt(elementPath, Detail::ExpectedButGot("an object", element));
            // Carries on so that later bad elements are reported in the same pass. The index given
            // to the callback is the position in the JSON and has gaps where elements were
            // skipped.
            continue;
        }
        // Lives for one callback only, so the callback must not keep a reference to it.
        JsonReader item(element, _shared, elementPath);
        each(item, i);
    }
    return _shared->count == before;
}

bool JsonReader::ReadObject(std::string_view name, bool required, const ObjectReader& read) {
    const size_t before = _shared->count;
    const json* field = Field(name, required);
    if (field == nullptr) return !required && _isObject;
    const std::string path = FieldPath(name);
    if (!field->is_object()) {
        AddErrorAt(path, Detail::ExpectedButGot("an object", *field));
        return false;
    }
    JsonReader object(*field, _shared, path);
    read(object);
    // Compares counts, not pOk(), so errors from before this object do not make it fail.
    return _shared->count == before;
}

bool JsonReader::Array(std::string_view name, const ElementReader& each) { return ReadArray(name, true, each); }
bool JsonReader::OptionalArray(std::string_view name, const ElementReader& each) {
    return ReadArray(name, false, each);
}
bool JsonReader::Object(std::string_view name, const ObjectReader& read) { return ReadObject(name, true, read); }
bool JsonReader::OptionalObject(std::string_view name, const ObjectReader& read) {
    return ReadObject(name, false, read);
}

// Lines are joined without a trailing newline; no errors give an empty string.
std::string JsonReader::ErrorText() const {
    std::string text;
    for (const std::string& error : _shared->errors) {
        if (!text.empty()) text += '\n';
        text += error;
    }
    return text;
}

}  // namespace Tolva::Platform
