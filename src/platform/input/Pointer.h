#pragma once
// One pointer model for touch and mouse (the mouse is a finger on desktop).
// Positions are screen pixels, origin bottom-left, y up. Only one finger is
// tracked (the game switches multi-touch off).
#include <cstdint>
#include <vector>

#include "platform/math/Vector.h"

namespace Tolva::Platform {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// What a backend reports each frame before input is processed.
struct PointerSample {
    bool down = false;  // the finger/button is down now
    Vec2 position;      // where it is (pixels)
    bool canceled = false;  // the system took the touch away (focus lost)
    // A press and its release both happened since the last sample (a very quick tap):
    // the pointer reports Began this frame and Ended the next.
    bool pressedAndReleased = false;
    // Mouse-wheel notches turned since the last sample: positive away from the user (scroll up),
    // fractions from fine-grained wheels and touchpads.
    float wheel = 0;
    // The mouse's right button is held (a desktop tool's second action; the game reads only the
    // primary button, which is the finger).
    bool secondaryDown = false;
};

// The pointer as the game reads it for the current frame.
class PointerState {
public:
    int pTouchCount() const { return static_cast<int>(_touches.size()); }
    const Touch& GetTouch(int index) const { return _touches.at(static_cast<size_t>(index)); }
    // Primary button: pressed this frame, held (down now), released this frame.
    bool pPressedThisFrame() const { return _pressed; }
    bool pHeld() const { return _held; }
    bool pReleasedThisFrame() const { return _released; }
    Vec2 pPosition() const { return _position; }
    // Wheel notches turned this frame (PointerSample::wheel); 0 without a wheel.
    float pWheel() const { return _wheel; }
    // The right mouse button: held now, and pressed this frame (PointerSample::secondaryDown).
    bool pSecondaryHeld() const { return _secondaryHeld; }
    bool pSecondaryPressedThisFrame() const { return _secondaryPressed; }

    // Advances to a new frame from a backend sample. A press and release within one
    // frame still show as Began this frame and Ended the next.
    void Advance(const PointerSample& sample);

private:
    std::vector<Touch> _touches;
    Vec2 _position;
    bool _wasDown = false;
    bool _pendingRelease = false;
    bool _pressed = false, _held = false, _released = false;
    float _wheel = 0;
    bool _secondaryHeld = false, _secondaryPressed = false;
    int _nextFinger = 0;
};

}  // namespace Tolva::Platform
