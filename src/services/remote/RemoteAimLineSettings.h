#pragma once
// The remotely tuned part of the aim line, stored as JSON under a preferences key.
#include <string_view>

#include "platform/core/Result.h"

namespace Tolva::Platform {
class IPreferences;
}

namespace Tolva::Glimmer {

struct RemoteAimLineSettings {
    int id = 0;                 // version of the payload, reported to analytics only
    bool enableInfinity = true; // the long line: dots along the whole path

    // The record in `text`, or what is wrong with it.
    static Tolva::Platform::Result<RemoteAimLineSettings> Parse(std::string_view text, std::string_view sourceName);
    // An empty text gives the defaults; a malformed one gives the defaults and one error line
    // naming the key and what is wrong.
    static RemoteAimLineSettings FromJson(std::string_view text, std::string_view sourceName);
    static RemoteAimLineSettings Read(const Tolva::Platform::IPreferences& prefs, std::string_view key);
};

}  // namespace Tolva::Glimmer
