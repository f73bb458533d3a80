#pragma once
// The banner that slides over the board while a hard level opens. The level-loading state fires
// HardLevelAlert_Showing just before the board's opening scroll on a hard level, and
// HardLevelAlert_Hiding after the scroll on every level.
//
// Show: the banner appears transparent at local (0, 6, 0) under its parent (the main camera, so it
// stays on screen whatever the board does) and, as the sequence "show_hard_level_alert_sequence",
// fades in over 0.3 s while it glides down to local height -1 over 3 s (out-quad).
// Hide: it fades out over 0.3 s, then the sequence stops and the banner is switched off. A hide
// without a show only fades a banner nobody sees.
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/signals/SignalBus.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {

class HardLevelAlert {
public:
    static constexpr const char* SHOW_SEQUENCE_ID = "show_hard_level_alert_sequence";
    static constexpr float START_HEIGHT = 6.0f;
    static constexpr float END_HEIGHT = -1.0f;
    static constexpr float FADE_SECONDS = 0.3f;
    static constexpr float MOVE_SECONDS = 3.0f;
    static constexpr int SORTING_ORDER = 1500;  // over the board, its effects and the cannon
    // The ribbon and its words at this scale span most of a phone's width, large enough to read
    // at a glance while the board moves under them.
    static constexpr float BANNER_SCALE = 1.6f;

    HardLevelAlert(Tolva::Platform::Scene& scene, Tolva::Platform::Transform* parent,
                   Tolva::Platform::SignalBus& signals, Tolva::Platform::TweenManager& tweens);
    ~HardLevelAlert();
    HardLevelAlert(const HardLevelAlert&) = delete;
    HardLevelAlert& operator=(const HardLevelAlert&) = delete;

    void Show();
    void Hide();

    bool pIsVisible() const;
    float pAlpha() const;
    Tolva::Platform::Transform& pTransform() const { return *_transform; }
    Tolva::Platform::SpriteRenderer& pRenderer() const { return *_renderer; }

private:
    Tolva::Platform::SignalBus& _signals;
    Tolva::Platform::TweenManager& _tweens;
    Tolva::Platform::SpriteRenderer* _renderer = nullptr;
    Tolva::Platform::TextRenderer* _label = nullptr;
    Tolva::Platform::IAlphaTarget* _look = nullptr;
    Tolva::Platform::Transform* _transform = nullptr;
    Tolva::Platform::Lifetime _objects;
    Tolva::Platform::Tween _hideFade;
    Tolva::Platform::Subscription _showing, _hiding;
};

}  // namespace Tolva::Glimmer
