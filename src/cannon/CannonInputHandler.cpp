/*
 * Polls one touch per frame and turns it into flags and a tapped tag that each Tick renews. Tick
 * first clears last frame's results, then gives up early when input is disabled, over the UI or
 * without a touch, and otherwise follows the touch's phase. A press remembers the object that a
 * physics query finds under it, and the release compares against that object to decide on a tap.
 * Reset drops the press between ticks.
 */
#include "cannon/CannonInputHandler.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

CannonInputHandler::CannonInputHandler(const PointerState& pointer, const UIEventSystem* ui, const Camera& boardCamera,
                                       ScreenSource screen, PhysicsWorld& physics)
    : _pointer(pointer), _ui(ui), _camera(boardCamera), _screen(std::move(screen)), _physics(physics) {
    _probe.reserve(8);
}

void CannonInputHandler::Initialize() {
    // Multi-touch is off by construction: the pointer model tracks one finger.
    _justTouched = _justRelease = _holding = false;
}

Vec3 CannonInputHandler::pTouchWorldPosition() const {
    Vec2 w = _camera.ScreenToWorld(_touchPosition, _screen());
    return {w.x, w.y, 0};
}

// A ray of zero length acts as a point test. The first hit in the order the physics world gives
// them wins.
const GameObject* CannonInputHandler::ObjectUnder(Vec2 screenPixels) {
    Vec2 world = _camera.ScreenToWorld(screenPixels, _screen());
    int count = _physics.RaycastAll(world, {0, 0}, 0, PhysicsWorld::ALL_LAYERS, _probe);
    for (int i = 0; i < count; ++i)
        if (const Collider2D* collider = _probe[static_cast<size_t>(i)].collider) return &collider->gameObject();
    return nullptr;
}

void CannonInputHandler::ForgetPress() {
    _hasSelectedObject = false;
    _selectedObjectTag.clear();
}

void CannonInputHandler::Tick() {
    _justTouched = _justRelease = _holding = _touchedOnUI = false;
    _tapObjectTag.clear();
    if (!_enable) {
        // A press from before the switch-off must not become a tap after input is enabled again.
        ForgetPress();
        return;
    }
    // A new touch never finishes what an earlier one pressed, wherever either of them was.
    const Touch* touch = _pointer.pTouchCount() > 0 ? &_pointer.GetTouch(0) : nullptr;
    const bool ended = touch && (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled);
    if (touch && touch->phase == TouchPhase::Began) ForgetPress();
    for (int i = 0; i < _pointer.pTouchCount() && _ui; ++i)
        if (_ui->IsPointerOverUI(_pointer.GetTouch(i).position)) _touchedOnUI = true;
    // Only the end of a touch drops the press here; a finger that slides over the UI and back can
    // still finish its tap.
    if (_touchedOnUI && ended) ForgetPress();
    if (_touchedOnUI || !touch) return;

    switch (touch->phase) {
        case TouchPhase::Began:
            _justTouched = true;
            _touchPosition = touch->position;
            if (const GameObject* pressed = ObjectUnder(touch->position)) {
                _hasSelectedObject = true;
                _selectedObjectId = pressed->pId();
                _selectedObjectTag = pressed->pTag();
            }
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            _justRelease = false;
            _holding = true;
            _touchPosition = touch->position;
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            _justRelease = true;
            _holding = false;
            _touchPosition = touch->position;
            // Objects are compared by id, since two of them may carry the same tag.
            if (const GameObject* released = ObjectUnder(touch->position);
                released && _hasSelectedObject && released->pId() == _selectedObjectId)
                _tapObjectTag = _selectedObjectTag;
            ForgetPress();
            break;
    }
}

void CannonInputHandler::Reset() {
    ForgetPress();
    _tapObjectTag.clear();
    _justRelease = false;
    _holding = false;
}

}  // namespace Tolva::Glimmer
