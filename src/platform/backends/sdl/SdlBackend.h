#pragma once
// The real window: a resizable portrait SDL2 window drawn with SdlRenderer, the
// mouse (and touch, which SDL reports as the mouse too) as the one finger,
// window focus as focus notifications, and SDL_mixer audio.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backends/Backend.h"
#include "platform/backends/sdl/SdlAudio.h"
#include "platform/backends/sdl/SdlRenderer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace Tolva::Platform {

struct SdlBackendOptions {
    int width = Screen::DESIGN_WIDTH;
    int height = Screen::DESIGN_HEIGHT;
    std::string title = "Glimmer";
    // "software" (default: steadier and lighter under X11 here) or "opengl".
    std::string renderer = "software";
    bool vsync = false;
    bool audio = true;  // false: a NullAudioDevice instead of SDL_mixer
    SdlRendererOptions render;
    const SpriteRecipes* sprites = nullptr;  // nullptr: SpriteRecipes::Shared()
};

class SdlBackend final : public IBackend {
public:
    // Nullptr, with a log line saying why, when there is no display to open a window on.
    // SDL's dummy and offscreen video drivers count as a display only when SDL_VIDEODRIVER
    // asks for them: SDL also falls back to them by itself, and no one would see that window.
    static std::unique_ptr<IBackend> TryCreate(const SdlBackendOptions& options = {});
    ~SdlBackend() override;

    const char* pName() const override { return "sdl"; }
    void PumpEvents(PointerSample& pointer, BackendEvents& events) override;
    void Present(const DrawList& list) override;
    // Draws and presents only a frame that differs from the one on screen (or when the window
    // was exposed or resized); keeps the list by swapping it with the last one.
    bool PresentFrame(DrawList& list) override;
    bool SaveScreenshot(const std::string& pngPath) override;
    Screen pScreen() const override;
    IAudioDevice& pAudio() override { return *_audio; }
    // Hides the window (it is destroyed with the backend) and stops the music.
    void CloseWindow() override;
    bool pWindowShown() const;

    std::string pRendererName() const;
    std::string pVideoDriver() const;
    // Frames drawn and presented, and frames skipped because they equalled the one on screen.
    int64_t pPresentedFrames() const { return _presented; }
    int64_t pSkippedFrames() const { return _skipped; }

private:
    SdlBackend() = default;
    bool Open(const SdlBackendOptions& options);
    // Window coordinates (top-left origin) to viewport pixels (bottom-left origin).
    Vec2 ToScreen(int windowX, int windowY) const;

    bool _videoInit = false;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> _renderer;
    std::unique_ptr<IAudioDevice> _audio;
    void DrawAndPresent(const DrawList& list);

    DrawList _last;
    bool _hasFrame = false;
    bool _mustRedraw = true;  // the window's pixels may be gone (exposed, resized, shown)
    int64_t _presented = 0;
    int64_t _skipped = 0;
    bool _down = false;
    bool _secondaryDown = false;  // the right mouse button
    Vec2 _position;
};

}  // namespace Tolva::Platform
