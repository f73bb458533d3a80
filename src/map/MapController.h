#pragma once
// The map scene's controller: puts the map together at scene start (the generator, the camera at
// the selected level, the header), uncovers the screen and hands the finger to the map 0.5 s later
// (on the run's first visit it then opens the level popup for the highest unlocked level by
// itself), moves the camera with the finger every frame, and opens the game scene once the level
// popup closes with "play". While the level popup, the lucky wheel, the star chest's description or
// opening popup, the piggy bank's popup or the settings panel is open the map neither scrolls nor
// takes taps.
#include <optional>

#include "contracts/StageGenerator.h"
#include "map/MapInput.h"
#include "map/MapView.h"
#include "platform/app/SceneManager.h"
#include "platform/container/Lifecycle.h"
#include "platform/prefs/Preferences.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"

namespace Tolva::Glimmer {

class CoinController;
class ISoundController;
class IFrameRateController;

class MapController final : public Tolva::Platform::IInitializable,
                            public Tolva::Platform::ITickable,
                            public Tolva::Platform::IDisposable {
public:
    // How long after the scene starts the map takes the finger.
    static constexpr double SHOW_DELAY_SECONDS = 0.5;

    struct Services {
        MapView& view;
        StageGenerator& generator;
        MapInput& input;
        CameraMapMoving& camera;
        Tolva::Platform::SignalBus& signals;
        ISoundController* sound;          // may be null: no music
        IFrameRateController* frameRate;  // may be null: the rate stays as it is
        const CoinController& coins;
        Tolva::Platform::IPreferences& preferences;
        Tolva::Platform::SceneManager& scenes;
        int gameScene;
    };
    explicit MapController(const Services& services);

    void Initialize() override;
    void Tick() override;
    void Dispose() override;

    // Fires PopupLevel_Show for the highest unlocked level.
    void CurrentLevelAction();
    void SettingAction();

private:
    Tolva::Platform::Task<void> ShowTask();
    void FitToScreen();
    void DisableInput();
    void EnableInput();
    int CurrentLevel() const;

    Services _s;
    std::optional<Tolva::Platform::Button::ListenerId> _levelListener, _settingListener;
    std::vector<Tolva::Platform::Subscription> _subscriptions;
};

}  // namespace Tolva::Glimmer
