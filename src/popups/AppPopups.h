#pragma once
// The three small app notices, each a canvas of the project scene (so every scene has them) that
// lays itself out over the active scene's camera when it opens:
//
//                     shown on                                  shadow             container
//   welcome back      GUIWelcomeBack_Showing                    0.6 in 0.1 s       -
//   no internet       GUINoInternetPopup_Showing                0.6 in 0.25 s      0 -> 1 in 0.3 s, out-cubic
//   video not here    GUINotAvailableVideoPopupSignal_Showing   0.8 in 0.25 s      0 -> 1 in 0.3 s, out-cubic
//
// Opening plays the open-popup sound and enables the canvas (and the welcome-back's blocker) with
// the shadow transparent black; the last two first ask the ad manager to load a rewarded video.
// The close button plays the close-popup sound and hides: the welcome back fires its hiding
// record at once and fades the shadow out in 0.1 s; the other two drop the container to scale 0,
// fade the shadow out in 0.15 s and fire their hiding record after the fade. The canvas goes off
// when the fade ends. Each subscribes when made and unsubscribes when destroyed.
#include <functional>
#include <string>
#include <vector>

#include "platform/app/SceneManager.h"
#include "platform/core/Lifetime.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"
#include "platform/signals/SignalBus.h"
#include "platform/tweens/TweenManager.h"
#include "services/ads/IAdManager.h"
#include "services/sound/ISoundController.h"

namespace Tolva::Glimmer {

struct AppPopupServices {
    Tolva::Platform::SignalBus& signals;
    Tolva::Platform::TweenManager& tweens;
    Tolva::Platform::SceneManager* scenes = nullptr;
    // Found when used: the sound and ad services may be bound after the popups.
    std::function<ISoundController&()> sound;
    std::function<IAdManager*()> ads;
};

// What tells the three apart.
struct AppPopupLook {
    const char* name;
    const char* title;
    const char* message;
    float shadowAlpha;
    float showSeconds;
    float hideSeconds;
    bool hasContainer;      // scales in; else the words sit on the shadow
    bool hasBlocker;
    bool requestsVideo;     // asks for a rewarded video before it shows
    bool hidingSignalFirst; // fires its hiding record as hiding starts, not after the fade
};

class AppPopup {
public:
    static constexpr float CONTAINER_SECONDS = 0.3f;
    static constexpr int SORTING_ORDER = 650;  // over everything but the ads' own overlay

    AppPopup(Tolva::Platform::Scene& scene, const AppPopupLook& look, const AppPopupServices& services,
             std::function<void()> fireHiding);
    virtual ~AppPopup();
    AppPopup(const AppPopup&) = delete;
    AppPopup& operator=(const AppPopup&) = delete;

    void Show();
    // The close button: the close sound, then Hide.
    void Close();
    void Hide();

    bool pIsShown() const;
    float pShadowAlpha() const;
    float pContainerScale() const;
    Tolva::Platform::Button& pCloseButton() const { return *_closeButton; }
    Tolva::Platform::Canvas& pCanvas() const { return *_canvas; }

protected:
    std::vector<Tolva::Platform::Subscription> _subscriptions;
    AppPopupServices _s;

private:
    bool Alive() const { return _objects.pIsAlive(); }

    AppPopupLook _look;
    std::function<void()> _fireHiding;
    Tolva::Platform::Lifetime _objects;
    Tolva::Platform::Canvas* _canvas = nullptr;
    Tolva::Platform::UIBlocker* _blocker = nullptr;
    Tolva::Platform::Image* _shadow = nullptr;
    Tolva::Platform::Transform* _container = nullptr;
    Tolva::Platform::Button* _closeButton = nullptr;
    Tolva::Platform::Tween _shadowFade, _containerScale;
    bool _open = false;
};

class GUIWelcomeBackPopup final : public AppPopup {
public:
    static const AppPopupLook LOOK;
    GUIWelcomeBackPopup(Tolva::Platform::Scene& scene, const AppPopupServices& services);
};

class GUINoInternetPopup final : public AppPopup {
public:
    static const AppPopupLook LOOK;
    GUINoInternetPopup(Tolva::Platform::Scene& scene, const AppPopupServices& services);
};

class GUINotAvailableVideoPopup final : public AppPopup {
public:
    static const AppPopupLook LOOK;
    GUINotAvailableVideoPopup(Tolva::Platform::Scene& scene, const AppPopupServices& services);
};

}  // namespace Tolva::Glimmer
