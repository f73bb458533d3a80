// The ads-loading overlay: shown and hidden by its records, its message counting on once a second
// and every touch kept from the game while it is up.
#include <gtest/gtest.h>

#include "contracts/AdSignals.h"
#include "platform/render/Screen.h"
#include "platform/scene/Camera.h"
#include "platform/scene/UIEventSystem.h"
#include "services/ads/GUIAdsLoading.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// The overlay is reached the way the game reaches it: records fired on the bus show and hide it,
// and the tests read its state back through its getters and through pointer queries at the UI
// system.
class GUIAdsLoadingTest : public ::testing::Test {
protected:
    GUIAdsLoadingTest() {
        Camera& camera = scene.CreateObject("Main Camera").AddComponent<Camera>();
        camera.SetOrthographicSize(8);
        camera.SetMain(true);
        camera.FitScreen(screen);
        ui.SetScreen(screen);
    }
    // Real time passes for the tweens; the scene lays its canvases out again.
    void Seconds(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame, so a product that lands just
        // under a whole number loses no frame: 0.7 s is 42 frames.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            tweens.Update(1.0f / 60, 1.0f / 60);
            scene.Update(1.0f / 60);
        }
    }
    bool TouchesBlocked() {
        // A zero-length update brings the scene up to date without moving time on. Both points
        // must be covered for a true result, so false shows only that at least one of them is
        // free.
        scene.Update(0);
        return ui.IsPointerOverUI({100, 700}) && ui.IsPointerOverUI({500, 50});
    }

    Screen screen;
    Scene scene{"game"};
    SignalBus signals;
    TweenManager tweens;
    UIEventSystem ui{{&scene}};
    // Declared last and so destroyed first, while the scene, the bus and the tweens it was built
    // on still exist.
    std::unique_ptr<GUIAdsLoading> overlay = std::make_unique<GUIAdsLoading>(scene, signals, tweens);
};

TEST_F(GUIAdsLoadingTest, ItStartsHiddenAndLetsTouchesThrough) {
    EXPECT_FALSE(overlay->pIsShown());
    EXPECT_FALSE(TouchesBlocked());
}

TEST_F(GUIAdsLoadingTest, WhileShownTheMessageCountsOnOnceASecondAndTouchesAreBlocked) {
    signals.Fire(GUIAdsLoading_Showing{});
    EXPECT_TRUE(overlay->pIsShown());
    EXPECT_EQ(overlay->pMessage(), "ADS Time.");
    EXPECT_FLOAT_EQ(overlay->pShadowAlpha(), 0.0f) << "the shadow starts clear";
    EXPECT_TRUE(TouchesBlocked());
    Seconds(0.2);
    EXPECT_NEAR(overlay->pShadowAlpha(), GUIAdsLoading::SHADOW_ALPHA, 1e-4) << "and darkens in 0.1 s";
    const std::vector<std::string> expected = {"ADS Time.", "ADS Time..", "ADS Time...", "ADS Time.", "ADS Time.."};
    std::vector<std::string> seen = {overlay->pMessage()};
    Seconds(0.7);  // 0.9 s in
    EXPECT_EQ(overlay->pMessage(), "ADS Time.") << "not before a whole second";
    for (int second = 1; second < 5; ++second) {
        // The first step goes from 0.9 s to 1.1 s and the next ones read at 2.1, 3.1 and 4.1 s, so
        // each reading lies 0.1 s past a change and never on one. After three dots the message
        // goes back to one.
        Seconds(second == 1 ? 0.2 : 1.0);
        seen.push_back(overlay->pMessage());
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(GUIAdsLoadingTest, HidingStopsTheMessageFadesOutAndThenLetsTouchesThrough) {
    signals.Fire(GUIAdsLoading_Showing{});
    Seconds(1.5);
    ASSERT_EQ(overlay->pMessage(), "ADS Time..");
    signals.Fire(GUIAdsLoading_Hiding{});
    EXPECT_TRUE(overlay->pIsShown()) << "it fades out first";
    Seconds(0.2);
    EXPECT_FALSE(overlay->pIsShown());
    EXPECT_FALSE(TouchesBlocked());
    EXPECT_FLOAT_EQ(overlay->pShadowAlpha(), 0.0f);
    Seconds(2);
    EXPECT_EQ(overlay->pMessage(), "ADS Time..") << "the animation stopped";

    // Shown again, it starts from the beginning; a hide that was never asked for is harmless.
    signals.Fire(GUIAdsLoading_Showing{});
    EXPECT_EQ(overlay->pMessage(), "ADS Time.");
    signals.Fire(GUIAdsLoading_Hiding{});
    signals.Fire(GUIAdsLoading_Hiding{});
    Seconds(0.2);
    EXPECT_FALSE(overlay->pIsShown());
}

TEST_F(GUIAdsLoadingTest, AShowDuringTheFadeOutKeepsItUp) {
    signals.Fire(GUIAdsLoading_Showing{});
    Seconds(0.5);
    signals.Fire(GUIAdsLoading_Hiding{});
    // Two frames, so the second show arrives while the fade-out is still under way. The half
    // second after it is long enough for a leftover end of that fade to have hidden the overlay.
    Seconds(1.0 / 30);
    signals.Fire(GUIAdsLoading_Showing{});
    Seconds(0.5);
    EXPECT_TRUE(overlay->pIsShown());
    EXPECT_TRUE(TouchesBlocked());
}

TEST_F(GUIAdsLoadingTest, ItLeavesTheSignalsWhenItGoesAndSurvivesItsObjectsGoingFirst) {
    EXPECT_EQ(signals.SubscriberCount<GUIAdsLoading_Showing>(), 1u);
    overlay.reset();
    EXPECT_EQ(signals.SubscriberCount<GUIAdsLoading_Showing>(), 0u);
    EXPECT_EQ(signals.SubscriberCount<GUIAdsLoading_Hiding>(), 0u);

    // The project scene is torn down before the services: the overlay's objects go first.
    auto scene2 = std::make_unique<Scene>("project");
    auto second = std::make_unique<GUIAdsLoading>(*scene2, signals, tweens);
    signals.Fire(GUIAdsLoading_Showing{});
    scene2.reset();
    // The bus still delivers this to the second overlay, whose scene objects are already gone. The
    // second that follows runs the tweens the show may have started, and the reset then runs its
    // destructor in the same state.
    signals.Fire(GUIAdsLoading_Hiding{});
    Seconds(1);
    second.reset();
}

}  // namespace
}  // namespace Tolva::Glimmer
