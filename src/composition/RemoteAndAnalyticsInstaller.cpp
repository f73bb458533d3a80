/*
 * Binds the remote configuration service, the analytics service and the controller that uses the
 * former, all with lifecycle calls from the project scope. Settings are copied into the factories,
 * and the services are built from them later, when the container runs those factories. The
 * analytics factory also picks where events are stored and publishes the service to the static
 * AnalyticsHelper, undoing that when the scope's lifetime ends.
 */
#include "composition/RemoteAndAnalyticsInstaller.h"

#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/resources/Resources.h"
#include "platform/time/WallClock.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/analytics/HttpAnalyticsService.h"
#include "services/remote/HttpRemoteConfigService.h"
#include "services/remote/RemoteController.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

void InstallRemoteAndAnalytics(Container& project, const AppSettings& settings, const std::string& dataDirectory) {
    // Remote first: at the end of the run its last fetch is delivered (and may set user
    // properties) before the analytics service sends what is left.
    project.Bind<HttpRemoteConfigService>()
        .FromFactory([source = settings.remoteConfig, analytics = settings.analytics](Container& c) {
            auto config = HttpRemoteConfigService::SettingsFor(source, analytics, c.Resolve<Resources>());
            // Null when no deadline is bound, which is allowed here; the analytics service below
            // takes its deadline the same way.
            config.shutdown = c.TryResolve<ShutdownDeadline>();
            return std::make_unique<HttpRemoteConfigService>(std::move(config), c.Resolve<IWallClock>());
        })
        .As<IRemoteConfigService>()
        .WithLifecycle();

    // The captures are copies because `settings` and `dataDirectory` are references to the
    // caller's objects, which may be gone by the time the factory runs.
    project.Bind<HttpAnalyticsService>()
        .FromFactory([url = settings.analytics, inMemory = settings.stores == AppSettings::StoreChoice::Memory,
                      dataDirectory](Container& c) {
            std::unique_ptr<AnalyticsEventQueue> queue;
            // The preferences carry the ids' mark, so a queue started afresh never repeats an id.
            AnalyticsQueueIds ids{&c.Resolve<IPreferences>(), {}};
            // Three outcomes: the memory store choice never touches the disk, a queue file that
            // opens is used, and one that fails to open falls through to memory. All three get the
            // same event limit and the same ids source.
            if (inMemory) {
                queue = AnalyticsEventQueue::OpenInMemory(AnalyticsEventQueue::DEFAULT_MAX_EVENTS, ids);
            } else if (auto opened = AnalyticsEventQueue::Open(dataDirectory + "/" + AnalyticsEventQueue::FILE_NAME,
                                                               AnalyticsEventQueue::DEFAULT_MAX_EVENTS, ids)) {
                queue = std::move(opened.Value());
            } else {
                // A failed open is logged and does not stop the start: the game runs on with a
                // working queue, but its events do not outlive the run.
                Log::Error(opened.ErrorMessage() + " - analytics events of this run are kept in memory only.");
                queue = AnalyticsEventQueue::OpenInMemory(AnalyticsEventQueue::DEFAULT_MAX_EVENTS, ids);
            }
            HttpAnalyticsService::Settings s;
            s.url = url;
            s.shutdown = c.TryResolve<ShutdownDeadline>();
            auto service = std::make_unique<HttpAnalyticsService>(std::move(s), std::move(queue));
            AnalyticsHelper::AttachService(service.get());
            // A plain pointer is taken because `service` is moved out by the return, so the lambda
            // could not refer to it later. The container owns the object; the helper only borrows
            // it, and the detach at the end of the lifetime keeps it from holding a dead pointer.
            IAnalyticsService* attached = service.get();
            c.pLifetime().OnEnd([attached] { AnalyticsHelper::DetachService(attached); });
            return service;
        })
        .As<IAnalyticsService>()
        .WithLifecycle();

    // Takes the configuration through IRemoteConfigService, so it does not depend on the HTTP
    // class behind it.
    project.Bind<RemoteController>()
        .FromFactory([](Container& c) {
            return std::make_unique<RemoteController>(c.Resolve<IRemoteConfigService>(), c.Resolve<IPreferences>());
        })
        .WithLifecycle();
}

}  // namespace Tolva::Glimmer
