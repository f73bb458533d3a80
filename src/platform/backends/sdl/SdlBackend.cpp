#include "platform/backends/sdl/SdlBackend.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>
#include <utility>

#include "platform/log/Log.h"

namespace Tolva::Platform {

namespace {

// Drivers SDL lands on by itself when there is no X11 or Wayland: no one would see the window.
bool IsInvisibleDriver(const char* driver) {
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

bool AskedForDriver(const char* driver) {
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    return wanted && driver && std::strstr(wanted, driver) != nullptr;
}

int FindRenderDriver(const char* name) {
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0) return i;
    }
    return -1;
}

}  // namespace

std::unique_ptr<IBackend> SdlBackend::TryCreate(const SdlBackendOptions& options) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    if (!backend->Open(options)) return nullptr;
    return backend;
}

bool SdlBackend::Open(const SdlBackendOptions& options) {
    const bool wantGl = options.renderer == "opengl";
    if (!wantGl && options.renderer != "software")
        Log::WarningF("SDL backend: unknown renderer '{0}' (software or opengl); using software", options.renderer);
    // Plain X11 presentation for the software renderer instead of a GL texture upload.
    if (!wantGl) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // a finger arrives as the mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Painting the shared sprites takes about as long as reaching the display and making the window:
    // both at once, so the first frame comes sooner.
    std::shared_future<const SpriteRecipes*> sprites;
    if (!options.sprites)
        sprites = std::async(std::launch::async, [] { return &SpriteRecipes::Shared(); }).share();

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::ErrorF("SDL backend: no display ({0})", SDL_GetError());
        return false;
    }
    _videoInit = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsInvisibleDriver(driver) && !AskedForDriver(driver)) {
        Log::ErrorF("SDL backend: no display (SDL found only its '{0}' video driver; set DISPLAY, or "
                    "SDL_VIDEODRIVER={0} to draw without one)", driver);
        return false;
    }

    int width = options.width, height = options.height;
    if (width <= 0 || height <= 0) {
        Log::WarningF("SDL backend: window size {0}x{1} is not positive; using {2}x{3}", width, height,
                      Screen::DESIGN_WIDTH, Screen::DESIGN_HEIGHT);
        width = Screen::DESIGN_WIDTH;
        height = Screen::DESIGN_HEIGHT;
    }
    // Made hidden and shown with the first frame: the game sets itself up in between, and a window
    // on screen all that time would show nothing.
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!_window) {
        Log::ErrorF("SDL backend: no display: the window could not be created ({0})", SDL_GetError());
        return false;
    }

    Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (wantGl) {
        int index = FindRenderDriver("opengl");
        _sdlRenderer = index >= 0 ? SDL_CreateRenderer(_window, index, SDL_RENDERER_ACCELERATED | vsync) : nullptr;
        if (!_sdlRenderer) Log::WarningF("SDL backend: no opengl renderer ({0}); using software", SDL_GetError());
    }
    if (!_sdlRenderer) _sdlRenderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE | vsync);
    if (!_sdlRenderer) {
        Log::ErrorF("SDL backend: no renderer for the window ({0})", SDL_GetError());
        return false;
    }

    _renderer = std::make_unique<SdlRenderer>(_sdlRenderer, options.sprites ? *options.sprites : *sprites.get(),
                                              options.render);
    // The window draws from its atlas alone: the shared recipes' own copy of the pixels (3 MB)
    // goes, and anything that asks for them later has them painted again.
    if (!options.sprites && _renderer->pHasAtlas()) sprites.get()->ReleasePixels();
    if (options.audio)
        _audio = std::make_unique<SdlAudio>();
    else
        _audio = std::make_unique<NullAudioDevice>();
    Log::InfoF("SDL backend: {0}x{1} window, video driver '{2}', renderer '{3}', atlas built in {4} ms", width,
               height, driver, pRendererName(), _renderer->pAtlasBuildMilliseconds());
    return true;
}

SdlBackend::~SdlBackend() {
    if (_window)
        Log::InfoF("SDL backend: {0} frames drawn, {1} left on screen unchanged", _presented, _skipped);
    _audio.reset();
    _renderer.reset();
    if (_sdlRenderer) SDL_DestroyRenderer(_sdlRenderer);
    if (_window) SDL_DestroyWindow(_window);
    if (_videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBackend::CloseWindow() {
    if (_audio) _audio->StopMusic();
    if (!_window) return;
    SDL_HideWindow(_window);
    SDL_PumpEvents();  // hands the change to the window system now, not at the next frame
}

bool SdlBackend::pWindowShown() const {
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_SHOWN) != 0 &&
           (SDL_GetWindowFlags(_window) & SDL_WINDOW_HIDDEN) == 0;
}

std::string SdlBackend::pRendererName() const {
    SDL_RendererInfo info;
    if (_sdlRenderer && SDL_GetRendererInfo(_sdlRenderer, &info) == 0) return info.name;
    return "";
}

std::string SdlBackend::pVideoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "";
}

Vec2 SdlBackend::ToScreen(int windowX, int windowY) const {
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(_window, &winW, &winH);
    SDL_GetRendererOutputSize(_sdlRenderer, &outW, &outH);
    float px = windowX * (winW > 0 ? static_cast<float>(outW) / winW : 1.0f);
    float py = windowY * (winH > 0 ? static_cast<float>(outH) / winH : 1.0f);
    PixelRect vp = LetterboxViewport(outW, outH);
    return {px - vp.x, vp.y + vp.height - py};
}

void SdlBackend::PumpEvents(PointerSample& pointer, BackendEvents& events) {
    _audio->Update();  // clips made in the background since the last frame
    events = BackendEvents{};
    pointer.canceled = false;
    pointer.pressedAndReleased = false;
    pointer.wheel = 0;
    bool pressed = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: events.quitRequested = true; break;
            case SDL_WINDOWEVENT:
                // Exposed, resized, shown, restored...: what is on screen may be gone; draw again.
                if (e.window.event != SDL_WINDOWEVENT_ENTER && e.window.event != SDL_WINDOWEVENT_LEAVE)
                    _mustRedraw = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) events.focusGained = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) events.resized = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    events.focusLost = true;
                    if (_down) pointer.canceled = true;  // the system took the touch away
                    _down = false;
                    _secondaryDown = false;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_RIGHT) {
                    _position = ToScreen(e.button.x, e.button.y);
                    _secondaryDown = true;
                }
                if (e.button.button != SDL_BUTTON_LEFT) break;
                _position = ToScreen(e.button.x, e.button.y);
                if (!_down) pressed = true;
                _down = true;
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_RIGHT) _secondaryDown = false;
                if (e.button.button != SDL_BUTTON_LEFT) break;
                _position = ToScreen(e.button.x, e.button.y);
                _down = false;
                break;
            case SDL_MOUSEMOTION: _position = ToScreen(e.motion.x, e.motion.y); break;
            case SDL_MOUSEWHEEL:
                // Positive is away from the user whatever the system's "natural scrolling" says.
                pointer.wheel += e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
                break;
            case SDL_KEYDOWN: {
                if (e.key.keysym.sym == SDLK_ESCAPE && e.key.repeat == 0) events.backPressed = true;
                const SDL_Keycode sym = e.key.keysym.sym;
                const bool modifier = sym == SDLK_LCTRL || sym == SDLK_RCTRL || sym == SDLK_LSHIFT || sym == SDLK_RSHIFT ||
                                      sym == SDLK_LALT || sym == SDLK_RALT || sym == SDLK_LGUI || sym == SDLK_RGUI;
                if (!modifier)
                    events.keys.push_back({.key = SDL_GetKeyName(sym),
                                           .ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0,
                                           .shift = (e.key.keysym.mod & KMOD_SHIFT) != 0});
                break;
            }
            default: break;
        }
    }
    pointer.down = _down;
    pointer.secondaryDown = _secondaryDown;
    pointer.position = _position;
    // Down and up again before this frame read it: still a tap.
    pointer.pressedAndReleased = pressed && !_down && !pointer.canceled;
}

void SdlBackend::DrawAndPresent(const DrawList& list) {
    const bool first = _presented == 0;
    const uint64_t shownAt = first ? SDL_GetPerformanceCounter() : 0;
    if (first) SDL_ShowWindow(_window);  // a frame that is lost while the window maps is drawn again on its expose
    _renderer->Draw(list);
    SDL_RenderPresent(_sdlRenderer);
    if (first) {
        // Start-up is judged by this: how long the player looks at an empty window.
        const double ms = static_cast<double>(SDL_GetPerformanceCounter() - shownAt) * 1000.0 /
                          static_cast<double>(SDL_GetPerformanceFrequency());
        Log::InfoF("SDL backend: the window shown with its first frame on screen {0} ms later", std::lround(ms));
    }
    _hasFrame = true;
    _mustRedraw = false;
    ++_presented;
}

void SdlBackend::Present(const DrawList& list) {
    DrawAndPresent(list);
    _last = list;
}

bool SdlBackend::PresentFrame(DrawList& list) {
    // Redrawing an unchanged frame is nearly all of an idle window's cost (the software renderer
    // repaints every pixel): the window keeps showing the last one instead.
    if (_hasFrame && !_mustRedraw && list == _last) {
        ++_skipped;
        return false;
    }
    DrawAndPresent(list);
    std::swap(_last, list);
    return true;
}

bool SdlBackend::SaveScreenshot(const std::string& pngPath) {
    if (!_hasFrame) {
        Log::ErrorF("Screenshot '{0}' not written: no frame has been presented yet", pngPath);
        return false;
    }
    // The back buffer is undefined after presenting: draw the last frame again and read it back.
    _renderer->Draw(_last);
    return _renderer->SaveOutputPng(pngPath);
}

Screen SdlBackend::pScreen() const {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_sdlRenderer, &outW, &outH);
    PixelRect vp = LetterboxViewport(outW, outH);
    Screen screen;
    screen.width = static_cast<int>(vp.width);
    screen.height = static_cast<int>(vp.height);
    screen.safeArea = {0, 0, vp.width, vp.height};
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(_window, &mode) == 0 && mode.refresh_rate > 0) screen.refreshRate = mode.refresh_rate;
    return screen;
}

}  // namespace Tolva::Platform
