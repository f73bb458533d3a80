/*
 * Moves the board container to a height worked out from the cannon and the number of rows.
 * MoveToCorrectPosition runs the scroll frame by frame, while Tick adjusts _currentSpeed for it
 * during a starting scroll; the two share the moving flag, the type and the speeds. The cannon
 * must be placed before a target is computed, since the target is measured from it.
 */
#include "board/BoardMoving.h"

#include <algorithm>

#include "board/BoardFitting.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

BoardMoving::BoardMoving(BoardView& view, Transform& cannon, const CannonProperties& properties,
                         BoardBoundController& bounds, Board& board, Settings settings, const PointerState& pointer,
                         const FrameTime& time)
    : _view(view),
      _cannon(cannon),
      _properties(properties),
      _bounds(bounds),
      _board(board),
      _settings(settings),
      _pointer(pointer),
      _time(time) {}

void BoardMoving::SetupPositionOnGameStarting() {
    PlaceCannon();
    _view.SetLocalPosition(STARTING_LOCAL_POSITION);
}

void BoardMoving::PlaceCannon() {
    // The home-bar rule goes by the whole screen's shape.
    const float d = _view.pCamera().GetAspect() >= CameraSizeController::NARROWEST_WIDE_ASPECT
                        ? _properties.distanceFromBottomScreenToCannon_9x16
                        : _properties.distanceFromBottomScreenToCannon_9x18;
    _cannon.SetLocalPosition({0, d + _view.pPlayAreaBottom(), 0});
}

Vec3 BoardMoving::GetStartingBoardPosition() const {
    const Transform* parent = _view.pBubbleContainer().pParent();
    return parent ? parent->TransformPoint(STARTING_LOCAL_POSITION) : STARTING_LOCAL_POSITION;
}

Vec3 BoardMoving::GetCorrectBoardPosition(int boardRows) const {
    // With a minimum of 8 rows and a gap of 4, a board of 5 rows is placed 12 row heights above
    // the cannon, and one of 10 rows 14.
    const int rows = std::max(boardRows, _properties.minDisplayBubbleRows) + _properties.rowsFromCannonToBoard;
    return {0, _cannon.GetPosition().y + Board::ROW_HEIGHT * static_cast<float>(rows), 0};
}

void BoardMoving::EnableColliders(bool enabled) {
    _board.EnableBubbleCollidersInBoard(enabled);
    _bounds.EnableCollider(enabled);
}

void BoardMoving::PlaceAtCorrectPosition() {
    _view.SetPosition(GetCorrectBoardPosition(_board.pCurrentBoardRows()));
    EnableColliders(true);
}

Task<void> BoardMoving::MoveToCorrectPosition(CancellationToken movingToken, MovingType type) {
    _isMoving = true;
    _isHolding = false;
    _currentMovingType = type;
    // Both speeds start equal, so Tick has no change to blend until the finger goes down.
    _currentSpeed = _targetSpeed =
        type == MovingType::GameStarting ? _settings.onStartingGameSpeed : _settings.inGameSpeed;
    _changeSpeedTime = 0;
    // Worked out once: rows that change during the scroll do not move its target.
    const Vec3 target = GetCorrectBoardPosition(_board.pCurrentBoardRows());
    EnableColliders(false);

    bool canceled = false;
    while (!canceled && Vec3::Distance(_view.pPosition(), target) >= ARRIVED_DISTANCE) {
        // Cancellation is turned into a flag instead of leaving the task, because the snap to the
        // target and the switching on of the colliders below must still happen.
        try {
            co_await NextFrame(movingToken);
        } catch (const OperationCanceledException&) {
            canceled = true;
        }
        if (canceled) break;
        const float step = _currentSpeed * static_cast<float>(_time.pDeltaTime());
        _view.SetPosition(MoveTowards(_view.pPosition(), target, step));
    }

    // Closes the last gap below ARRIVED_DISTANCE after a full scroll, or the whole remaining way
    // after a cancelled one.
    _view.SetPosition(target);
    EnableColliders(true);
    // The finger that sped the slide up must lift before the turn starts, or it would fire. A
    // cancelled scroll has no turn to protect.
    if (type == MovingType::GameStarting && !canceled && !movingToken.pIsCancellationRequested()) {
        // Tested now and then once a frame, as a wait on a predicate would, without one to allocate.
        try {
            while (_pointer.pHeld()) co_await NextFrame(movingToken);
        } catch (const OperationCanceledException&) {
        }
    }
    // Cleared only after the wait for the finger, so pIsMoving stays true while the board already
    // stands still.
    _isMoving = false;
}

void BoardMoving::Tick() {
    if (!_isMoving || _currentMovingType != MovingType::GameStarting) return;
    _isHolding = _pointer.pHeld();
    _targetSpeed = _isHolding ? _settings.quickSpeed : _settings.onStartingGameSpeed;
    // Once the wanted speed is reached the timer goes back to 0, ready for the next press or
    // release.
    if (_targetSpeed == _currentSpeed) {
        _changeSpeedTime = 0;
        return;
    }
    const float from = _isHolding ? _settings.onStartingGameSpeed : _settings.quickSpeed;
    const float to = _isHolding ? _settings.quickSpeed : _settings.onStartingGameSpeed;
    // Doubling the time completes the blend in half a second: 0.25 seconds after a press, the
    // speed from 40 to 100 stands at 70. The time is added afterwards, so the first frame of a
    // change still uses the old speed.
    _currentSpeed = Lerp(from, to, Clamp01(2 * _changeSpeedTime));
    _changeSpeedTime += static_cast<float>(_time.pDeltaTime());
}

}  // namespace Tolva::Glimmer
