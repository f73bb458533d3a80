#pragma once
// The complete gift's bar: a pointer running left to right along ten segments of coin
// multipliers, for ever, until the player stops it. Each time the pointer enters the next segment
// the index moves on (wrapping to 0 after the last) and the listeners hear the new factor. The
// pointer's place is driven by a looping tween on real time, so the bar runs whatever the game's
// time scale; Pause() holds it where it is.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UiElements.h"
#include "platform/tasks/Task.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {

class GUICompleteGiftAnimation final {
public:
    static constexpr float BAR_WIDTH = 820;
    static constexpr float BAR_HEIGHT = 96;

    GUICompleteGiftAnimation(Tolva::Platform::Scene& scene, Tolva::Platform::Transform& parent, const std::string& name,
                             Tolva::Platform::Vec2 position, float lapSeconds, Tolva::Platform::TweenManager& tweens);
    ~GUICompleteGiftAnimation();
    GUICompleteGiftAnimation(const GUICompleteGiftAnimation&) = delete;
    GUICompleteGiftAnimation& operator=(const GUICompleteGiftAnimation&) = delete;

    // The multipliers the bar shows (ten built in; a scene may set others, at least one).
    const std::vector<float>& pFactors() const { return _coinMultiplyFactors; }
    void SetFactors(std::vector<float> factors);
    int pCurrentFactorIndex() const { return _currentFactorIndex; }
    float pCurrentMultiplyFactor() const { return _coinMultiplyFactors[static_cast<size_t>(_currentFactorIndex)]; }
    bool pIsRunning() const;
    Tolva::Platform::GameObject& gameObject() const { return *_root; }
    Tolva::Platform::RectTransform& pPointer() const { return *_pointer; }

    std::vector<std::function<void(float)>> onMultiplyFactorChanged;

    // Starts from the first segment: the pointer at the bar's start, one frame, then it runs and
    // the listeners hear the first factor.
    Tolva::Platform::Task<void> YieldPlay();
    void Play();
    void Pause();
    void ResetEvents() { onMultiplyFactorChanged.clear(); }
    // The pointer entered the next segment.
    void OnEventFactorChanged();
    // Shown or hidden; hiding stops the pointer.
    void SetShown(bool shown);

private:
    void Place(float lap);
    void Notify();

    Tolva::Platform::TweenManager& _tweens;
    Tolva::Platform::Lifetime _objects;
    Tolva::Platform::GameObject* _root = nullptr;
    Tolva::Platform::RectTransform* _pointer = nullptr;
    std::vector<Tolva::Platform::Text*> _labels;
    std::vector<Tolva::Platform::Image*> _segments;
    std::vector<float> _coinMultiplyFactors{1.5f, 2, 3, 2, 1.5f, 1.5f, 2, 3, 2, 1.5f};
    int _currentFactorIndex = 0;
    float _lapSeconds;
    float _lap = 0;   // 0 ... 1 along the bar
    int _segment = 0; // the segment the pointer is in
    Tolva::Platform::Tween _run;
};

}  // namespace Tolva::Glimmer
