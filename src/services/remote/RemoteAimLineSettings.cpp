/*
 * Turns the JSON text of the aim line's remote settings into a record. Read() takes the text from
 * the preferences and passes it to FromJson(); FromJson() and Parse() both read the fields through
 * ReadFields() and differ in how they answer malformed text.
 */
#include "services/remote/RemoteAimLineSettings.h"

#include "platform/prefs/Preferences.h"
#include "services/remote/RemotePayload.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

void ReadFields(JsonReader& reader, RemoteAimLineSettings& read) {
    // A freshly built record supplies the fallbacks, so the member initialisers in the header stay
    // their only source.
    const RemoteAimLineSettings defaults;
    reader.Optional("id", read.id, defaults.id);
    reader.Optional("enableInfinity", read.enableInfinity, defaults.enableInfinity);
}

}  // namespace

Result<RemoteAimLineSettings> RemoteAimLineSettings::Parse(std::string_view text, std::string_view sourceName) {
    return ParseRemotePayload<RemoteAimLineSettings>(text, sourceName, ReadFields);
}

RemoteAimLineSettings RemoteAimLineSettings::FromJson(std::string_view text, std::string_view sourceName) {
    return ReadRemotePayloadOrDefaults<RemoteAimLineSettings>(text, sourceName, "Aim line settings", ReadFields);
}

RemoteAimLineSettings RemoteAimLineSettings::Read(const IPreferences& prefs, std::string_view key) {
    return FromJson(prefs.GetString(key, ""), key);
}

}  // namespace Tolva::Glimmer
