#pragma once
// No window and no sound: what tests, tools and bots run on. The pointer and the
// window focus follow a script keyed by frame number; the last presented list is
// kept so a screenshot can be drawn offscreen with the same software renderer the
// window uses, giving the same picture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/Backend.h"
#include "platform/render/SpriteRecipes.h"

namespace Tolva::Platform {

class OffscreenRenderer;

// Pointer input by frame number. Frames count PumpEvents calls: the first call is
// frame 1 (as FrameTime::pFrameCount counts). Positions are screen pixels, origin
// bottom-left, y up. Steps for one frame apply in the order they were added.
class ScriptedPointer {
public:
    void PressAt(int64_t frame, Vec2 position);
    void MoveTo(int64_t frame, Vec2 position);
    void ReleaseAt(int64_t frame);
    // Press and release within the one frame: the pointer shows Began, then Ended a frame later.
    void TapAt(int64_t frame, Vec2 position);
    // The system takes the touch away (as on focus loss).
    void CancelAt(int64_t frame);
    // The mouse wheel turned by `notches` in that frame (positive away from the user); several
    // turns in one frame add up.
    void WheelAt(int64_t frame, float notches);
    // The mouse's right button pressed at `position` / let go (PointerSample::secondaryDown).
    void SecondaryPressAt(int64_t frame, Vec2 position);
    void SecondaryReleaseAt(int64_t frame);

    // Applies the steps of `frame` and fills the sample.
    void Sample(int64_t frame, PointerSample& out);
    bool pIsDown() const { return _down; }
    size_t pPendingSteps() const { return _steps.size(); }

private:
    enum class Kind : uint8_t { Press, Move, Release, Tap, Cancel, Wheel, SecondaryPress, SecondaryRelease };
    struct Step {
        int64_t frame;
        Kind kind;
        Vec2 position;
    };
    void Add(int64_t frame, Kind kind, Vec2 position, const char* what);

    std::vector<Step> _steps;  // ordered by frame, then by when they were added
    int64_t _lastSampled = 0;
    bool _down = false;
    bool _secondaryDown = false;
    Vec2 _position;
};

struct HeadlessOptions {
    Screen screen;                            // 540x960 unless set
    const SpriteRecipes* sprites = nullptr;   // for screenshots; nullptr: SpriteRecipes::Shared()
};

class HeadlessBackend final : public IBackend {
public:
    explicit HeadlessBackend(HeadlessOptions options = {});
    ~HeadlessBackend() override;

    const char* pName() const override { return "headless"; }
    void PumpEvents(PointerSample& pointer, BackendEvents& events) override;
    void Present(const DrawList& list) override;
    // Keeps the list for screenshots by swapping it with the last one: no copy per frame.
    bool PresentFrame(DrawList& list) override;
    bool SaveScreenshot(const std::string& pngPath) override;
    Screen pScreen() const override { return _options.screen; }
    IAudioDevice& pAudio() override { return _audio; }
    void CloseWindow() override { _windowClosed = true; }
    // Whether CloseWindow() was called (there is no window to take away).
    bool pWindowClosed() const { return _windowClosed; }

    ScriptedPointer& pPointer() { return _pointer; }
    NullAudioDevice& pNullAudio() { return _audio; }
    void LoseFocusAt(int64_t frame);
    void GainFocusAt(int64_t frame);
    void QuitAt(int64_t frame);
    // Escape (the back key) pressed in that frame.
    void PressBackAt(int64_t frame);
    // A key pressed in that frame (several in one frame come in the order given).
    void PressKeyAt(int64_t frame, KeyPress key);

    // PumpEvents calls so far (the frame being run).
    int64_t pFrame() const { return _frame; }
    const DrawList* pLastFrame() const { return _hasFrame ? &_last : nullptr; }

private:
    enum class WindowEvent : uint8_t { FocusLost, FocusGained, Quit, Back };
    void AddWindowEvent(int64_t frame, WindowEvent what, const char* name);

    HeadlessOptions _options;
    ScriptedPointer _pointer;
    NullAudioDevice _audio;
    std::vector<std::pair<int64_t, WindowEvent>> _windowEvents;
    std::vector<std::pair<int64_t, KeyPress>> _keys;
    int64_t _frame = 0;
    DrawList _last;
    bool _hasFrame = false;
    bool _windowClosed = false;
    std::unique_ptr<OffscreenRenderer> _offscreen;  // made at the first screenshot
};

}  // namespace Tolva::Platform
