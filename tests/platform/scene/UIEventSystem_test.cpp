/*
 * Checks how the UI event system decides what lies under a pointer, which button a tap clicks, and
 * how much of a touch is passed on to the world pointer. A small world with one hud button and one
 * popup panel is built anew for a test or table case, changed, and then either asked about a point
 * or driven frame by frame. A driven frame advances a PointerState first and then hands it to
 * Process. Results are read from click counters, ButtonAt, IsPointerOverUI and the world pointer.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UIEventSystem.h"
#include "platform/scene/UiElements.h"

namespace Tolva::Platform {
namespace {

// Pixels, with y growing upwards. The button covers x 220 to 320 and y 455 to 505, the panel y 720
// to 960, so these points hit the one, the other and neither.
constexpr Vec2 ON_PLAY{270, 480};
constexpr Vec2 ON_PANEL{270, 900};
constexpr Vec2 NOWHERE{20, 100};

// A 540 x 960 screen over a 1080 x 1920 canvas: one pixel is two canvas units.
// "play" is a 200 x 100 button at the centre, pixel (270, 480); "panel" is an image on
// a Loading-layer popup covering the top quarter (pixel y above 720, centre y 840).
struct UiWorld {
    Scene scene{"map"};
    Screen screen;
    // Built from the scene's address, so it is declared after the scene: members are initialised
    // in order and destroyed in reverse, and the scene outlives it.
    UIEventSystem events{{&scene}};
    Canvas* hud = nullptr;
    Canvas* popup = nullptr;
    Button* play = nullptr;
    Image* panel = nullptr;
    int clicks = 0;

    UiWorld() {
        scene.CreateObject("camera").AddComponent<Camera>().SetMain(true);
        hud = &scene.CreateObject("hud").AddComponent<Canvas>();
        GameObject& playObject = scene.CreateObject("play", &hud->transform());
        playObject.AddComponent<Image>("button");
        play = &playObject.AddComponent<Button>();
        play->pRectTransform().SetSizeDelta({200, 100});
        // The listener keeps this world's address, so a UiWorld has to stay where it was built; a
        // copy would count into the original.
        play->AddListener([this] { ++clicks; });

        popup = &scene.CreateObject("popup").AddComponent<Canvas>();
        popup->SetSortingLayerName("Loading");
        panel = &scene.CreateObject("panel", &popup->transform()).AddComponent<Image>("panel");
        panel->pRectTransform().SetAnchors({0, 0.75f}, {1, 1});
        // With no size delta the rect is exactly what its anchors span: 0.75 x 960 = 720 up to
        // 960, over the full width.
        panel->pRectTransform().SetSizeDelta({});
        // Some tests ask about a point without running a frame first, so the screen has to be
        // known before any Process call.
        events.SetScreen(screen);
    }

    // Advance has to come before Process, which reads this frame's press, hold or release from the
    // pointer.
    void Frame(PointerState& pointer, bool down, Vec2 at, bool canceled = false) {
        pointer.Advance(PointerSample{down, at, canceled});
        events.Process(pointer, screen);
    }
    // A new PointerState for each tap, so nothing held or canceled earlier leaks in; press and
    // release take one frame each.
    void Tap(Vec2 down, Vec2 up) {
        PointerState pointer;
        Frame(pointer, true, down);
        Frame(pointer, false, up);
    }
};

struct OverCase {
    const char* name;
    std::function<void(UiWorld&)> change;
    Vec2 point;
    bool over;
};

// Two group settings are told apart here: one that does not block raycasts lets the pointer
// through, one that is merely not interactable still covers what lies below. The edge case is x
// 270 + 51 = 321, one pixel past the button's right edge at 320.
TEST(UIEventSystem, PointerOverUiFollowsTargetsGroupsBlockersAndCanvases) {
    const std::vector<OverCase> cases = {
        {"over the button", [](UiWorld&) {}, ON_PLAY, true},
        {"over the popup panel", [](UiWorld&) {}, ON_PANEL, true},
        {"outside everything", [](UiWorld&) {}, NOWHERE, false},
        {"panel not a raycast target", [](UiWorld& w) { w.panel->SetRaycastTarget(false); }, ON_PANEL, false},
        {"blocker on the popup takes its whole canvas",
         [](UiWorld& w) { w.popup->gameObject().AddComponent<UIBlocker>(); }, NOWHERE, true},
        {"disabled blocker",
         [](UiWorld& w) { w.popup->gameObject().AddComponent<UIBlocker>().SetEnabled(false); }, NOWHERE, false},
        {"blocker on a disabled canvas",
         [](UiWorld& w) {
             // The blocker itself stays enabled, so only the canvas being off can explain the
             // miss.
             w.popup->gameObject().AddComponent<UIBlocker>();
             w.popup->SetEnabled(false);
         },
         NOWHERE, false},
        {"group not blocking raycasts",
         [](UiWorld& w) { w.hud->gameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false); }, ON_PLAY,
         false},
        {"group not interactable still covers",
         [](UiWorld& w) { w.hud->gameObject().AddComponent<CanvasGroup>().SetInteractable(false); }, ON_PLAY, true},
        {"disabled canvas", [](UiWorld& w) { w.hud->SetEnabled(false); }, ON_PLAY, false},
        {"inactive button object", [](UiWorld& w) { w.play->gameObject().SetActive(false); }, ON_PLAY, false},
        {"just outside the button's edge", [](UiWorld&) {}, ON_PLAY + Vec2{51, 0}, false},
    };
    for (const OverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Changes are not undone, so each case needs its own world.
        UiWorld w;
        c.change(w);
        EXPECT_EQ(w.events.IsPointerOverUI(c.point), c.over);
    }
}

// The click count runs through the whole test, so a step that must not click is checked by the
// count standing still.
TEST(UIEventSystem, AButtonClicksOnlyWhenPressAndReleaseAreBothOverIt) {
    UiWorld w;
    // Released at (310, 490), still inside the button's 220 to 320 by 455 to 505.
    w.Tap(ON_PLAY, ON_PLAY + Vec2{40, 10});
    EXPECT_EQ(w.clicks, 1) << "moving inside the button still clicks";
    // The two halves of the rule: pressed on the button but released off it, then the reverse.
    w.Tap(ON_PLAY, NOWHERE);
    w.Tap(NOWHERE, ON_PLAY);
    EXPECT_EQ(w.clicks, 1);

    PointerState pointer;
    w.Frame(pointer, true, ON_PLAY);
    // Same place as the press, so the canceled flag alone keeps this release from clicking.
    w.Frame(pointer, false, ON_PLAY, true);
    EXPECT_EQ(w.clicks, 1) << "a canceled touch clicks nothing";

    w.play->SetInteractable(false);
    w.Tap(ON_PLAY, ON_PLAY);
    // Switched back on before the group is turned off, so the next tap tests the group alone.
    w.play->SetInteractable(true);
    CanvasGroup& group = w.hud->gameObject().AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    w.Tap(ON_PLAY, ON_PLAY);
    EXPECT_EQ(w.clicks, 1);
    group.SetInteractable(true);

    // The popup's blocker lies above the hud: the button below gets nothing.
    UIBlocker& blocker = w.popup->gameObject().AddComponent<UIBlocker>();
    w.Tap(ON_PLAY, ON_PLAY);
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(w.events.ButtonAt(ON_PLAY), nullptr);
    blocker.SetEnabled(false);
    // The same tap clicks once the blocker is off, which shows that the blocker, and not some
    // leftover state, held it back.
    w.Tap(ON_PLAY, ON_PLAY);
    EXPECT_EQ(w.clicks, 2);
}

TEST(UIEventSystem, APopupsOwnButtonsSitAboveItsBlocker) {
    UiWorld w;
    w.popup->gameObject().AddComponent<UIBlocker>();
    // A child without an offset sits at its parent's centre, so this button is around pixel (270,
    // 840).
    GameObject& closeObject = w.scene.CreateObject("close", &w.panel->transform());
    closeObject.AddComponent<Image>("x");  // the graphic is hit; the click goes to the button on it
    Button& close = closeObject.AddComponent<Button>();
    int closed = 0;
    // Clears the listener list while that list is being called. Both listeners still run for this
    // click, giving 2, and the list is empty afterwards.
    close.AddListener([&] {
        ++closed;
        close.RemoveAllListeners();
    });
    close.AddListener([&] { ++closed; });  // still called: the click works on a snapshot
    const Vec2 onClose{270, 840};
    EXPECT_EQ(w.events.ButtonAt(onClose), &close);
    w.Tap(onClose, onClose);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(close.pListenerCount(), 0);

    // Pressed, then destroyed before the release: nothing happens.
    GameObject& other = w.scene.CreateObject("other", &w.panel->transform());
    Button& otherButton = other.AddComponent<Button>();
    // 300 canvas units are 150 pixels, so the centre moves from x 270 to 420, clear of the close
    // button.
    otherButton.pRectTransform().SetAnchoredPosition({300, 0});
    otherButton.AddListener([&] { ++closed; });
    const Vec2 onOther{420, 840};
    ASSERT_EQ(w.events.ButtonAt(onOther), &otherButton);
    PointerState pointer;
    w.Frame(pointer, true, onOther);
    // Destroyed and flushed between press and release, so the release must not reach the button
    // remembered from the press. The references other and otherButton are dead from here on.
    w.scene.Destroy(other);
    w.scene.FlushDestroyed();
    w.Frame(pointer, false, onOther);
    EXPECT_EQ(closed, 2);
}

// What the world pointer showed over a scripted touch.
struct WorldSeen {
    int presses = 0, releases = 0, heldFrames = 0, cancels = 0;
    // Lets a whole record be compared in one expectation.
    bool operator==(const WorldSeen&) const = default;
};

struct ClaimCase {
    const char* name;
    std::vector<PointerSample> frames;
    std::function<void(UiWorld&, int frame)> during;  // after each frame
    WorldSeen seen;
};

// Whether a touch belongs to the UI is settled at its press and holds until it ends, even when the
// UI below it vanishes or the finger moves away. Testing the point anew each frame would hand the
// world the tail of a touch it never saw begin.
TEST(UIEventSystem, ATouchThatBeganOverTheUiNeverReachesTheWorldPointer) {
    const auto nothing = [](UiWorld&, int) {};
    // The play button's click hides the hud, as a close button hides its ad.
    const auto closesOnClick = [](UiWorld& w, int frame) {
        // Added after frame 0 has been processed. In the held case the click comes with the
        // release in frame 2, so by frame 3 nothing covers the point any more.
        if (frame == 0) w.play->AddListener([&w] { w.hud->SetEnabled(false); });
    };
    // Expected counts are presses, releases, held frames and cancels; {} means the world saw
    // nothing. Down, down, up in the open gives {1, 1, 2, 0}. A canceled touch counts as a release
    // too: down, then canceled, gives {1, 1, 1, 1}.
    const std::vector<ClaimCase> cases = {
        {"a press on a button whose click hides it",
         {{true, ON_PLAY}, {true, ON_PLAY}, {false, ON_PLAY}, {false, ON_PLAY}},
         closesOnClick,
         {}},
        {"a quick tap on a button whose click hides it",
         {{.position = ON_PLAY, .pressedAndReleased = true}, {false, ON_PLAY}, {false, ON_PLAY}},
         closesOnClick,
         {}},
        {"a press on a popup that closes before the release",
         {{true, ON_PANEL}, {true, ON_PANEL}, {true, ON_PANEL}, {false, ON_PANEL}},
         [](UiWorld& w, int frame) {
             // Frame 2 is still held over a point that no longer has any UI, and the release
             // follows in frame 3.
             if (frame == 1) w.popup->SetEnabled(false);
         },
         {}},
        {"a press on a popup dragged into the open", {{true, ON_PANEL}, {true, NOWHERE}, {false, NOWHERE}}, nothing, {}},
        {"a press on a popup, canceled", {{true, ON_PANEL}, {true, ON_PANEL}, {false, ON_PANEL, true}}, nothing, {}},
        {"a press in the open", {{true, NOWHERE}, {true, NOWHERE}, {false, NOWHERE}}, nothing, {1, 1, 2, 0}},
        {"a press in the open released over the button (the world decides)",
         {{true, NOWHERE}, {true, ON_PLAY}, {false, ON_PLAY}},
         nothing,
         {1, 1, 2, 0}},
        {"a press in the open, canceled", {{true, NOWHERE}, {false, NOWHERE, true}}, nothing, {1, 1, 1, 1}},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld w;
        PointerState pointer;
        WorldSeen seen;
        // Bound once and read after each Process, so it has to refer to the event system's own
        // pointer, not to a copy.
        const PointerState& world = w.events.pWorldPointer();
        for (size_t i = 0; i < c.frames.size(); ++i) {
            pointer.Advance(c.frames[i]);
            w.events.Process(pointer, w.screen);
            seen.presses += world.pPressedThisFrame();
            seen.releases += world.pReleasedThisFrame();
            seen.heldFrames += world.pHeld();
            // The count is tested first because touch 0 exists only while there is a touch.
            seen.cancels += world.pTouchCount() > 0 && world.GetTouch(0).phase == TouchPhase::Canceled;
            // Runs after the frame was counted, so a change shows from the next frame on.
            c.during(w, static_cast<int>(i));
        }
        EXPECT_EQ(seen, c.seen) << "presses " << seen.presses << ", releases " << seen.releases << ", held "
                                << seen.heldFrames << ", cancels " << seen.cancels;
        EXPECT_FALSE(w.events.pTouchClaimed()) << "the claim ends with its touch";

        // The next touch in the open reaches the world whole.
        WorldSeen next;
        // Goes on with the same pointer and event system, so a claim left over from the case would
        // swallow this press.
        for (bool down : {true, false}) {
            pointer.Advance({down, NOWHERE});
            w.events.Process(pointer, w.screen);
            next.presses += world.pPressedThisFrame();
            next.releases += world.pReleasedThisFrame();
        }
        EXPECT_EQ(next.presses, 1);
        EXPECT_EQ(next.releases, 1);
    }
}

// A popup's group scaled to nothing (hidden by its scale, or at the start of a scale-in) takes no
// touch: the button it holds covers no point of the screen, so what lies under it gets the tap.
TEST(UIEventSystem, AButtonScaledToNothingTakesNoTouch) {
    UiWorld w;
    GameObject& group = w.scene.CreateObject("group", &w.panel->transform());
    group.AddComponent<RectTransform>().SetSizeDelta({400, 200});
    GameObject& hiddenObject = w.scene.CreateObject("hidden", &group.transform());
    hiddenObject.AddComponent<Image>("x");
    Button& hidden = hiddenObject.AddComponent<Button>();
    hidden.pRectTransform().SetSizeDelta({200, 100});
    const Vec2 onHidden{270, 840};
    ASSERT_EQ(w.events.ButtonAt(onHidden), &hidden);
    // Both axes flat, then x alone, then y alone: one zero axis is enough to leave no area.
    for (Vec3 scale : {Vec3{0, 0, 1}, Vec3{0, 1, 1}, Vec3{1, 0, 1}}) {
        group.transform().SetLocalScale(scale);
        EXPECT_NE(w.events.ButtonAt(onHidden), &hidden) << scale.x << " x " << scale.y;
        // A flat transform has no inverse, so a hit test that maps points back through it could
        // find any point inside. This one is 360 pixels below the button.
        EXPECT_NE(w.events.ButtonAt(ON_PLAY), &hidden) << "far from where it stood";
        EXPECT_EQ(w.events.ButtonAt(ON_PLAY), w.play) << "the button under the collapsed group gets the tap";
    }
    // At half scale the button is 50 x 25 pixels around the same centre and is hit again, so
    // collapsing leaves nothing behind.
    group.transform().SetLocalScale(0.5f);
    EXPECT_EQ(w.events.ButtonAt(onHidden), &hidden);
}

}  // namespace
}  // namespace Tolva::Platform
