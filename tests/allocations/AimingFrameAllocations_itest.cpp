// Once warm, a frame of a real level while the player aims allocates nothing: a few hundred frames
// of the game scene in the headless App, the finger held and sweeping so every frame traces, previews
// and highlights another cell. The global operator new of this program counts the allocations made
// on the thread that runs the frames (this test is a program of its own for that reason).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "board/BoardView.h"
#include "cannon/CannonAimHandler.h"
#include "cannon/CannonView.h"
#include "composition/GameSceneInstaller.h"
#include "platform/app/App.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "play/GameStateManager.h"
#include "play/LevelLoader.h"
#include "play/states/GameStateWaitingForInput.h"

namespace {
thread_local bool t_counting = false;
std::atomic<long> g_allocations{0};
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

TEST(AimingFrames, AWarmAimingFrameOfARealLevelAllocatesNothing) {
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        TempFolder folder;
        AppSettings s;
        s.backend = AppSettings::BackendChoice::Headless;
        s.dataDir = folder.pPath();
        s.assetRoot = GLIMMER_TEST_ASSET_ROOT;
        s.seed = 11;
        s.logLevel = "error";
        App app(s, "");
        app.pScenes().Register(SceneIndices::GAME, "game",
                               [&app](SceneContext& ctx) { InstallGameScene(ctx, app.pBackend()); });
        SelectLevelToTry(app.pProject().Resolve<IPreferences>(), level);
        app.pScenes().LoadSceneNow(SceneIndices::GAME);
        app.Start();
        Container& scope = *app.pScenes().pActiveContainer();
        auto state = [&] { return scope.Resolve<GameStateManager>().CurrentState(); };
        for (int i = 0; i < 60 * 60 && state() != GameStates::WaitingForInput; ++i) app.pLoop().RunFrames(1);
        ASSERT_EQ(state(), GameStates::WaitingForInput);

        HeadlessBackend& backend = *app.pHeadless();
        const Vec3 cannon = scope.Resolve<CannonView>().pCannonPosition();
        const Camera& camera = scope.Resolve<BoardView>().pCamera();
        auto towards = [&](double degrees) {
            return camera.WorldToScreen(CannonAimHandler::PointTowards(cannon, degrees, 6), backend.pScreen());
        };
        const GameStateWaitingForInput& aiming = scope.Resolve<GameStateWaitingForInput>();
        double angle = 60, step = 0.9;
        backend.pPointer().PressAt(backend.pFrame() + 1, towards(angle));
        auto sweep = [&](int frames, int& traces) {
            for (int i = 0; i < frames; ++i) {
                angle += step;
                if (angle > 120 || angle < 60) step = -step;
                backend.pPointer().MoveTo(backend.pFrame() + 1, towards(angle));
                app.pLoop().RunFrames(1);
                traces += aiming.pTracesLastFrame();
            }
        };
        int warmTraces = 0, traces = 0;
        sweep(240, warmTraces);  // two sweeps: every cell aimed at has been seen once
        long allocations = 0;
        {
            CountedSpan span;
            sweep(300, traces);
            allocations = span.pCount();
        }
        EXPECT_EQ(state(), GameStates::WaitingForInput) << "the held finger never fired";
        EXPECT_EQ(traces, 300) << "every frame traced the aim";
        EXPECT_EQ(allocations, 0) << "heap allocations in 300 warm aiming frames";
    }
}

}  // namespace
}  // namespace Tolva::Glimmer::Testing
