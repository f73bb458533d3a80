#pragma once
// Forwards the app's focus changes to every bound IApplicationFocusHandler (the ad manager is
// one), except while the loading scene is the active scene: what a focus change sets off (the
// return-to-app interstitial, the click counting) must not run before the game has started.
#include <functional>
#include <vector>

#include "contracts/IApplicationFocusHandler.h"
#include "platform/app/SceneManager.h"
#include "platform/container/Lifecycle.h"
#include "platform/signals/SignalBus.h"

namespace Tolva::Glimmer {

class ApplicationFocusHandler final : public Tolva::Platform::IInitializable, public Tolva::Platform::IDisposable {
public:
    // `activeScene` answers the active scene's build index; changes in `loadingScene` are dropped.
    ApplicationFocusHandler(Tolva::Platform::SignalBus& signalBus, std::vector<IApplicationFocusHandler*> handlers,
                            std::function<int()> activeScene, int loadingScene);
    ~ApplicationFocusHandler() override { Dispose(); }
    ApplicationFocusHandler(const ApplicationFocusHandler&) = delete;
    ApplicationFocusHandler& operator=(const ApplicationFocusHandler&) = delete;

    void Initialize() override;
    void Dispose() override;

    void OnApplicationFocus(bool hasFocus);
    const std::vector<IApplicationFocusHandler*>& pHandlers() const { return _handlers; }

private:
    Tolva::Platform::SignalBus& _signalBus;
    std::vector<IApplicationFocusHandler*> _handlers;
    std::function<int()> _activeScene;
    int _loadingScene;
    Tolva::Platform::Subscription _subscription;
    bool _subscribed = false;
};

}  // namespace Tolva::Glimmer
