/*
 * Turns the pointer's state into a camera offset, a flick flag and stage taps, and scrolls the map
 * camera by a drag or a slowing glide. Neither class calls the other: MapInput::Tick leaves its
 * results in fields read through accessors, and a caller hands the offset to MoveDistance before
 * CameraMapMoving::Tick applies it. Both need Init first, which measures a pixel in world units
 * for the input and finds the transform that the camera code moves.
 */
#include "map/MapInput.h"

#include <algorithm>
#include <cmath>

#include "contracts/PopupSignals.h"
#include "map/StageNode.h"
#include "platform/backends/Backend.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

MapInput::MapInput(const Services& services) : _s(services) { _hits.reserve(8); }

void MapInput::Init() {
    _isFlick = false;
    _isHolding = false;
    _pointedOverUIObject = false;
    const Screen screen = _s.backend.pScreen();
    const Camera& camera = _s.view.pCamera();
    // Measured once from two neighbouring pixels, so a change of screen or camera size needs
    // another Init. With a view 10 units high on 2000 pixels this is 0.005, which makes TAP_LIMIT
    // 8 pixels.
    _unitPerPixel = Vec2::Distance(camera.ScreenToWorld({0, 0}, screen), camera.ScreenToWorld({1, 0}, screen));
}

void MapInput::Enable(bool enabled) {
    _enabled = enabled;
    // A press made before the map listened again selects nothing when it ends.
    if (!enabled) _selectedStage = 0;
}

void MapInput::Reset() {
    _isHolding = false;
    _isFlick = false;
    _movingWorldOffsetY = 0;
    _pointedOverUIObject = false;
}

void MapInput::SelectStage(int level) { _s.signals.Fire(PopupLevel_Show{.selectedLevel = level}); }

bool MapInput::OverUI() const {
    const PointerState& p = _s.pointer;
    return p.pTouchCount() > 0 && _s.ui && _s.ui->IsPointerOverUI(p.GetTouch(0).position);
}

int MapInput::HitTest(Vec2 screen) {
    const Vec2 world = _s.view.pCamera().ScreenToWorld(screen, _s.backend.pScreen());
    const int count =
        _s.physics.RaycastAll(world, {0, 0}, HIT_TEST_LENGTH, 1u << _s.view.pStageViewLayer(), _hits);
    // The first hit that carries a link decides the level; colliders without one are passed over.
    for (int i = 0; i < count; ++i)
        if (const StageNodeLink* link = _hits[static_cast<size_t>(i)].collider->gameObject().GetComponent<StageNodeLink>())
            return link->pNode().pStageIndex();
    return 0;
}

void MapInput::Tick() {
    if (!_enabled) return;
    const PointerState& p = _s.pointer;
    const float y = p.pPosition().y;
    if (p.pPressedThisFrame()) {
        // Tick sets this but does not clear it: after a touch on the UI no tap counts until Init
        // or Reset.
        if (OverUI()) _pointedOverUIObject = true;
        // Starting from the press position gives a hold in the same frame an offset of 0, not a
        // jump from the previous touch.
        _lastTouchScreenPosY = y;
        _isFlick = false;
        _isHolding = true;
        _selectedStage = HitTest(p.pPosition());
    }
    if (p.pHeld()) {
        if (OverUI()) _pointedOverUIObject = true;
        _isHolding = true;
        _movingWorldOffsetY = -(y - _lastTouchScreenPosY) * _unitPerPixel;
        _lastTouchScreenPosY = y;
    } else if (p.pReleasedThisFrame() && _isHolding) {
        _movingWorldOffsetY = -(y - _lastTouchScreenPosY) * _unitPerPixel;
        _lastTouchScreenPosY = y;
        _isFlick = true;
        const bool canceled = p.pTouchCount() > 0 && p.GetTouch(0).phase == TouchPhase::Canceled;
        if (!canceled && std::fabs(_movingWorldOffsetY) < TAP_LIMIT && !_pointedOverUIObject) {
            const int level = HitTest(p.pPosition());
            // Level 0 means no stage, so without the first test a press and release on bare ground
            // would match as 0 and 0.
            if (level > 0 && level == _selectedStage) SelectStage(level);
        }
    }
}

// ---- the camera ----------------------------------------------------------------------------

CameraMapMoving::CameraMapMoving(MapView& view, float cameraSpeedFactor, float cameraFriction, const FrameTime& time)
    : _view(view), _speedFactor(cameraSpeedFactor), _friction(cameraFriction), _time(time) {}

void CameraMapMoving::Init() {
    _cameraTrans = &_view.pCameraTransform();
    _currentSpeed = 0;
    _movingDistance = 0;
    _usingFriction = false;
}

void CameraMapMoving::SetupBound(float minY, float maxY) {
    _screenBoundMinY = minY;
    _screenBoundMaxY = maxY;
}

float CameraMapMoving::ClampY(float y) const {
    // With limits 0 and 30 and a size of 5, the centre stays within 5 to 30.
    const float s = _view.pCamera().GetOrthographicSize();
    // Below its lower limit first: a map shorter than the screen keeps its bottom in view.
    return std::max(std::min(y, _screenBoundMaxY), _screenBoundMinY + s);
}

void CameraMapMoving::Show(float posY) { _cameraTrans->SetPosition({0, ClampY(posY), CAMERA_Z}); }

void CameraMapMoving::MoveDistance(float distance, bool withFriction) {
    _movingDistance = distance;
    _usingFriction = withFriction;
    // With a factor of 50 and a friction of 0.06, a distance of 0.1 starts at 5 units a second,
    // and the first Tick moves at 4.7.
    _currentSpeed = _speedFactor * distance;
}

void CameraMapMoving::Tick() {
    if (_movingDistance == 0) return;
    Vec3 position = _cameraTrans->GetPosition();
    if (_usingFriction) {
        // The loss is per Tick, not per second, so the glide's length depends on the frame rate.
        _currentSpeed -= _currentSpeed * _friction;
        if (_currentSpeed >= -SPEED_AT_REST && _currentSpeed <= SPEED_AT_REST) {
            _currentSpeed = 0;
            _movingDistance = 0;
            _usingFriction = false;
        }
        position.y += _currentSpeed * static_cast<float>(_time.pDeltaTime());
    } else {
        // The distance stays set, so the next Tick moves by it again unless MoveDistance replaces
        // it; 0 stops the camera.
        position.y += _movingDistance;
    }
    position.y = ClampY(position.y);
    _cameraTrans->SetPosition(position);
}

}  // namespace Tolva::Glimmer
