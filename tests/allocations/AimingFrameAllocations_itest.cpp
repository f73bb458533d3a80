// Once warm, a frame of a real level while the player aims allocates nothing: a few hundred frames
// of the game scene in the App, the finger held and sweeping so every frame traces, previews and
// highlights another cell, headless and in a window (SDL's dummy video driver, the software
// renderer drawing every frame). The global operator new of this program and SDL's allocator count
// the allocations made on the thread that runs the frames (this test is a program of its own for
// that reason); SDL's allocator also keeps the bytes SDL holds, which shows what the software
// renderer keeps of its atlas.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "board/BoardView.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonView.h"
#include "composition/GameApp.h"
#include "composition/GameSceneInstaller.h"
#include "contracts/Constants.h"
#include "contracts/GlobalData.h"
#include "contracts/StageGenerator.h"
#include "map/MapInput.h"
#include "map/MapView.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "play/GameStateManager.h"
#include "play/LevelLoader.h"
#include "play/states/GameStateWaitingForInput.h"

namespace {
thread_local bool t_counting = false;
std::atomic<long> g_allocations{0};

// SDL's own allocations (the renderer's command queue, surfaces, events) through the same count.
// Installed before main, as SDL asks: before it has allocated anything.
// The bytes SDL holds are counted too (by the allocator's own size of each block, so a block made
// before the count began can still be freed through it).
std::atomic<long> g_sdlBytes{0};
void* Held(void* p) {
    if (p) g_sdlBytes.fetch_add(static_cast<long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void* CountedMalloc(size_t size) {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return Held(std::malloc(size));
}
void* CountedCalloc(size_t count, size_t size) {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return Held(std::calloc(count, size));
}
void* CountedRealloc(void* p, size_t size) {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
    const long before = p ? static_cast<long>(malloc_usable_size(p)) : 0;
    void* moved = std::realloc(p, size);
    if (moved || size == 0) g_sdlBytes.fetch_sub(before, std::memory_order_relaxed);
    return Held(moved);
}
void CountedFree(void* p) {
    if (p) g_sdlBytes.fetch_sub(static_cast<long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
const bool g_sdlCounted = SDL_SetMemoryFunctions(CountedMalloc, CountedCalloc, CountedRealloc, CountedFree) == 0;
}  // namespace

// g++ cannot see that the replaced new and delete below match once it inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// The nothrow forms too (temporary buffers use them): every form here frees with free().
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace Tolva::Glimmer::Testing {
namespace {

using namespace Tolva::Platform;

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/glimmer-allocations-XXXXXX";
        _path = ::mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(_path); }
    const std::string& pPath() const { return _path; }

private:
    std::string _path;
};

// Counts allocations on this thread while it lives.
struct CountedSpan {
    long start = g_allocations.load();
    CountedSpan() { t_counting = true; }
    ~CountedSpan() { t_counting = false; }
    long pCount() const { return g_allocations.load() - start; }
};

// The finger, as each backend hears it: scripted on the headless one, mouse events on the window.
class Finger {
public:
    Finger(App& app, bool window) : _app(app), _window(window) {}
    void Press(Vec2 screen) { Send(screen, true); }
    void MoveTo(Vec2 screen) { Send(screen, false); }
    // Lifted where it is (the window hears a release at that point).
    void Release(Vec2 screen) {
        if (!_window) {
            HeadlessBackend& backend = *_app.pHeadless();
            backend.pPointer().MoveTo(backend.pFrame() + 1, screen);
            backend.pPointer().ReleaseAt(backend.pFrame() + 1);
            return;
        }
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_RELEASED;
        e.button.x = static_cast<int>(screen.x);
        e.button.y = _app.pBackend().pScreen().height - static_cast<int>(screen.y);
        SDL_PushEvent(&e);
    }

private:
    void Send(Vec2 screen, bool press) {
        if (!_window) {
            HeadlessBackend& backend = *_app.pHeadless();
            if (press) backend.pPointer().PressAt(backend.pFrame() + 1, screen);
            else backend.pPointer().MoveTo(backend.pFrame() + 1, screen);
            return;
        }
        // The window is as large as the screen and shows it unscaled; window y runs downwards.
        SDL_Event e{};
        const int x = static_cast<int>(screen.x), y = _app.pBackend().pScreen().height - static_cast<int>(screen.y);
        if (press) {
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = SDL_PRESSED;
            e.button.x = x;
            e.button.y = y;
        } else {
            e.type = SDL_MOUSEMOTION;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x;
            e.motion.y = y;
        }
        SDL_PushEvent(&e);
    }
    App& _app;
    bool _window;
};

TEST(AimingFrames, AWarmAimingFrameOfARealLevelAllocatesNothingHeadlessOrInAWindow) {
    ASSERT_TRUE(g_sdlCounted) << "SDL's allocations must be counted too";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    struct Case {
        int level;
        bool window;
    };
    for (const Case& c : {Case{1, false}, Case{3, false}, Case{1, true}}) {
        SCOPED_TRACE(std::string("level ") + std::to_string(c.level) + (c.window ? " in a window" : " headless"));
        TempFolder folder;
        AppSettings s;
        s.backend = c.window ? AppSettings::BackendChoice::Sdl : AppSettings::BackendChoice::Headless;
        s.dataDir = folder.pPath();
        s.assetRoot = GLIMMER_TEST_ASSET_ROOT;
        s.seed = 11;
        s.logLevel = "error";
        AppParts parts;
        if (c.window) {
            parts.backend = SdlBackend::TryCreate();
            ASSERT_NE(parts.backend, nullptr) << "SDL's dummy video driver opens a window anywhere";
            parts.frameClock = std::make_unique<VirtualClock>(1.0 / 60.0);  // frames stepped, never slept
        }
        App app(s, "", std::move(parts));
        app.pScenes().Register(SceneIndices::GAME, "game",
                               [&app](SceneContext& ctx) { InstallGameScene(ctx, app.pBackend()); });
        SelectLevelToTry(app.pProject().Resolve<IPreferences>(), c.level);
        app.pScenes().LoadSceneNow(SceneIndices::GAME);
        app.Start();
        Container& scope = *app.pScenes().pActiveContainer();
        auto state = [&] { return scope.Resolve<GameStateManager>().CurrentState(); };
        for (int i = 0; i < 60 * 60 && state() != GameStates::WaitingForInput; ++i) app.pLoop().RunFrames(1);
        ASSERT_EQ(state(), GameStates::WaitingForInput);

        const Vec3 cannon = scope.Resolve<CannonView>().pCannonPosition();
        const Camera& camera = scope.Resolve<BoardView>().pCamera();
        auto towards = [&](double degrees) {
            return camera.WorldToScreen(CannonAimHandler::PointTowards(cannon, degrees, 6), app.pBackend().pScreen());
        };
        const GameStateWaitingForInput& aiming = scope.Resolve<GameStateWaitingForInput>();
        Finger finger(app, c.window);
        double angle = 60, step = 0.9;
        finger.Press(towards(angle));
        auto sweep = [&](int frames, int& traces) {
            for (int i = 0; i < frames; ++i) {
                angle += step;
                if (angle > 120 || angle < 60) step = -step;
                finger.MoveTo(towards(angle));
                app.pLoop().RunFrames(1);
                traces += aiming.pTracesLastFrame();
            }
        };
        int warmTraces = 0, traces = 0;
        sweep(240, warmTraces);  // two sweeps: every cell aimed at has been seen once
        long allocations = 0;
        int64_t drawnBefore = 0, drawn = 0;
        auto* window = dynamic_cast<SdlBackend*>(&app.pBackend());
        if (window) drawnBefore = window->pPresentedFrames();
        {
            CountedSpan span;
            sweep(300, traces);
            allocations = span.pCount();
        }
        if (window) drawn = window->pPresentedFrames() - drawnBefore;
        EXPECT_EQ(state(), GameStates::WaitingForInput) << "the held finger never fired";
        EXPECT_EQ(traces, 300) << "every frame traced the aim";
        if (window) {
            EXPECT_EQ(drawn, 300) << "the window drew every frame (each aims elsewhere)";
        }
        EXPECT_EQ(allocations, 0) << "heap allocations in 300 warm aiming frames";
    }
}

// Dragging the stage map up and down across several sections (each crossing lays the trail out
// again) and letting it glide after a flick allocates nothing once the same stretch has been seen,
// headless and in a window.
TEST(MapFrames, AWarmDragOrGlideOverTheMapAllocatesNothingHeadlessOrInAWindow) {
    ASSERT_TRUE(g_sdlCounted);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (bool window : {false, true}) {
        SCOPED_TRACE(window ? "in a window" : "headless");
        TempFolder folder;
        AppSettings s;
        s.backend = window ? AppSettings::BackendChoice::Sdl : AppSettings::BackendChoice::Headless;
        s.dataDir = folder.pPath();
        s.assetRoot = GLIMMER_TEST_ASSET_ROOT;
        s.seed = 11;
        s.logLevel = "error";
        s.ads = "off";
        AppParts parts;
        if (window) {
            parts.backend = SdlBackend::TryCreate();
            ASSERT_NE(parts.backend, nullptr);
            parts.frameClock = std::make_unique<VirtualClock>(1.0 / 60.0);
        }
        App app(s, "", std::move(parts));
        auto ads = SimulatedAdNetworksSettings::Parse("off");
        ASSERT_TRUE(ads);
        InstallGameApp(app, SafeAreaInset{}, *ads, nullptr);
        app.pPreferences().SetInt(Constants::PREFS_LAST_LEVEL_ID, 400);
        app.pPreferences().SetInt(Constants::PREFS_CURRENT_LEVEL_ID, 420);
        GlobalData::OpenedMapCountCurrentSession = 1;  // not the run's first visit: no popup opens by itself
        app.Start();
        app.pScenes().LoadSceneNow(SceneIndices::MAP);
        // Past the map's first half second, and the project's start-up work (the configuration's
        // fetch is delivered, the ad networks start).
        app.pLoop().RunFrames(300);
        Container& scope = *app.pScenes().pActiveContainer();
        const StageGenerator& generator = scope.Resolve<StageGenerator>();
        Finger finger(app, window);
        // Down the map and back up, one and a half sections each way (three drags of 6.6 world
        // units), then a flick downwards and its glide.
        CameraMapMoving& camera = scope.Resolve<CameraMapMoving>();
        // High in the selected level's section: the drags go down into the section below and back,
        // a relayout each way, over ground of one landscape.
        const float startY = generator.GetPreloadPathBoundMaxY() +
                             (static_cast<float>(generator.pCurrentLoopStagePathIndex()) + 0.9f) *
                                 generator.pLoopPathBoundHeight();
        auto drag = [&] {
            // Each pass starts where the first did, so the second one goes over the same stretch.
            camera.Show(startY);
            app.pLoop().RunFrames(2);
            // One drag: pressed at `from`, moved `step` pixels a frame for 70 frames, lifted.
            auto stroke = [&](float from, float step) {
                float y = from;
                finger.Press({270, y});
                app.pLoop().RunFrames(1);
                for (int k = 0; k < 70; ++k) {
                    finger.MoveTo({270, y += step});
                    app.pLoop().RunFrames(1);
                }
                finger.Release({270, y});
                app.pLoop().RunFrames(1);
            };
            for (int i = 0; i < 3; ++i) stroke(200, 9);   // the finger goes up: the camera down
            for (int i = 0; i < 3; ++i) stroke(830, -9);
            const float y = 500;
            finger.Press({270, y});
            app.pLoop().RunFrames(1);
            finger.MoveTo({270, y + 30});
            app.pLoop().RunFrames(1);
            finger.Release({270, y + 60});
            app.pLoop().RunFrames(90);
        };
        drag();
        const int layoutsBefore = generator.pLayoutCount();
        long allocations = 0;
        {
            CountedSpan span;
            drag();
            allocations = span.pCount();
        }
        EXPECT_GE(generator.pLayoutCount() - layoutsBefore, 2) << "the drags crossed sections";
        EXPECT_EQ(allocations, 0) << "heap allocations in warm frames dragging and gliding over the map";
    }
}

// The software renderer resamples from the atlas on the CPU: those pixels are the atlas texture's
// own, not a second copy of them (the atlas is the largest block the window holds).
TEST(RendererMemory, TheSoftwareRendererHoldsTheAtlasPixelsOnce) {
    ASSERT_TRUE(g_sdlCounted);
    const SpriteRecipes& sprites = SpriteRecipes::Shared();  // painted before the count: not SDL's
    const long before = g_sdlBytes.load();
    OffscreenRenderer out(540, 960, sprites);
    ASSERT_TRUE(out.pIsReady());
    ASSERT_TRUE(out.pRenderer()->pHasAtlas());
    const long atlas = static_cast<long>(out.pRenderer()->pAtlasBytes());
    const long output = 540L * 960 * 4;
    const long held = g_sdlBytes.load() - before;
    EXPECT_GT(held, output + atlas);  // the count does see both
    EXPECT_LT(held, output + atlas + atlas / 2) << "atlas " << atlas << " bytes, output " << output;
}

}  // namespace
}  // namespace Tolva::Glimmer::Testing
