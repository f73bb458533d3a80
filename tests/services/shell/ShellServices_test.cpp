// The frame-rate policy's rates and ramps and the popups that switch it, the transition screen,
// and the safe-area fitting with its simulated inset.
#include <gtest/gtest.h>

#include "contracts/AdSignals.h"
#include "contracts/GlobalData.h"
#include "contracts/PopupSignals.h"
#include "contracts/TransitionSignals.h"
#include "contracts/WatchedPopupSignals.h"
#include "platform/app/FrameLoop.h"
#include "platform/log/Log.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/signals/SignalBus.h"
#include "platform/time/FrameTime.h"
#include "platform/tweens/TweenManager.h"
#include "services/shell/CanvasSafeArea.h"
#include "services/shell/FrameRateController.h"
#include "services/shell/GUITransition.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// The controller over a virtual clock whose target rate it moves, frames of 1/60 s.
struct RateFixture {
    // The controller is built from the clock, the time, the signals and a callback that reads
    // refresh, so all of these must be declared before it. The start rate is set once the
    // controller exists.
    explicit RateFixture(int refreshRate, int startRate)
        : refresh(refreshRate), controller(clock, time, signals, [this] { return refresh; }) {
        clock.SetTargetFrameRate(startRate);
    }
    // Runs frames for `seconds`; the target rate after each.
    std::vector<int> Run(double seconds) {
        std::vector<int> rates;
        // The small margin absorbs rounding: repeated additions of 1/60 can end just below the
        // target and would otherwise add a frame. Run(1.1) gives 66 rates, and rates[i] is the
        // rate after (i + 1) / 60 seconds.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) {
            elapsed += 1.0 / 60;
            // The frame's time must be set before Tick, or the controller would work with the
            // frame before.
            time.BeginFrame(1.0 / 60, elapsed);
            controller.Tick();
            rates.push_back(clock.pTargetFrameRate());
        }
        return rates;
    }
    int refresh;
    VirtualClock clock;
    FrameTime time;
    SignalBus signals;
    double elapsed = 0;
    FrameRateController controller;
};

TEST(FrameRateController, BatterySavingAndNormalRatesFollowTheScreen) {
    struct Case {
        int refresh, saving, normal;
    };
    // Saving is not simply half the refresh rate: a 90 Hz screen saves at 60, and a 30 Hz screen
    // stays at 30 in both modes.
    for (Case c : {Case{60, 30, 60}, Case{120, 60, 120}, Case{90, 60, 90}, Case{30, 30, 30}}) {
        SCOPED_TRACE(c.refresh);
        RateFixture f(c.refresh, c.refresh);
        f.controller.SetBatterySavingFPS();
        // Both runs outlast their ramps, 1 s down and 0.2 s up, so the settled rate is what gets
        // compared.
        f.Run(1.2);
        EXPECT_EQ(f.clock.pTargetFrameRate(), c.saving);
        f.controller.SetNormalFPS();
        f.Run(0.3);
        EXPECT_EQ(f.clock.pTargetFrameRate(), c.normal);
        EXPECT_FALSE(f.controller.pIsChanging());
    }
}

TEST(FrameRateController, TheRampStepsFromTheOldRateWithTheElapsedSecondsAsTheFraction) {
    RateFixture f(120, 120);
    f.controller.SetBatterySavingFPS();  // 120 -> 60 over 1 s: a straight line
    std::vector<int> rates = f.Run(1.1);
    // Index 29 is the 30th frame, at 0.5 s: 120 - 60 * 0.5 = 90. Index 5 is at 0.1 s, where the
    // line is at 114.
    EXPECT_NEAR(rates[29], 90, 1) << "half way after 0.5 s";
    EXPECT_GT(rates[5], 110);
    EXPECT_EQ(rates.back(), 60);
    for (size_t i = 1; i < rates.size(); ++i) EXPECT_LE(rates[i], rates[i - 1]) << "never back up, frame " << i;

    // 60 -> 120 over 0.2 s: the fraction is still the elapsed seconds, so the ramp reaches only a
    // fifth of the way (72) before it jumps to the target.
    f.controller.SetNormalFPS();
    rates = f.Run(0.3);
    // Index 10 is at 11/60 s, about 0.183, so the rate is near 60 + 60 * 0.183 = 71. Index 11
    // falls on the 0.2 s boundary, where rounding decides whether the ramp has ended, so it is
    // left out and index 12 is checked for the jump.
    EXPECT_LE(rates[10], 72);
    EXPECT_GE(rates[10], 70);
    EXPECT_EQ(rates[12], 120);
}

TEST(FrameRateController, PopupsThatCoverTheBoardLowerTheRateUntilTheyHide) {
    // Each signal is its own type and the bus delivers by type, so the lambda is generic, and
    // every pair gets a fresh fixture that starts at 60.
    auto check = [](auto showing, auto hiding, const char* name) {
        SCOPED_TRACE(name);
        RateFixture f(60, 60);
        f.signals.Fire(showing);
        f.Run(1.1);
        EXPECT_EQ(f.clock.pTargetFrameRate(), 30);
        f.signals.Fire(hiding);
        f.Run(0.3);
        EXPECT_EQ(f.clock.pTargetFrameRate(), 60);
    };
    check(GUIPopupOutOfMoves_Show{}, GUIPopupOutOfMoves_Hide{}, "out of moves");
    check(GUIBuyBoosterPopup_Showing{}, GUIBuyBoosterPopup_Hiding{}, "buy booster");
    check(GUIWelcomeBack_Showing{}, GUIWelcomeBack_Hiding{}, "welcome back");
    check(GUINewObstaclePopup_Showing{}, GUINewObstaclePopup_Hiding{}, "new obstacle");
    check(GUIFreeRandomBoosterPopup_Showing{}, GUIFreeRandomBoosterPopup_Hiding{}, "free random booster");

    RateFixture f(60, 60);
    f.controller.Dispose();
    f.signals.Fire(GUIPopupOutOfMoves_Show{});
    EXPECT_FALSE(f.controller.pIsChanging()) << "no longer listening once disposed";
}

TEST(GUITransition, ShowingCoversAtOnceAndHidingFadesOutThenLetsTouchesThrough) {
    // The overlay writes the current screen into global state, so that state is reset here and
    // again at the end to keep it from reaching other tests.
    GlobalData::ResetForTests();
    Scene scene("test");
    SignalBus signals;
    FrameTime time;
    TweenManager tweens;
    GUITransition overlay(scene, signals, tweens, nullptr);
    EXPECT_FALSE(overlay.pIsShown());
    EXPECT_FALSE(overlay.pIsBlocking());

    signals.Fire(GUITransition_Showing{"entering game", 0});
    // No tween update has run since the signal was fired, so the cover is complete within the Fire
    // call itself.
    EXPECT_TRUE(overlay.pIsShown());
    EXPECT_TRUE(overlay.pIsBlocking());
    EXPECT_FLOAT_EQ(overlay.pAlpha(), 1);
    EXPECT_EQ(GlobalData::CurrentGameScreen, GameScreens::Transition);

    signals.Fire(GUITransition_Hiding{});
    double now = 0;
    // Advances the tweens in frames of 1/60 s; the fade moves only when this runs.
    auto step = [&](double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) {
            now += 1.0 / 60;
            time.BeginFrame(1.0 / 60, now);
            tweens.Update(1.0 / 60, 1.0 / 60);
        }
    };
    step(0.1);
    EXPECT_TRUE(overlay.pIsBlocking()) << "still covering while it fades";
    EXPECT_GT(overlay.pAlpha(), 0);
    EXPECT_LT(overlay.pAlpha(), 1);
    // The fade is still under way after 0.1 s and over after 0.2 s in total. Touches are let
    // through only at its end.
    step(0.1);
    EXPECT_FALSE(overlay.pIsShown());
    EXPECT_FALSE(overlay.pIsBlocking());

    // Covered again in the middle of a fade: the fade is dropped.
    signals.Fire(GUITransition_Showing{"going back home", 0});
    signals.Fire(GUITransition_Hiding{});
    step(0.05);
    signals.Fire(GUITransition_Showing{"entering game", 0});
    // Longer than a whole fade, so a fade that had survived the second showing would have finished
    // by now and hidden the overlay.
    step(0.3);
    EXPECT_TRUE(overlay.pIsShown());
    EXPECT_FLOAT_EQ(overlay.pAlpha(), 1);
    GlobalData::ResetForTests();
}

TEST(CanvasSafeArea, ABottomInsetOf30PixelsMovesTheSafeAreaUp25PixelsMoreKeepingItsHeight) {
    Scene scene("test");
    Canvas& canvas = scene.CreateObject("Canvas").AddComponent<Canvas>();
    CanvasSafeArea& fit = canvas.gameObject().AddComponent<CanvasSafeArea>();

    // The order is left, top, right, bottom, so the 30 is the bottom inset.
    auto inset = SafeAreaInset::Parse("0,0,0,30");
    ASSERT_TRUE(inset) << inset.ErrorMessage();
    Screen screen;  // 540 x 960
    RectTransform& area = fit.Apply(inset->ApplyTo(screen));
    EXPECT_EQ(area.gameObject().pName(), "SafeArea");
    // The device's area starts 30 px up and is 930 px tall; it is placed at 55 px, 930 px tall.
    EXPECT_FLOAT_EQ(area.GetAnchorMin().y, 55.0f / 960);
    // This is 985 / 960, a little above 1: the area keeps its height of 930 when it moves up, so
    // its top passes the canvas edge instead of being clamped to it.
    EXPECT_FLOAT_EQ(area.GetAnchorMax().y, (55.0f + 930) / 960);
    EXPECT_FLOAT_EQ(area.GetAnchorMin().x, 0);
    EXPECT_FLOAT_EQ(area.GetAnchorMax().x, 1);

    // No inset: the whole canvas; a top notch alone keeps the bottom where it is.
    fit.Apply(screen);
    EXPECT_FLOAT_EQ(area.GetAnchorMin().y, 0);
    EXPECT_FLOAT_EQ(area.GetAnchorMax().y, 1);
    // Heights count from the bottom, so a top inset of 60 leaves the lower anchor at 0 and puts
    // the upper one at (960 - 60) / 960.
    fit.Apply(SafeAreaInset{0, 60, 0, 0}.ApplyTo(screen));
    EXPECT_FLOAT_EQ(area.GetAnchorMin().y, 0);
    EXPECT_FLOAT_EQ(area.GetAnchorMax().y, 900.0f / 960);
    EXPECT_EQ(&fit.Apply(screen), &area) << "the one child is reused";
}

TEST(CanvasSafeArea, TheSimulatedInsetIsFourPixelCountsOrARefusalThatSaysSo) {
    auto none = SafeAreaInset::Parse("");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->pIsNone());
    auto sides = SafeAreaInset::Parse("10,40,20,30");
    ASSERT_TRUE(sides);
    Screen s = sides->ApplyTo(Screen{});
    // On the default 540 x 960 screen the left and bottom insets give the origin (10, 30). The
    // width is 540 - 10 - 20 = 510 and the height is 960 - 40 - 30 = 890.
    EXPECT_EQ(s.safeArea, (PixelRect{10, 30, 510, 890})) << "inset from every edge";
    // 960 - 2000 would be -1040; the height stops at 0.
    EXPECT_EQ((SafeAreaInset{0, 2000, 0, 0}.ApplyTo(Screen{}).safeArea.height), 0) << "never a negative size";
    // Wrong counts, letters, a negative number, an empty field and a fraction are all refused. The
    // trailing comma in the last one also counts as a mistake, although four valid numbers stand
    // before it.
    for (const char* bad : {"30", "0,0,0", "0,0,0,0,0", "a,b,c,d", "0,-1,0,0", "0,,0,0", "1.5,0,0,0", "0,0,0,30,"}) {
        auto parsed = SafeAreaInset::Parse(bad);
        ASSERT_FALSE(parsed) << bad;
        EXPECT_NE(parsed.ErrorMessage().find("--safe-area: expected four pixel insets L,T,R,B"), std::string::npos);
        // The message also repeats the refused text, so the reader sees which value was meant.
        EXPECT_NE(parsed.ErrorMessage().find(bad), std::string::npos);
    }
}

}  // namespace
}  // namespace Tolva::Glimmer
