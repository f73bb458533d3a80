#pragma once
// The board's vertical scroll. The board container is kept so that the board's lowest row sits
// rowsFromCannonToBoard rows above the cannon (a board shorter than minDisplayBubbleRows is placed
// as if it had that many rows). When a level starts the board slides up from below into place,
// faster while the player holds a finger down; after every turn it glides to the place its new
// height needs. While it moves, every cell and roof collider is off, so nothing can be aimed at.
#include "board/Board.h"
#include "board/BoardBoundController.h"
#include "board/BoardView.h"
#include "board/CannonProperties.h"
#include "platform/container/Lifecycle.h"
#include "platform/input/Pointer.h"
#include "platform/tasks/Task.h"
#include "platform/time/FrameTime.h"

namespace Tolva::Glimmer {

enum class MovingType : int32_t { InGame = 0, GameStarting = 1 };

class BoardMoving final : public Tolva::Platform::ITickable {
public:
    struct Settings {
        float inGameSpeed = 6.0f;           // world units per second, the glide after a turn
        float onStartingGameSpeed = 40.0f;  // the slide into place when a level starts
        float quickSpeed = 100.0f;          // the same slide while the finger is held
    };
    // Where the board container starts, below the screen, before it slides into place.
    static constexpr Tolva::Platform::Vec3 STARTING_LOCAL_POSITION{0, -12, 0};
    // Seconds a change between the starting and the quick speed takes.
    static constexpr float SPEED_CHANGE_SECONDS = 0.5f;
    // Closer than this to its target the board has arrived.
    static constexpr float ARRIVED_DISTANCE = 0.001f;

    BoardMoving(BoardView& view, Tolva::Platform::Transform& cannon, const CannonProperties& properties,
                BoardBoundController& bounds, Board& board, Settings settings,
                const Tolva::Platform::PointerState& pointer, const Tolva::Platform::FrameTime& time);

    // Places the cannon for the screen (the camera has been fitted already) and puts the board
    // container at its starting place below the screen.
    void SetupPositionOnGameStarting();
    // The cannon alone, its distance above the play area's bottom (the screen's bottom, or the
    // top of what the view's screen clearance keeps clear).
    void PlaceCannon();
    // The container's world position at the start of a level, below the screen.
    Tolva::Platform::Vec3 GetStartingBoardPosition() const;
    // The container's place for a board of `boardRows` rows.
    Tolva::Platform::Vec3 GetCorrectBoardPosition(int boardRows) const;
    // Scrolls the board to its place for the current board's rows. A cancellation ends the scroll
    // at once: the board snaps to its target and the colliders come back on. A starting scroll
    // then waits until the finger that sped it up has lifted, so that it does not fire.
    Tolva::Platform::Task<void> MoveToCorrectPosition(Tolva::Platform::CancellationToken movingToken, MovingType type);
    // The board at its place for the current board's rows at once, colliders on (tools, tests,
    // and the end of every scroll).
    void PlaceAtCorrectPosition();

    // The speed control of a starting scroll.
    void Tick() override;

    bool pIsMoving() const { return _isMoving; }
    bool pIsHolding() const { return _isHolding; }
    MovingType pCurrentMovingType() const { return _currentMovingType; }
    float pCurrentSpeed() const { return _currentSpeed; }
    float pTargetSpeed() const { return _targetSpeed; }
    const Settings& pSettings() const { return _settings; }

private:
    void EnableColliders(bool enabled);

    BoardView& _view;
    Tolva::Platform::Transform& _cannon;
    const CannonProperties& _properties;
    BoardBoundController& _bounds;
    Board& _board;
    Settings _settings;
    const Tolva::Platform::PointerState& _pointer;
    const Tolva::Platform::FrameTime& _time;

    bool _isMoving = false;
    MovingType _currentMovingType = MovingType::InGame;
    float _currentSpeed = 0;
    float _targetSpeed = 0;
    float _changeSpeedTime = 0;
    bool _isHolding = false;
};

}  // namespace Tolva::Glimmer
