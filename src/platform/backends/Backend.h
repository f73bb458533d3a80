#pragma once
// A backend is what the platform runs on: a real SDL2 window or nothing at all
// (headless). It is chosen at start-up by a setting, never by #ifdef.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/input/Keyboard.h"
#include "platform/input/Pointer.h"
#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"

namespace Tolva::Platform {

struct BackendEvents {
    bool quitRequested = false;
    bool focusLost = false;    // the window lost focus this frame
    bool focusGained = false;  // the window regained focus this frame
    bool resized = false;
    bool backPressed = false;  // Escape on a keyboard (a phone's back key)
    std::vector<KeyPress> keys;  // every key pressed this frame, in order (Escape too)
};

class IBackend {
public:
    virtual ~IBackend() = default;
    virtual const char* pName() const = 0;
    // Reads the window's events; fills the pointer sample for this frame.
    virtual void PumpEvents(PointerSample& pointer, BackendEvents& events) = 0;
    // Draws a frame (the headless backend keeps only the last list, for screenshots).
    virtual void Present(const DrawList& list) = 0;
    // The frame loop's way to draw a frame: may take the list's items instead of copying them,
    // leaving `list` holding an earlier frame's (the caller clears it before filling it again).
    // Returns false when the frame equals the one on screen and nothing was drawn for it.
    virtual bool PresentFrame(DrawList& list) {
        Present(list);
        return true;
    }
    // Writes the last presented frame as a PNG; false with a log line when it cannot.
    virtual bool SaveScreenshot(const std::string& pngPath) = 0;
    virtual Screen pScreen() const = 0;
    virtual IAudioDevice& pAudio() = 0;
    // The run is over: the window leaves the screen (and the music stops) at once, while what
    // is left of the shutdown finishes behind it. Nothing is drawn or pumped after it; a
    // screenshot of the last frame may still be written.
    virtual void CloseWindow() {}
};

}  // namespace Tolva::Platform
