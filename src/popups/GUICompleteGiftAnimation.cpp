/*
 * Draws a bar of ten coin multipliers and moves a pointer along it in an endless loop, telling
 * listeners which factor it is on. A tween feeds the position to Place, which moves the pointer,
 * works out the segment and raises one event for each boundary passed; the event moves the factor
 * index on and calls the listeners. YieldPlay starts from the beginning, while Pause and Play hold
 * and resume the same run. The scene objects can go before this object does, so several methods
 * check their lifetime first.
 */
#include "popups/GUICompleteGiftAnimation.h"

#include <cmath>
#include <utility>

#include "platform/log/Format.h"
#include "platform/scene/UiBuilding.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

constexpr Vec2 MIDDLE{0.5f, 0.5f};

// "x1.5", "x2": one decimal only when there is one.
std::string FactorLabel(float factor) {
    // Works in whole tenths: 1.5 gives 15 and so "x1.5", 2 gives 20 and so "x2", and 1.25 is
    // rounded to 13, "x1.3".
    const int tenths = static_cast<int>(std::lround(factor * 10));
    if (tenths % 10 == 0) return Format("x{0}", tenths / 10);
    return Format("x{0}.{1}", tenths / 10, tenths % 10);
}

// Warmer the higher the factor: the 3x segments glow gold.
Color SegmentColor(float factor) {
    if (factor >= 3) return {1.0f, 0.76f, 0.18f, 1};
    if (factor >= 2) return {0.98f, 0.45f, 0.62f, 1};
    return {0.42f, 0.68f, 1.0f, 1};
}

}  // namespace

GUICompleteGiftAnimation::GUICompleteGiftAnimation(Scene& scene, Transform& parent, const std::string& name, Vec2 position,
                                                   float lapSeconds, TweenManager& tweens)
    : _tweens(tweens), _lapSeconds(lapSeconds) {
    RectTransform& root = CreateUiObject(scene, parent, name, MIDDLE, MIDDLE, MIDDLE, {BAR_WIDTH + 24, BAR_HEIGHT + 24},
                                         position);
    _root = &root.gameObject();
    _objects = _root->pLifetime();
    Image& frame = root.gameObject().AddComponent<Image>("panel");
    frame.SetColor({0.22f, 0.12f, 0.38f, 1});
    frame.SetRaycastTarget(false);
    for (size_t i = 0; i < 10; ++i) {
        const float width = BAR_WIDTH / 10;
        // Segments are 820 / 10 = 82 apart, so their centres run from -410 + 41 = -369 to 369.
        // Each is drawn 6 narrower, which leaves the gaps.
        const float x = -BAR_WIDTH / 2 + width * (static_cast<float>(i) + 0.5f);
        RectTransform& segment =
            CreateUiObject(scene, root.transform(), Format("Segment {0}", i + 1), MIDDLE, MIDDLE, MIDDLE,
                           {width - 6, BAR_HEIGHT}, {x, 0});
        Image& image = segment.gameObject().AddComponent<Image>("panel");
        image.SetRaycastTarget(false);
        _segments.push_back(&image);
        RectTransform& label = CreateUiObject(scene, segment.transform(), "Factor", MIDDLE, MIDDLE, MIDDLE,
                                              {width - 12, BAR_HEIGHT}, {0, 0});
        Text& text = label.gameObject().AddComponent<Text>();
        text.SetFontSize(30);
        text.SetMinFitShare(0.5f);
        text.SetBold(true);
        text.SetAlignment(TextAlign::Center);
        text.SetColor(Color::White());
        text.SetRaycastTarget(false);
        _labels.push_back(&text);
    }
    _pointer = &CreateUiObject(scene, root.transform(), "Pointer", MIDDLE, MIDDLE, MIDDLE, {40, BAR_HEIGHT + 56}, {});
    Image& pointer = _pointer->gameObject().AddComponent<Image>("panel");
    pointer.SetColor(Color::White());
    pointer.SetRaycastTarget(false);
    // The parameter is taken by value, so the list is copied before it is moved back into the same
    // field.
    SetFactors(_coinMultiplyFactors);
    Place(0);
}

GUICompleteGiftAnimation::~GUICompleteGiftAnimation() {
    if (_objects.pIsAlive()) _run.Kill();
}

void GUICompleteGiftAnimation::SetFactors(std::vector<float> factors) {
    // An empty list is ignored, because the index is taken modulo the list's size.
    if (factors.empty()) return;
    _coinMultiplyFactors = std::move(factors);
    for (size_t i = 0; i < _labels.size(); ++i) {
        const float factor = _coinMultiplyFactors[i % _coinMultiplyFactors.size()];
        _labels[i]->SetText(FactorLabel(factor));
        _segments[i]->SetColor(SegmentColor(factor));
    }
    _currentFactorIndex = 0;
}

bool GUICompleteGiftAnimation::pIsRunning() const { return _objects.pIsAlive() && _run.pIsPlaying(); }

void GUICompleteGiftAnimation::Place(float lap) {
    _lap = lap;
    _pointer->SetAnchoredPosition({-BAR_WIDTH / 2 + BAR_WIDTH * lap, 0});
    // At 0.37 the pointer is in segment 3; a lap of exactly 1 would give 10, so it is held at 9.
    // If a slow frame jumps from 3 to 6, the loop below raises three events and the index misses
    // none.
    const int segment = std::min(9, static_cast<int>(lap * 10));
    // The animation's segment events: one per segment boundary crossed, the wrap included.
    while (segment != _segment) {
        _segment = (_segment + 1) % 10;
        OnEventFactorChanged();
    }
}

Task<void> GUICompleteGiftAnimation::YieldPlay() {
    if (!_objects.pIsAlive()) co_return;
    // The old run is stopped and _segment set by hand, so going back to the start raises no events
    // and nothing moves the pointer during the frame's wait.
    _run.Kill();
    _segment = 0;
    Place(0);
    co_await NextFrame();
    if (!_objects.pIsAlive()) co_return;
    Play();
    _currentFactorIndex = 0;
    Notify();
}

void GUICompleteGiftAnimation::Play() {
    if (_run.pIsPaused()) {
        _run.Play();
        return;
    }
    _run.Kill();
    auto get = [this] { return _lap; };
    // The end of a lap counts as the start of the next: 1 becomes 0, which takes the pointer from
    // segment 9 to 0 with a single event.
    auto set = [this](float lap) { Place(lap >= 1 ? 0.0f : lap); };
    _run = _tweens.Float(get, set, 1, _lapSeconds)
               .SetEase(Ease::Linear)
               .SetLoops(INFINITE_LOOPS, LoopType::Restart)
               .SetTimeBase(TimeBase::Real);
}

void GUICompleteGiftAnimation::Pause() {
    if (_objects.pIsAlive()) _run.Pause();
}

void GUICompleteGiftAnimation::OnEventFactorChanged() {
    _currentFactorIndex = (_currentFactorIndex + 1) % static_cast<int>(_coinMultiplyFactors.size());
    Notify();
}

void GUICompleteGiftAnimation::Notify() {
    const float factor = pCurrentMultiplyFactor();
    // Walks the live list, so a listener must not add listeners or call ResetEvents from inside
    // its call.
    for (const auto& listener : onMultiplyFactorChanged) listener(factor);
}

void GUICompleteGiftAnimation::SetShown(bool shown) {
    if (!_objects.pIsAlive()) return;
    // The run is killed, not paused, so showing the bar again does not set the pointer moving;
    // that takes YieldPlay or Play.
    if (!shown) _run.Kill();
    _root->SetActive(shown);
}

}  // namespace Tolva::Glimmer
