#include "cannon/RemoteAimLineSettings.h"

#include <string>

#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/resources/JsonRecord.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

RemoteAimLineSettings RemoteAimLineSettings::FromJson(std::string_view text, std::string_view sourceName) {
    RemoteAimLineSettings defaults;
    if (text.empty()) return defaults;
    Result<nlohmann::json> json = ParseJson(text, sourceName);
    if (!json.pOk()) {
        Log::Error("Aim line settings: " + json.ErrorMessage() + "; using the defaults");
        return defaults;
    }
    RemoteAimLineSettings read;
    JsonReader reader(*json, std::string(sourceName));
    reader.Optional("id", read.id, defaults.id);
    reader.Optional("enableInfinity", read.enableInfinity, defaults.enableInfinity);
    if (!reader.pOk()) {
        Log::Error("Aim line settings: " + reader.ErrorText() + "; using the defaults");
        return defaults;
    }
    return read;
}

RemoteAimLineSettings RemoteAimLineSettings::Read(const IPreferences& prefs, std::string_view key) {
    return FromJson(prefs.GetString(key, ""), key);
}

}  // namespace Tolva::Glimmer
