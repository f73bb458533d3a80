#pragma once
// The finger on the map: while enabled it follows a press, its hold and its release, reports how
// far the camera is to move this frame (the map follows the finger: dragging up moves the camera
// down) and whether the release was a flick, and opens a stage by a tap: a release that moved less
// than TAP_LIMIT world units in its last frame, over the stage it pressed on, in a hold that never
// touched the UI. Stages are found by their colliders on the map view's stage layer; locked stages
// have theirs off.
#include <vector>

#include "map/MapView.h"
#include "platform/input/Pointer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/UIEventSystem.h"
#include "platform/signals/SignalBus.h"
#include "platform/time/FrameTime.h"

namespace Tolva::Platform {
class IBackend;
}

namespace Tolva::Glimmer {

class MapInput {
public:
    static constexpr float TAP_LIMIT = 0.04f;
    // The hit test: a probe at the pointer, this deep.
    static constexpr float HIT_TEST_LENGTH = 5;

    struct Services {
        const Tolva::Platform::PointerState& pointer;
        const Tolva::Platform::UIEventSystem* ui;  // may be null: nothing is ever over the UI
        const Tolva::Platform::IBackend& backend;
        Tolva::Platform::PhysicsWorld& physics;
        Tolva::Platform::SignalBus& signals;
        MapView& view;
    };
    explicit MapInput(const Services& services);

    void Init();
    void Tick();
    // Off: Tick reads nothing and the flags keep their values.
    void Enable(bool enabled);
    void Reset();
    // Asks the level popup to open for the level.
    void SelectStage(int level);

    float pMovingWorldOffsetY() const { return _movingWorldOffsetY; }
    bool pIsHolding() const { return _isHolding; }
    bool pIsFlick() const { return _isFlick; }
    bool pEnabled() const { return _enabled; }
    float pUnitPerPixel() const { return _unitPerPixel; }
    // The level of the stage under a screen pixel, or 0.
    int HitTest(Tolva::Platform::Vec2 screen);

private:
    bool OverUI() const;

    Services _s;
    bool _enabled = false;
    bool _isHolding = false;
    bool _isFlick = false;
    float _lastTouchScreenPosY = 0;
    float _movingWorldOffsetY = 0;
    float _unitPerPixel = 0;
    int _selectedStage = 0;
    bool _pointedOverUIObject = false;
    std::vector<Tolva::Platform::RaycastHit2D> _hits;
};

// The map camera's scrolling: one to one with a drag, gliding after a flick with the speed
// decaying by `cameraFriction` each frame, always between the map's limits (the view's bottom edge
// no lower than the lower limit, its centre no higher than the upper one).
class CameraMapMoving {
public:
    static constexpr float SPEED_AT_REST = 0.001f;
    static constexpr float CAMERA_Z = -10;

    CameraMapMoving(MapView& view, float cameraSpeedFactor, float cameraFriction, const Tolva::Platform::FrameTime& time);

    void Init();
    void SetupBound(float minY, float maxY);
    void Show(float posY);
    void MoveDistance(float distance, bool withFriction);
    void Tick();

    float pCurrentSpeed() const { return _currentSpeed; }
    float pMovingDistance() const { return _movingDistance; }
    bool pUsingFriction() const { return _usingFriction; }
    float pScreenBoundMinY() const { return _screenBoundMinY; }
    float pScreenBoundMaxY() const { return _screenBoundMaxY; }

private:
    float ClampY(float y) const;

    MapView& _view;
    float _speedFactor;
    float _friction;
    const Tolva::Platform::FrameTime& _time;
    Tolva::Platform::Transform* _cameraTrans = nullptr;
    float _currentSpeed = 0;
    bool _usingFriction = false;
    float _movingDistance = 0;
    float _screenBoundMinY = 0, _screenBoundMaxY = 0;
};

}  // namespace Tolva::Glimmer
