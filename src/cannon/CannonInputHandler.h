#pragma once
// Turns the pointer into the per-frame flags the waiting-for-input state reads: just
// touched, holding, just released, where, over the UI, and which in-world button was
// tapped. A tap is one touch pressed and released on the same object; its tag is the
// tapped tag. Every new touch forgets what the last one pressed, and so does a touch that
// ends over the UI, so a later touch cannot finish an earlier one's tap. It fires nothing
// itself. One finger only: the platform's pointer tracks a single touch. The game hands it the UI
// event system's world pointer, which leaves out every touch that began over the UI.
#include <cstdint>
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
    // The object of the first collider under the point, or nullptr.
    const Tolva::Platform::GameObject* ObjectUnder(Tolva::Platform::Vec2 screenPixels);
    void ForgetPress();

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
    // The object pressed by the touch in progress (its id in the scene; its tag), if any.
    bool _hasSelectedObject = false;
    uint64_t _selectedObjectId = 0;
    std::string _selectedObjectTag;
    std::string _tapObjectTag;
};

}  // namespace Tolva::Glimmer
