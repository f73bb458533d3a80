#pragma once
// Reading the JSON payloads that remote configuration stores as text under preferences keys.
//
// A payload is a plain record read field by field with the JSON reader's checks. An empty text
// means "use the consumer's defaults"; a text that does not read as the record is reported and
// also gives the defaults, so a bad remote value never stops a feature.
//
//   struct Payload { int id = 0; bool enable = true; };
//   auto read = [](JsonReader& r, Payload& p) {
//       r.Optional("id", p.id, Payload{}.id);
//       r.Optional("enable", p.enable, Payload{}.enable);
//   };
//   Payload p = ReadRemotePayloadOrDefaults<Payload>(text, "prefs_x", "X settings", read);
#include <optional>
#include <string>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/resources/JsonRecord.h"

namespace Tolva::Glimmer {

// The record read from `text` (a default-constructed T with the fields `read` found), or why not.
template <class T, class ReadFields>
Tolva::Platform::Result<T> ParseRemotePayload(std::string_view text, std::string_view sourceName, ReadFields&& read) {
    using namespace Tolva::Platform;
    Result<nlohmann::json> json = ParseJson(text, sourceName);
    if (!json) return Error{json.ErrorMessage()};
    T record{};
    JsonReader reader(*json, std::string(sourceName));
    read(reader, record);
    if (!reader.pOk()) return Error{reader.ErrorText()};
    return record;
}

// Empty text: the defaults, quietly. Unreadable text: the defaults and one error line
// "<label>: <what is wrong>; using the defaults".
template <class T, class ReadFields>
T ReadRemotePayloadOrDefaults(std::string_view text, std::string_view sourceName, std::string_view label,
                              ReadFields&& read) {
    if (text.empty()) return T{};
    Tolva::Platform::Result<T> parsed = ParseRemotePayload<T>(text, sourceName, read);
    if (parsed) return std::move(parsed.Value());
    Tolva::Platform::Log::Error(std::string(label) + ": " + parsed.ErrorMessage() + "; using the defaults");
    return T{};
}

// The `id` of a payload record (its version, 0 when the record has none), for the analytics user
// property that reports it. Empty text has no record: nothing. Text that is not a record (not a
// JSON object, or an id that is not a whole number): nothing, with an error line naming the source.
std::optional<int> ReadRemotePayloadId(std::string_view text, std::string_view sourceName);

}  // namespace Tolva::Glimmer
