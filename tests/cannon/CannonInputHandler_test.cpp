/*
 * Drives a CannonInputHandler with scripted pointer samples, one per simulated frame, and checks
 * the touch phases, the UI flag and the tapped object's tag that it reports. World points become
 * screen points through the same camera the handler is given, so a test can press right on a world
 * object. The pointer advances first, then the handler ticks, and results are read before the next
 * frame replaces them. State carries over between gestures within a test, so looped cases finish
 * with an extra released frame.
 */
#include <gtest/gtest.h>

#include "cannon/CannonInputHandler.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/UiElements.h"

namespace Tolva::Glimmer {
namespace {

using namespace Tolva::Platform;

// A scene with the board camera, a swap button in the world and a header panel on a canvas.
class CannonInput : public ::testing::Test {
protected:
    // The members declared below already exist when this body runs, so it only configures them.
    // The handler is initialised last, when the camera fits the screen and both touch targets are
    // in place.
    CannonInput() {
        camera.SetOrthographicSize(10);
        camera.FitScreen(screen);
        GameObject& swap = scene.CreateObject("Swap");
        swap.SetTag("SwapButton");
        swap.transform().SetPosition({3, -8, 0});
        swap.AddComponent<BoxCollider2D>(Vec2{1, 1});
        Canvas& canvas = scene.CreateObject("HUD").AddComponent<Canvas>();
        canvas.SetWorldCamera(&camera);
        GameObject& header = scene.CreateObject("Header", &canvas.transform());
        RectTransform& rect = header.AddComponent<RectTransform>();
        // Both anchors lie at y = 1, so the size delta's y is the header's whole height, 200, and
        // its x of 0 keeps the full width of the canvas.
        rect.SetAnchors({0, 1}, {1, 1});
        rect.SetSizeDelta({0, 200});
        rect.SetAnchoredPosition({0, -100});
        header.AddComponent<Image>("panel");
        ui.SetScreen(screen);
        input.Initialize();
    }
    Vec2 At(Vec3 world) { return camera.WorldToScreen(world, screen); }
    // The order matters: Tick has to see this frame's sample, or each phase would show up one
    // frame late.
    void Frame(bool down, Vec2 position) {
        pointer.Advance(PointerSample{down, position, false, false});
        input.Tick();
    }

    Screen screen;
    Scene scene{"game"};
    Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    PointerState pointer;
    UIEventSystem ui{{&scene}};
    // Declared last because its initialiser uses the pointer, the UI system, the camera and the
    // scene, and members are constructed in declaration order.
    CannonInputHandler input{pointer, &ui, camera, [this] { return screen; }, PhysicsWorld::For(scene)};
};

TEST_F(CannonInput, PressMoveReleaseSetsEachPhaseForOneFrame) {
    Frame(true, At({0, 0, 0}));
    EXPECT_TRUE(input.pJustTouched());
    EXPECT_FALSE(input.pHolding());
    Frame(true, At({1, 2, 0}));
    EXPECT_FALSE(input.pJustTouched());
    EXPECT_TRUE(input.pHolding());
    EXPECT_NEAR(input.pTouchWorldPosition().x, 1, 1e-3f);
    EXPECT_NEAR(input.pTouchWorldPosition().y, 2, 1e-3f);
    Frame(false, At({1, 2, 0}));
    EXPECT_TRUE(input.pJustRelease());
    EXPECT_FALSE(input.pHolding());
    EXPECT_EQ(input.pTapObjectTag(), "");
    Frame(false, At({1, 2, 0}));
    EXPECT_FALSE(input.pJustRelease()) << "the release lasts one frame";
}

TEST_F(CannonInput, AButtonCountsOnlyWhenTheTouchBeganAndEndedOnIt) {
    struct Case {
        Vec3 press, release;
        const char* tap;
    };
    // The first case moves 0.2 and 0.1 units within the one-unit box, so it is still a tap. The
    // other two have only one end on the button and must give no tag.
    for (Case c : std::vector<Case>{{{3, -8, 0}, {3.2f, -8.1f, 0}, "SwapButton"},
                                    {{3, -8, 0}, {0, 2, 0}, ""},
                                    {{0, 2, 0}, {3, -8, 0}, ""}}) {
        Frame(true, At(c.press));
        Frame(true, At(c.release));
        Frame(false, At(c.release));
        EXPECT_TRUE(input.pJustRelease());
        EXPECT_EQ(input.pTapObjectTag(), c.tap) << c.press.x << " to " << c.release.x;
        Frame(false, At(c.release));
        EXPECT_EQ(input.pTapObjectTag(), "") << "the tap lasts one frame";
    }
}

TEST_F(CannonInput, ATapIsOneTouchPressedAndReleasedOnTheSameObject) {
    GameObject& other = scene.CreateObject("Second swap");
    // The same tag as the first button, so a handler comparing tags instead of objects would
    // wrongly report a tap between the two.
    other.SetTag("SwapButton");
    other.transform().SetPosition({-3, -8, 0});
    other.AddComponent<BoxCollider2D>(Vec2{1, 1});
    const Vec2 header{270, 950};
    ASSERT_TRUE(ui.IsPointerOverUI(header));
    struct Gesture {
        std::vector<Vec2> path;  // pressed at the first point, released at the last
        bool tap;
    };
    const Vec2 button = At({3, -8, 0}), otherButton = At({-3, -8, 0}), empty = At({0, 2, 0});
    // Each case follows a touch that was pressed on the button and released over the header.
    struct Case {
        const char* what;
        Gesture touch;
    };
    for (const Case& c : std::vector<Case>{
             {"from empty space onto the button", {{empty, button}, false}},
             {"from the header onto the button", {{header, button}, false}},
             {"from the button onto another with its tag", {{button, otherButton}, false}},
             {"on the button, by way of the header", {{button, header, button}, true}},
             {"on the button", {{button, button}, true}}}) {
        SCOPED_TRACE(c.what);
        // The press lands on the button but its release is over the header, so it never becomes a
        // tap. If the handler kept that pressed object, the next touch could end on the button and
        // count as a tap it did not begin.
        Frame(true, button);
        Frame(false, header);
        EXPECT_EQ(input.pTapObjectTag(), "") << "released over the UI";
        // The finger stays down along the path and lifts at its last point, so the header in the
        // middle of the fourth case is only passed over.
        for (Vec2 at : c.touch.path) Frame(true, at);
        Frame(false, c.touch.path.back());
        EXPECT_EQ(input.pTapObjectTag(), c.touch.tap ? "SwapButton" : "");
        Frame(false, c.touch.path.back());
    }
}

TEST_F(CannonInput, ATouchOverTheUiOrWhileDisabledSetsNoPhase) {
    Vec2 header{270, 950};
    ASSERT_TRUE(ui.IsPointerOverUI(header));
    Frame(true, header);
    EXPECT_TRUE(input.pTouchedOnUI());
    EXPECT_FALSE(input.pJustTouched());
    Frame(false, header);
    EXPECT_FALSE(input.pJustRelease());

    input.SetEnable(false);
    // A full press and release on the button, which would be a tap if the handler were enabled.
    Frame(true, At({3, -8, 0}));
    Frame(false, At({3, -8, 0}));
    EXPECT_FALSE(input.pJustTouched() || input.pJustRelease() || input.pHolding() || input.pTouchedOnUI());
    EXPECT_EQ(input.pTapObjectTag(), "");

    // A reset between press and release forgets the button pressed.
    input.SetEnable(true);
    Frame(true, At({3, -8, 0}));
    input.Reset();
    Frame(false, At({3, -8, 0}));
    EXPECT_EQ(input.pTapObjectTag(), "");
}

}  // namespace
}  // namespace Tolva::Glimmer
