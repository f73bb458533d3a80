#pragma once
// The full-screen transition overlay that covers a change of scene: GUITransition_Showing covers
// the screen at once (a backdrop with three bubbles bobbing in turn, over a blocker, so no touch
// reaches either scene), GUITransition_Hiding fades it out in 0.15 s and switches it off. The
// records' message and duration are not shown.
//
// Built in the project scene, so it stays up across the scene change it covers; while shown it
// lays itself out over the active scene's camera each frame (the scene under it changes).
#include <array>
#include <vector>

#include "platform/app/SceneManager.h"
#include "platform/container/Lifecycle.h"
#include "platform/core/Lifetime.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"
#include "platform/signals/SignalBus.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {

class GUITransition final : public Tolva::Platform::ITickable {
public:
    static constexpr float HIDE_SECONDS = 0.15f;
    static constexpr int OVERLAY_ORDER = 640;  // under the app notices and the ads

    GUITransition(Tolva::Platform::Scene& projectScene, Tolva::Platform::SignalBus& signalBus,
                  Tolva::Platform::TweenManager& tweens, Tolva::Platform::SceneManager* scenes);
    ~GUITransition() override;
    GUITransition(const GUITransition&) = delete;
    GUITransition& operator=(const GUITransition&) = delete;

    void Show();
    void Hide();
    void Tick() override;

    bool pIsShown() const;
    bool pIsBlocking() const;
    float pAlpha() const;

private:
    bool Alive() const { return _objects.pIsAlive(); }
    void StartIdle();
    void StopIdle();

    Tolva::Platform::SignalBus& _signalBus;
    Tolva::Platform::TweenManager& _tweens;
    Tolva::Platform::SceneManager* _scenes;
    Tolva::Platform::Lifetime _objects;
    uint64_t _objectsGone = 0;
    Tolva::Platform::Canvas* _canvas = nullptr;
    Tolva::Platform::UIBlocker* _blocker = nullptr;
    Tolva::Platform::CanvasGroup* _group = nullptr;
    Tolva::Platform::Text* _message = nullptr;
    std::array<Tolva::Platform::RectTransform*, 3> _bubbles{};
    Tolva::Platform::Sequence _idle;  // "transition_idle": the bubbles bob in turn, looping
    Tolva::Platform::Tween _fade;
    std::vector<Tolva::Platform::Subscription> _subscriptions;
};

}  // namespace Tolva::Glimmer
