/*
 * Drives the debug display through a signal bus and compares the exact text it produces. One test
 * builds it without overlay lines and reads the message straight after each signal; the other
 * gives it lines on a canvas, ticks it after each signal and reads the whole overlay text. Both
 * dispose the display themselves before their scope ends.
 */
#include <gtest/gtest.h>

#include "cannon/GUIDebug.h"
#include "platform/scene/Canvas.h"
#include "platform/support/LoopFixture.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// The canvas is a reference to a component inside `scene`, so `scene` has to stay declared before
// it.
class DebugOverlay : public Tolva::Platform::Testing::LoopFixture {
protected:
    Scene scene{"game"};
    Canvas& canvas = scene.CreateObject("HUD").AddComponent<Canvas>();
    SignalBus signals;
    const GUIDebugSignal_SpawningBubbleFit fit{true, 2, 7, BubbleColor::Red, 9};
    const GUIDebugSignal_SpawningBubbleFit none{false, 0, 0, BubbleColor::Blue, 0};
};

TEST_F(DebugOverlay, AFitIsSpelledOutAndNoFitClearsTheMessage) {
    GUIDebug debug(signals, time);
    debug.Initialize();
    signals.Fire(fit);
    EXPECT_EQ(debug.pMessage(), "Spawn fit color Red\n at column 7 - row 2\n can match 9 bubbles");
    signals.Fire(none);
    EXPECT_EQ(debug.pMessage(), "");
    EXPECT_FALSE(debug.pShown()) << "without the overlay's lines nothing is shown";
    // The message must be filled again before Dispose: a display that still listened would clear
    // it on the next `none`, and the last check would see that.
    signals.Fire(fit);
    debug.Dispose();
    signals.Fire(none);
    EXPECT_FALSE(debug.pMessage().empty()) << "deaf after scene end";
}

TEST_F(DebugOverlay, TheOverlayShowsTheFrameTimeTheStateWhenThereIsOneAndTheFit) {
    struct Case {
        const char* what;
        GUIDebug::StateSource state;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a game state", [] { return std::string("WaitingForInput"); },
         "frame 16.7 ms\nstate WaitingForInput\nSpawn fit color Red\n at column 7 - row 2\n can match 9 bubbles"},
        {"no game state", {}, "frame 16.7 ms\nSpawn fit color Red\n at column 7 - row 2\n can match 9 bubbles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GUIDebug debug(signals, time, GUIDebug::CreateOverlayLines(scene, canvas), c.state);
        debug.Initialize();
        // 16.7 ms is one frame at 60 per second: 1000 / 60, rounded to one decimal.
        Frames(3);
        signals.Fire(fit);
        debug.Tick();
        EXPECT_TRUE(debug.pShown());
        EXPECT_EQ(debug.pOverlayText(), c.expected);
        signals.Fire(none);
        debug.Tick();
        // An empty state source tests false, and its line is then left out altogether rather than
        // shown blank.
        EXPECT_EQ(debug.pOverlayText(), c.state ? "frame 16.7 ms\nstate WaitingForInput" : "frame 16.7 ms");
        debug.Dispose();
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
