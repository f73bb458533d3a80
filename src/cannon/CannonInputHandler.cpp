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

const std::string* CannonInputHandler::TagUnder(Vec2 screenPixels) {
    Vec2 world = _camera.ScreenToWorld(screenPixels, _screen());
    int count = _physics.RaycastAll(world, {0, 0}, 0, PhysicsWorld::ALL_LAYERS, _probe);
    for (int i = 0; i < count; ++i)
        if (_probe[static_cast<size_t>(i)].collider) return &_probe[static_cast<size_t>(i)].collider->tag();
    return nullptr;
}

void CannonInputHandler::Tick() {
    _justTouched = _justRelease = _holding = _touchedOnUI = false;
    _tapObjectTag.clear();
    if (!_enable) return;
    for (int i = 0; i < _pointer.pTouchCount() && _ui; ++i)
        if (_ui->IsPointerOverUI(_pointer.GetTouch(i).position)) _touchedOnUI = true;
    if (_touchedOnUI || _pointer.pTouchCount() == 0) return;

    const Touch& touch = _pointer.GetTouch(0);
    switch (touch.phase) {
        case TouchPhase::Began:
            _justTouched = true;
            _touchPosition = touch.position;
            if (const std::string* tag = TagUnder(touch.position)) {
                _selectedObjectTag = *tag;
                _tapObjectTag.clear();
            }
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            _justRelease = false;
            _holding = true;
            _touchPosition = touch.position;
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            _justRelease = true;
            _holding = false;
            _touchPosition = touch.position;
            if (const std::string* tag = TagUnder(touch.position); tag && *tag == _selectedObjectTag)
                _tapObjectTag = *tag;
            _selectedObjectTag.clear();
            break;
    }
}

void CannonInputHandler::Reset() {
    _selectedObjectTag.clear();
    _tapObjectTag.clear();
    _justRelease = false;
    _holding = false;
}

}  // namespace Tolva::Glimmer
