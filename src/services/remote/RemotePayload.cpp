/*
 * Extracts just the id from a JSON payload, whatever other fields it has, using the shared payload
 * parser.
 */
#include "services/remote/RemotePayload.h"

namespace Tolva::Glimmer {

std::optional<int> ReadRemotePayloadId(std::string_view text, std::string_view sourceName) {
    struct Versioned {
        int id = 0;
    };
    if (text.empty()) return std::nullopt;
    auto parsed = ParseRemotePayload<Versioned>(text, sourceName, [](Tolva::Platform::JsonReader& r, Versioned& v) {
        // A missing id is not an error: it reads as 0.
        r.Optional("id", v.id, 0);
    });
    if (!parsed) {
        Tolva::Platform::Log::Error("Remote payload without a readable id: " + parsed.ErrorMessage());
        return std::nullopt;
    }
    return parsed->id;
}

}  // namespace Tolva::Glimmer
