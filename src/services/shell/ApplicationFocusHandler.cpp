/*
 * Passes focus signals from the bus on to a list of handlers, in list order, between Initialize()
 * and Dispose(). The handlers are held as plain pointers and are not owned here.
 */
#include "services/shell/ApplicationFocusHandler.h"

#include <utility>

#include "platform/app/AppSignals.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

ApplicationFocusHandler::ApplicationFocusHandler(SignalBus& signalBus, std::vector<IApplicationFocusHandler*> handlers,
                                                 std::function<int()> activeScene, int loadingScene)
    : _signalBus(signalBus), _handlers(std::move(handlers)), _activeScene(std::move(activeScene)),
      _loadingScene(loadingScene) {}

void ApplicationFocusHandler::Initialize() {
    // A second subscription would notify every handler twice and overwrite the token needed to
    // remove the first.
    if (_subscribed) return;
    _subscription = _signalBus.Subscribe<ApplicationFocusChanged>(
        [this](const ApplicationFocusChanged& change) { OnApplicationFocus(change.hasFocus); });
    _subscribed = true;
}

void ApplicationFocusHandler::Dispose() {
    if (!_subscribed) return;
    _signalBus.Unsubscribe(_subscription);
    _subscribed = false;
}

void ApplicationFocusHandler::OnApplicationFocus(bool hasFocus) {
    // The scene is asked at each change; with no scene function set, nothing is dropped.
    if (_activeScene && _activeScene() == _loadingScene) return;
    for (IApplicationFocusHandler* handler : _handlers) {
        if (hasFocus)
            handler->OnGainedFocus();
        else
            handler->OnLostFocus();
    }
}

}  // namespace Tolva::Glimmer
