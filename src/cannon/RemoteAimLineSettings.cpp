/*
 * Reads the aim line's settings from JSON text, or from the text stored under a preferences key.
 */
#include "cannon/RemoteAimLineSettings.h"

#include "platform/prefs/Preferences.h"
#include "platform/resources/JsonRecord.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

RemoteAimLineSettings RemoteAimLineSettings::FromJson(std::string_view text, std::string_view sourceName) {
    return ReadRecordOrDefaults(text, sourceName, "Aim line settings", RemoteAimLineSettings{},
                                [](JsonReader& in, RemoteAimLineSettings& out) {
                                    // Each field's current value is its own fallback, so the
                                    // struct's initialisers remain the one place for defaults: a
                                    // record with only id 7 keeps enableInfinity true.
                                    in.Optional("id", out.id, out.id);
                                    in.Optional("enableInfinity", out.enableInfinity, out.enableInfinity);
                                });
}

RemoteAimLineSettings RemoteAimLineSettings::Read(const IPreferences& prefs, std::string_view key) {
    return FromJson(prefs.GetString(key, ""), key);
}

}  // namespace Tolva::Glimmer
