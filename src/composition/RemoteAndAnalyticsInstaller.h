#pragma once
// Binds the remote configuration and analytics services in the project scope, where every
// project and scene service can resolve them:
//   IRemoteConfigService, HttpRemoteConfigService  the source of --remote-config (else the bundled
//                                                  defaults); ticked to deliver its completions
//   IAnalyticsService, HttpAnalyticsService        the queue <data-dir>/analytics.db (its ids'
//                                                  mark carried in the preferences) and the
//                                                  collector of --analytics; attached to
//                                                  AnalyticsHelper for the scope's life
//   RemoteController                               Initialize: dependency check, analytics ready,
//                                                  the run's one fetch
// Both services take their waits at the end of the run from the project's ShutdownDeadline (the
// App's), so together they wait at most its limit; without one bound each has a limit of its own.
// Call it before the project scope starts (App::Start / Run).
#include <string>

#include "platform/app/AppSettings.h"
#include "platform/container/Container.h"

namespace Tolva::Glimmer {

void InstallRemoteAndAnalytics(Tolva::Platform::Container& project, const Tolva::Platform::AppSettings& settings,
                               const std::string& dataDirectory);

}  // namespace Tolva::Glimmer
