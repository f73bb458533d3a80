// glimmer: the game.
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "platform/signals/SignalBus.h"
#include "platform/tasks/Task.h"

using namespace Tolva::Platform;

namespace {

struct Heartbeat {
    int second;
};

Task<void> Beat(SignalBus& bus) {
    for (int second = 1;; ++second) {
        co_await Delay(1.0);
        bus.Fire(Heartbeat{second});
    }
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = ParseAppSettings(argc, argv);
    if (!parsed) {
        std::fprintf(stderr, "glimmer: %s\n\n%s", parsed.ErrorMessage().c_str(), AppSettings::Usage("glimmer").c_str());
        return 2;
    }
    const AppSettings& settings = *parsed;
    if (settings.showHelp) {
        std::fputs(AppSettings::Usage("glimmer").c_str(), stdout);
        return 0;
    }
    Log::AddSink(std::make_shared<StderrLogSink>());
    App app(settings, argc > 0 ? argv[0] : "");
    app.Start();
    FrameTime& time = app.pTime();
    FrameLoop& loop = app.pLoop();
    SignalBus& bus = app.pSignals();
    const double frameDelta = settings.frameDelta;

    int beats = 0;
    bus.Subscribe<Heartbeat>([&](const Heartbeat& h) {
        ++beats;
        Log::InfoF("heartbeat {0}: frame {1}, {2} s of game time", h.second, time.pFrameCount(), time.pTime());
    });
    Beat(bus).Forget();

    double seconds = settings.seconds > 0 ? settings.seconds : 3.0;
    int64_t frames = settings.frames > 0 ? settings.frames : static_cast<int64_t>(seconds / frameDelta + 0.5);
    auto start = std::chrono::steady_clock::now();
    loop.RunFrames(frames);
    double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("glimmer (headless): %lld frames, %.2f s of game time, %d heartbeats, %.2f ms of wall time\n",
                static_cast<long long>(time.pFrameCount()), time.pTime(), beats, wallMs);
    return 0;
}
