/*
 * Replays scripted input one frame per PumpEvents call and keeps the last presented draw list.
 * Steps, window events and keys wait in queues filed under a frame number. PumpEvents advances the
 * frame counter, moves what is due into the caller's events and lets the scripted pointer fill its
 * sample for the same frame. Script calls must therefore name a frame that has not been pumped
 * yet; later ones are logged and dropped. Drawing costs nothing until SaveScreenshot, which
 * renders the kept list through an offscreen renderer.
 */
#include "platform/backends/headless/HeadlessBackend.h"

#include <algorithm>
#include <utility>

#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/log/Log.h"

namespace Tolva::Platform {

// ---- scripted pointer -----------------------------------------------------------------

void ScriptedPointer::Add(int64_t frame, Kind kind, Vec2 position, const char* what) {
    // _lastSampled starts at 0, so the earliest frame a step can name is 1. A step for a frame
    // already read would otherwise be applied late, in whichever frame is sampled next.
    if (frame <= _lastSampled) {
        Log::ErrorF("Scripted pointer: {0} at frame {1} ignored: frame {2} has already been read", what, frame,
                    _lastSampled);
        return;
    }
    // After every step already there for the same frame, so same-frame steps keep their order.
    auto at = std::upper_bound(_steps.begin(), _steps.end(), frame,
                               [](int64_t f, const Step& s) { return f < s.frame; });
    _steps.insert(at, Step{frame, kind, position});
}

void ScriptedPointer::PressAt(int64_t frame, Vec2 position) { Add(frame, Kind::Press, position, "PressAt"); }
void ScriptedPointer::MoveTo(int64_t frame, Vec2 position) { Add(frame, Kind::Move, position, "MoveTo"); }
void ScriptedPointer::ReleaseAt(int64_t frame) { Add(frame, Kind::Release, {}, "ReleaseAt"); }
void ScriptedPointer::TapAt(int64_t frame, Vec2 position) { Add(frame, Kind::Tap, position, "TapAt"); }
void ScriptedPointer::CancelAt(int64_t frame) { Add(frame, Kind::Cancel, {}, "CancelAt"); }
// A wheel step has no position: its notches travel in the x of the step's vector, and Sample adds
// them up from there without moving the pointer.
void ScriptedPointer::WheelAt(int64_t frame, float notches) { Add(frame, Kind::Wheel, {notches, 0}, "WheelAt"); }
void ScriptedPointer::SecondaryPressAt(int64_t frame, Vec2 position) {
    Add(frame, Kind::SecondaryPress, position, "SecondaryPressAt");
}
void ScriptedPointer::SecondaryReleaseAt(int64_t frame) { Add(frame, Kind::SecondaryRelease, {}, "SecondaryReleaseAt"); }

void ScriptedPointer::Sample(int64_t frame, PointerSample& out) {
    bool pressed = false, canceled = false;
    float wheel = 0;
    size_t used = 0;
    // Takes every step up to and including this frame, so steps of frame numbers the caller
    // skipped are still applied, in order. The steps are sorted by frame, so the ones used form a
    // prefix that can be erased in one go.
    for (; used < _steps.size() && _steps[used].frame <= frame; ++used) {
        const Step& s = _steps[used];
        switch (s.kind) {
            case Kind::Press:
                _position = s.position;
                if (!_down) pressed = true;
                _down = true;
                break;
            case Kind::Move: _position = s.position; break;
            case Kind::Release: _down = false; break;
            case Kind::Tap:
                _position = s.position;
                // Only a pointer that was up counts as newly pressed; a tap while it is held just
                // acts as a release.
                if (!_down) pressed = true;
                _down = false;
                break;
            case Kind::Cancel:
                // A cancel is reported only when it takes away a held pointer; with nothing held
                // it leaves no trace.
                if (_down) canceled = true;
                _down = false;
                break;
            case Kind::Wheel: wheel += s.position.x; break;
            case Kind::SecondaryPress:
                _position = s.position;
                _secondaryDown = true;
                break;
            case Kind::SecondaryRelease: _secondaryDown = false; break;
        }
    }
    _steps.erase(_steps.begin(), _steps.begin() + static_cast<std::ptrdiff_t>(used));
    _lastSampled = std::max(_lastSampled, frame);
    out.down = _down;
    out.position = _position;
    out.canceled = canceled;
    // A press and release inside one frame leaves `down` false before and after, so this flag is
    // its only sign. With a tap at frame 5, the sample for frame 5 has down false and
    // pressedAndReleased true. A cancel in the same frame suppresses it.
    out.pressedAndReleased = pressed && !_down && !canceled;
    out.wheel = wheel;
    out.secondaryDown = _secondaryDown;
}

// ---- backend ---------------------------------------------------------------------------

HeadlessBackend::HeadlessBackend(HeadlessOptions options) : _options(options) {
    // A reference into _options, so the replacement below is what pScreen() and the screenshots
    // use. One bad side replaces both: 0x800 becomes the default size, not the default width by
    // 800.
    Screen& s = _options.screen;
    if (s.width <= 0 || s.height <= 0) {
        Log::WarningF("Headless backend: screen {0}x{1} is not positive; using {2}x{3}", s.width, s.height,
                      Screen::DESIGN_WIDTH, Screen::DESIGN_HEIGHT);
        s = Screen{};
    }
}

// Defined here, where OffscreenRenderer is a complete type; the header only forward-declares it,
// and the unique_ptr needs the full type to delete it.
HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::AddWindowEvent(int64_t frame, WindowEvent what, const char* name) {
    if (frame <= _frame) {
        Log::ErrorF("Headless backend: {0} at frame {1} ignored: frame {2} has already run", name, frame, _frame);
        return;
    }
    _windowEvents.emplace_back(frame, what);
}

void HeadlessBackend::LoseFocusAt(int64_t frame) {
    AddWindowEvent(frame, WindowEvent::FocusLost, "LoseFocusAt");
    // AddWindowEvent has already logged a frame that is past; the check keeps the pointer from
    // logging the same mistake again. The cancel is an ordinary step, so a press added afterwards
    // for the same frame still takes hold.
    if (frame > _frame) _pointer.CancelAt(frame);  // losing focus takes a held touch away
}
void HeadlessBackend::GainFocusAt(int64_t frame) { AddWindowEvent(frame, WindowEvent::FocusGained, "GainFocusAt"); }
void HeadlessBackend::QuitAt(int64_t frame) { AddWindowEvent(frame, WindowEvent::Quit, "QuitAt"); }
void HeadlessBackend::PressBackAt(int64_t frame) { AddWindowEvent(frame, WindowEvent::Back, "PressBackAt"); }

void HeadlessBackend::PressKeyAt(int64_t frame, KeyPress key) {
    if (frame <= _frame) {
        Log::ErrorF("HeadlessBackend::PressKeyAt: frame {0} has already run (now {1})", frame, _frame);
        return;
    }
    _keys.emplace_back(frame, std::move(key));
}

void HeadlessBackend::PumpEvents(PointerSample& pointer, BackendEvents& events) {
    // Counted before anything is read, so the first call runs frame 1 and events scripted for
    // frame 1 are due in it.
    ++_frame;
    events = BackendEvents{};
    // The queue is in the order of the calls, not sorted by frame, so the whole of it is scanned.
    // Each due event sets its flag and is removed in the same pass, so it shows in one frame only.
    // Focus lost and gained in one frame set both flags, with no order between them.
    std::erase_if(_windowEvents, [&](const std::pair<int64_t, WindowEvent>& e) {
        if (e.first > _frame) return false;
        switch (e.second) {
            case WindowEvent::FocusLost: events.focusLost = true; break;
            case WindowEvent::FocusGained: events.focusGained = true; break;
            case WindowEvent::Quit: events.quitRequested = true; break;
            case WindowEvent::Back: events.backPressed = true; break;
        }
        return true;
    });
    std::erase_if(_keys, [&](std::pair<int64_t, KeyPress>& k) {
        if (k.first > _frame) return false;
        events.keys.push_back(std::move(k.second));
        return true;
    });
    _pointer.Sample(_frame, pointer);
}

void HeadlessBackend::Present(const DrawList& list) {
    _last = list;
    _hasFrame = true;
}

bool HeadlessBackend::PresentFrame(DrawList& list) {
    // The caller gets back the list from the frame before (an empty one the first time) and must
    // clear it before refilling. No comparison with the previous frame is made, so the result is
    // always true.
    std::swap(_last, list);
    _hasFrame = true;
    return true;
}

bool HeadlessBackend::SaveScreenshot(const std::string& pngPath) {
    if (!_hasFrame) {
        Log::ErrorF("Screenshot '{0}' not written: no frame has been presented yet", pngPath);
        return false;
    }
    // Made once and kept: later screenshots reuse the renderer with the size and sprites it was
    // given here.
    if (!_offscreen) {
        _offscreen = std::make_unique<OffscreenRenderer>(
            _options.screen.width, _options.screen.height,
            _options.sprites ? *_options.sprites : SpriteRecipes::Shared());
    }
    if (!_offscreen->pIsReady()) {
        Log::ErrorF("Screenshot '{0}' not written: the offscreen renderer could not start", pngPath);
        return false;
    }
    _offscreen->Draw(_last);
    return _offscreen->SavePng(pngPath);
}

}  // namespace Tolva::Platform
