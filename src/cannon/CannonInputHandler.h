#pragma once
// Turns the pointer into the per-frame flags the waiting-for-input state reads: just
// touched, holding, just released, where, over the UI, and which in-world button was
// tapped (a touch that began and ended over objects with the same tag). It fires
// nothing itself. One finger only: the platform's pointer tracks a single touch.
#include <functional>
#include <string>
#include <vector>

#include "cannon/CannonSettings.h"
#include "platform/container/Lifecycle.h"
#include "platform/input/Pointer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Screen.h"
#include "platform/scene/Camera.h"
#include "platform/scene/UIEventSystem.h"

namespace Tolva::Glimmer {

class CannonInputHandler final : public Tolva::Platform::IInitializable {
public:
    using Settings = CannonInputHandlerSettings;
    using ScreenSource = std::function<Tolva::Platform::Screen()>;

    CannonInputHandler(const Tolva::Platform::PointerState& pointer, const Tolva::Platform::UIEventSystem* ui,
                       const Tolva::Platform::Camera& boardCamera, ScreenSource screen,
                       Tolva::Platform::PhysicsWorld& physics);

    void Initialize() override;
    // Reads this frame's touch; the waiting-for-input state calls it once per frame.
    void Tick();
    // Forgets the touch in progress (the waiting-for-input state is left).
    void Reset();

    bool pEnable() const { return _enable; }
    void SetEnable(bool enable) { _enable = enable; }
    bool pTouchedOnUI() const { return _touchedOnUI; }
    bool pJustTouched() const { return _justTouched; }
    bool pJustRelease() const { return _justRelease; }
    bool pHolding() const { return _holding; }
    Tolva::Platform::Vec2 pTouchPosition() const { return _touchPosition; }
    const std::string& pTapObjectTag() const { return _tapObjectTag; }
    // The touch position in world units, through the board camera.
    Tolva::Platform::Vec3 pTouchWorldPosition() const;

private:
    const std::string* TagUnder(Tolva::Platform::Vec2 screenPixels);

    const Tolva::Platform::PointerState& _pointer;
    const Tolva::Platform::UIEventSystem* _ui;
    const Tolva::Platform::Camera& _camera;
    ScreenSource _screen;
    Tolva::Platform::PhysicsWorld& _physics;
    std::vector<Tolva::Platform::RaycastHit2D> _probe;

    bool _enable = true;
    bool _touchedOnUI = false;
    bool _justTouched = false, _justRelease = false, _holding = false;
    Tolva::Platform::Vec2 _touchPosition;
    std::string _selectedObjectTag;
    std::string _tapObjectTag;
};

}  // namespace Tolva::Glimmer
