/*
 * Declares the icon as an object that builds its own scene elements and then looks after itself
 * through a signal, a button listener and a tween. The owner needs to keep it alive and may call
 * SetUp again at any time to read the cooldown afresh.
 */
#pragma once
// The map's lucky wheel icon: a small wheel turning for ever (-360 degrees every 10 s, the tween
// "map_lucky_wheel_icon_rotate"), with "Spin" under it, or the video spin's cooldown "mm:ss" while
// it runs. Pressed, it opens the wheel (GUILuckyWheelPopup_Showing { false }).
#include <string>
#include <vector>

#include "platform/core/Lifetime.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"
#include "platform/time/WallClock.h"
#include "platform/tweens/TweenManager.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

class GUILuckyWheelIcon final {
public:
    // The tween is started and killed by this id, as no handle to it is kept.
    static constexpr const char* ROTATE_TWEEN_ID = "map_lucky_wheel_icon_rotate";
    static constexpr float ROTATE_SECONDS = 10;
    static constexpr float SIZE = 150;

    // The icon copies this struct but not what it refers to, so the services must outlive the
    // icon.
    struct Services {
        Tolva::Platform::SignalBus& signals;
        ISoundController& sound;
        Tolva::Platform::TweenManager& tweens;
        const Tolva::Platform::IPreferences& prefs;
        const Tolva::Platform::IWallClock& clock;
    };
    GUILuckyWheelIcon(Tolva::Platform::Scene& scene, Tolva::Platform::RectTransform& parent,
                      Tolva::Platform::Vec2 position, const Services& services);
    ~GUILuckyWheelIcon();
    // The signal handler, the button listener and the countdown hold this object's address, so it
    // must not be copied.
    GUILuckyWheelIcon(const GUILuckyWheelIcon&) = delete;
    GUILuckyWheelIcon& operator=(const GUILuckyWheelIcon&) = delete;

    void OnPressed();
    void SetUp();
    Tolva::Platform::Text& pMessage() const { return *_message; }
    Tolva::Platform::Transform& pWheel() const { return *_wheel; }
    Tolva::Platform::Button& pButton() const { return *_button; }

private:
    Tolva::Platform::Task<void> CountDown(uint64_t generation, int64_t elapsed);
    bool Alive() const { return _objects.pIsAlive(); }

    Services _s;
    // The scope that was current when the icon was made; presses and countdowns run under it.
    // _objects instead follows the icon's own game object.
    Tolva::Platform::Lifetime _scope;
    Tolva::Platform::Lifetime _objects;
    Tolva::Platform::Button* _button = nullptr;
    Tolva::Platform::Transform* _wheel = nullptr;
    Tolva::Platform::Text* _message = nullptr;
    // Raised by each SetUp that finds the objects alive; a countdown goes on while its number
    // still matches.
    uint64_t _countdownGeneration = 0;
    Tolva::Platform::Subscription _watched;
};

}  // namespace Tolva::Glimmer
