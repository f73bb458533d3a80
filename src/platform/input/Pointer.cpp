/*
 * Compares each backend sample with the state left by the previous call, moving a single touch
 * from Began through Moved or Stationary to Ended or Canceled, with press and release flags that
 * last one call.
 */
#include "platform/input/Pointer.h"

namespace Tolva::Platform {

void PointerState::Advance(const PointerSample& sample) {
    Vec2 previous = _position;
    _pressed = _released = false;
    // Taken before the early returns below, so wheel and right button stay current on frames that
    // end or cancel a touch.
    _wheel = sample.wheel;
    _secondaryPressed = sample.secondaryDown && !_secondaryHeld;
    _secondaryHeld = sample.secondaryDown;

    if (_pendingRelease) {
        // The press was so short that press and release fell in one sample: end it now.
        _pendingRelease = false;
        _touches.clear();
        // Reuses the tap's id: if it began as finger 4, _nextFinger is now 5. This sample's
        // position and down are not read, so a finger down now begins a new touch next call if
        // still down.
        Touch t{_nextFinger - 1, _position, {}, TouchPhase::Ended};
        _touches.push_back(t);
        _released = true;
        _held = false;
        _wasDown = false;
        return;
    }

    // A finished touch stays listed for one frame so its last phase can be read.
    if (!_touches.empty() &&
        (_touches.front().phase == TouchPhase::Ended || _touches.front().phase == TouchPhase::Canceled))
        _touches.clear();

    _position = sample.position;
    if (sample.canceled && _wasDown) {
        if (!_touches.empty()) {
            _touches.front().phase = TouchPhase::Canceled;
            _touches.front().deltaPosition = {};
        }
        _released = true;
        _held = false;
        _wasDown = false;
        return;
    }

    if (!sample.down && !_wasDown && sample.pressedAndReleased) {
        _touches.clear();
        _touches.push_back({_nextFinger++, _position, {}, TouchPhase::Began});
        _pressed = true;
        _held = true;
        _wasDown = true;
        _pendingRelease = true;
        return;
    }
    if (sample.down && !_wasDown) {
        _touches.clear();
        _touches.push_back({_nextFinger++, _position, {}, TouchPhase::Began});
        _pressed = true;
        _held = true;
    } else if (sample.down && _wasDown) {
        // _wasDown implies a live touch in the list, so front() is valid here and in the release
        // branch.
        Touch& t = _touches.front();
        t.deltaPosition = _position - previous;
        t.position = _position;
        t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
        _held = true;
    } else if (!sample.down && _wasDown) {
        Touch& t = _touches.front();
        t.deltaPosition = _position - previous;
        t.position = _position;
        t.phase = TouchPhase::Ended;
        _released = true;
        _held = false;
    } else {
        _held = false;
    }
    _wasDown = sample.down;
}

}  // namespace Tolva::Platform
