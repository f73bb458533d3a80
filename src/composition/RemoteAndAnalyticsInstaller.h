#pragma once
// Binds the remote configuration and analytics services in the project scope, where every
// project and scene service can resolve them:
//   IRemoteConfigService, HttpRemoteConfigService  the source of --remote-config (else the bundled
//                                                  defaults); ticked to deliver its completions
//   IAnalyticsService, HttpAnalyticsService        the queue <data-dir>/analytics.db and the
//                                                  collector of --analytics; attached to
//                                                  AnalyticsHelper for the scope's life
//   RemoteController                               Initialize: dependency check, analytics ready,
//                                                  the run's one fetch
// Call it before the project scope starts (App::Start / Run).
#include <string>

#include "platform/app/AppSettings.h"
#include "platform/container/Container.h"
#include "platform/container/Lifecycle.h"

namespace Tolva::Platform {
class IPreferences;
}

namespace Tolva::Glimmer {

void InstallRemoteAndAnalytics(Tolva::Platform::Container& project, const Tolva::Platform::AppSettings& settings,
                               const std::string& dataDirectory);

// A stand-in for the loading scene's start-up count, until that scene exists (replace it then):
// at the project start it adds one to "prefs_opened_game_count" and logs "open_game" with the
// integer "total_open" = the new count.
class AppStartCounter final : public Tolva::Platform::IInitializable {
public:
    static constexpr const char* PREFS_OPENED_GAME_COUNT = "prefs_opened_game_count";
    explicit AppStartCounter(Tolva::Platform::IPreferences& prefs) : _prefs(prefs) {}
    void Initialize() override;

private:
    Tolva::Platform::IPreferences& _prefs;
};

}  // namespace Tolva::Glimmer
