#pragma once
// What the tutorial draws over the game: a dimming overlay with a lit hole over the thing to tap,
// a bouncing pointer, all on a canvas of its own over the board and the HUD.
//
// The overlay (_maskContainer) takes every touch it covers through its own button
// (_maskContainerButton); the hole has a button of its own (_maskAreaButton) drawn over it, so a
// tap inside the hole reaches the hole's listeners and a tap anywhere else on the dimmed screen
// reaches the overlay's. A touch that begins on either never reaches the cannon. The pointer and
// the hole's rim take no touch. Positions are world positions (the canvas is in the board
// camera's space), sizes canvas units.
#include "platform/math/Vector.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/UiElements.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {

class TutorialView {
public:
    // Over the HUD, under the message.
    static constexpr int SORTING_ORDER = 55;
    static constexpr float DIM_ALPHA = 0.7f;
    // The pointer hovers this far above its target and bobs by this much, in canvas units.
    static constexpr float POINTER_HEIGHT = 150;
    static constexpr float POINTER_BOB = 30;
    static constexpr float POINTER_BOB_SECONDS = 0.45f;

    TutorialView(Tolva::Platform::Scene& scene, Tolva::Platform::Transform& parent, Tolva::Platform::TweenManager& tweens);
    ~TutorialView();
    TutorialView(const TutorialView&) = delete;
    TutorialView& operator=(const TutorialView&) = delete;

    // The canvas and its touches, together.
    void ShowCanvas(bool on);
    void ShowOverlay(bool on);
    void ShowPointer(bool on);
    // Overlay, pointer and canvas off.
    void AllOff();

    void SetHoleWorldPosition(Tolva::Platform::Vec3 world);
    void SetHoleSize(Tolva::Platform::Vec2 size);
    void SetPointerWorldPosition(Tolva::Platform::Vec3 world);

    Tolva::Platform::Button& pMaskContainerButton() const { return *_maskContainerButton; }
    Tolva::Platform::Button& pMaskAreaButton() const { return *_maskAreaButton; }
    bool pCanvasOn() const;
    bool pOverlayOn() const;
    bool pPointerOn() const;
    Tolva::Platform::Vec3 pHoleWorldPosition() const;
    Tolva::Platform::Vec2 pHoleSize() const;
    Tolva::Platform::Vec3 pPointerTarget() const { return _pointerTarget; }

private:
    void Bob();
    void PlaceDimming();

    Tolva::Platform::TweenManager& _tweens;
    Tolva::Platform::Lifetime _objects;
    Tolva::Platform::GameObject* _canvas = nullptr;
    Tolva::Platform::GameObject* _maskContainer = nullptr;
    Tolva::Platform::Button* _maskContainerButton = nullptr;
    Tolva::Platform::RectTransform* _maskArea = nullptr;
    Tolva::Platform::Button* _maskAreaButton = nullptr;
    Tolva::Platform::RectTransform* _dims[4] = {};
    Tolva::Platform::RectTransform* _narrow = nullptr;
    Tolva::Platform::Transform* _narrowImage = nullptr;
    Tolva::Platform::Tween _bob;
    Tolva::Platform::Vec3 _pointerTarget;
};

}  // namespace Tolva::Glimmer
