#pragma once
// The full-screen overlay shown while the game waits for an ad: a dimming shadow with the message
// "ADS Time." whose dots count on once a second, over a blocker so no touch reaches the game.
// The ad manager opens and closes it with GUIAdsLoading_Showing / GUIAdsLoading_Hiding.
//
// Built in the project scene so it outlives scenes; it lays itself out over the active scene's
// camera when it shows. It starts hidden and leaves the signals when it is destroyed.
#include <string>
#include <vector>

#include "platform/app/SceneManager.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"
#include "platform/signals/SignalBus.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {

class GUIAdsLoading {
public:
    static constexpr float SHADOW_ALPHA = 0.6f;
    static constexpr float FADE_SECONDS = 0.1f;
    static constexpr float MESSAGE_STEP_SECONDS = 1.0f;

    GUIAdsLoading(Tolva::Platform::Scene& scene, Tolva::Platform::SignalBus& signalBus,
                  Tolva::Platform::TweenManager& tweens, Tolva::Platform::SceneManager* scenes = nullptr);
    ~GUIAdsLoading();
    GUIAdsLoading(const GUIAdsLoading&) = delete;
    GUIAdsLoading& operator=(const GUIAdsLoading&) = delete;

    void Show();
    void Hide();

    bool pIsShown() const;
    const std::string& pMessage() const;
    float pShadowAlpha() const;
    Tolva::Platform::Canvas& pCanvas() { return *_canvas; }

private:
    bool Alive() const { return _objects.pIsAlive(); }

    Tolva::Platform::SignalBus& _signalBus;
    Tolva::Platform::TweenManager& _tweens;
    Tolva::Platform::SceneManager* _scenes;
    Tolva::Platform::Lifetime _objects;
    uint64_t _objectsGone = 0;
    Tolva::Platform::Canvas* _canvas = nullptr;
    Tolva::Platform::UIBlocker* _blocker = nullptr;
    Tolva::Platform::Image* _shadow = nullptr;
    Tolva::Platform::Text* _message = nullptr;
    Tolva::Platform::Sequence _messageAnimation;
    Tolva::Platform::Tween _fade;
    std::vector<Tolva::Platform::Subscription> _subscriptions;
};

}  // namespace Tolva::Glimmer
