/*
 * Checks how canvas layout turns anchors, pivots and sizes into world positions, and how canvas
 * settings reach the draw list. The fixture sets up a main camera and a canvas that fills its
 * view, and Ui() hangs new rectangles under that canvas or a given parent. Tests state
 * expectations in canvas units from the canvas centre and convert them with World(). Later tests
 * cover reparenting, safe-area anchors, group alpha, native sprite size and sorting layers.
 */
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDrawer.h"
#include "platform/scene/UiElements.h"
#include "platform/scene/TestCatalog.h"

namespace Tolva::Platform {
namespace {

constexpr float EPS = 1e-3f;

// Camera at (3, -2), half-height 8, aspect 0.5: the canvas is 960 x 1920 canvas units,
// one canvas unit is 16 / 1920 world units.
class CanvasFixture : public ::testing::Test {
protected:
    Scene scene{"ui"};
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    // World units per canvas unit, 1 / 120. It depends on the half-height of 8 but not on the
    // aspect, so it still holds after a test widens the screen.
    static constexpr float K = 16.0f / 1920.0f;

    void SetUp() override {
        camera = &scene.CreateObject("camera").AddComponent<Camera>();
        camera->transform().SetPosition({3, -2, -10});
        camera->SetOrthographicSize(8);
        camera->SetAspect(0.5f);
        camera->SetMain(true);
        canvas = &scene.CreateObject("canvas").AddComponent<Canvas>();
    }
    RectTransform& Ui(const char* name, GameObject* parent = nullptr) {
        // Without a parent the object goes straight under the canvas, so its anchors refer to the
        // whole screen.
        GameObject& parentObject = parent ? *parent : canvas->gameObject();
        return scene.CreateObject(name, &parentObject.transform()).AddComponent<RectTransform>();
    }
    // The 3 and -2 repeat the camera position from SetUp(), so this is valid only until a test
    // moves the camera.
    static Vec2 World(Vec2 canvasUnits) { return {3 + canvasUnits.x * K, -2 + canvasUnits.y * K}; }
};

struct AnchorCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Vec2 expectedCenter;  // canvas units from the canvas centre
    float expectedWidth;
};

TEST_F(CanvasFixture, AnchorsPivotAndAnchoredPositionGiveWorldPositions) {
    // In "top stretch" the anchors span the full width, so the width is 960 - 100 = 860. The pivot
    // is on the top edge, 50 below the canvas top, and the height is 200, which puts the centre 50
    // + 100 = 150 below the top.
    const std::vector<AnchorCase> cases = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0, 0}, 100},
        {"top right, pivot top right", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {480 - 60, 960 - 45}, 100},
        {"bottom left, pivot centre", {0, 0}, {0, 0}, {0.5f, 0.5f}, {60, 70}, {120, 140}, {-480 + 60, -960 + 70}, 120},
        {"top stretch", {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {-100, 200}, {0, 960 - 150}, 860},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, 960},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& r = Ui(c.name);
        r.SetAnchors(c.anchorMin, c.anchorMax);
        r.SetPivot(c.pivot);
        r.SetSizeDelta(c.sizeDelta);
        r.SetAnchoredPosition(c.anchored);
        EXPECT_NEAR(r.pRectWidth(), c.expectedWidth, EPS);
        Vec2 center = r.pWorldCenter();
        Vec2 expected = World(c.expectedCenter);
        EXPECT_NEAR(center.x, expected.x, EPS);
        EXPECT_NEAR(center.y, expected.y, EPS);
        EXPECT_TRUE(r.ContainsWorldPoint(expected));
        // Reading the anchored position back checks the inverse conversion, from where the
        // transform stands to an offset from the anchors.
        EXPECT_NEAR(r.GetAnchoredPosition().x, c.anchored.x, EPS);
        EXPECT_NEAR(r.GetAnchoredPosition().y, c.anchored.y, EPS);
    }
}

TEST_F(CanvasFixture, ParentChangesKeepAnchoredPositionsAndMovesStayInSync) {
    RectTransform& corner = Ui("corner");
    corner.SetAnchors({1, 1}, {1, 1});
    corner.SetAnchoredPosition({-10, -20});
    RectTransform& panel = Ui("panel");
    panel.SetSizeDelta({400, 300});
    panel.SetPivot({0, 0});
    RectTransform& inPanel = Ui("inPanel", &panel.gameObject());
    inPanel.SetAnchors({1, 0}, {1, 0});

    // A wider screen: the canvas widens to 1440 units, the corner follows the right edge.
    camera->SetAspect(0.75f);
    // No sync call comes between the aspect change and these reads: the position must already be
    // up to date when asked for. Half of 1440 is 720.
    Vec2 expected = World({720 - 10, 960 - 20});
    EXPECT_NEAR(corner.transform().GetPosition().x, expected.x, EPS);
    EXPECT_NEAR(corner.transform().GetPosition().y, expected.y, EPS);
    EXPECT_NEAR(corner.GetAnchoredPosition().x, -10, EPS);

    // The panel's corner is at its pivot (0, 0): its bottom-right child sits 400 units right of it.
    panel.SetAnchoredPosition({100, 0});
    Vec2 inPanelWorld = inPanel.transform().GetPosition().XY();
    Vec2 panelWorld = panel.transform().GetPosition().XY();
    EXPECT_NEAR((inPanelWorld.x - panelWorld.x) / K, 400, 0.05f);
    // Resizing leaves the panel's own position alone because its pivot is the bottom-left corner,
    // so the panelWorld taken earlier is still good. The child hangs on the right edge and moves
    // from 400 to 200.
    panel.SetSizeDelta({200, 300});
    EXPECT_NEAR((inPanel.transform().GetPosition().x - panelWorld.x) / K, 200, 0.05f);

    // Moving the transform directly (a tween) is seen as a new anchored position.
    corner.transform().SetPosition(World({0, 0}));
    // The corner's anchor is the canvas's top right, (720, 960) from the centre, so standing at
    // the centre reads as minus that.
    EXPECT_NEAR(corner.GetAnchoredPosition().x, -720, 0.05f);
    EXPECT_NEAR(corner.GetAnchoredPosition().y, -960, 0.05f);

    // Moving the camera and syncing moves the whole canvas with it.
    camera->transform().SetPosition({3, 10, -10});
    scene.SyncCanvases();
    EXPECT_NEAR(corner.transform().GetPosition().y, 10, EPS);
}

TEST_F(CanvasFixture, ReparentingAUiObjectKeepsItsWorldPosition) {
    GameObject& outside = scene.CreateObject("outside");
    outside.transform().SetPosition({1, 1, 0});
    // The parent has no rectangle of its own, so the anchored position acts as a plain offset in
    // world units: (1, 1) + (0.5, 0.25) = (1.5, 1.25).
    RectTransform& star = Ui("star", &outside);
    star.SetAnchors({0, 0}, {0, 0});  // against the canvas: its bottom-left corner
    star.SetAnchoredPosition({0.5f, 0.25f});
    Vec3 before = star.transform().GetPosition();
    star.transform().SetParent(&canvas->transform(), true);
    Vec3 after = star.transform().GetPosition();
    EXPECT_NEAR(after.x, before.x, EPS);
    EXPECT_NEAR(after.y, before.y, EPS);
    // Its anchored position is now measured in canvas units from the canvas's bottom-left corner.
    Vec2 expected = (Vec2{1.5f, 1.25f} - Vec2{3, -2}) / K + Vec2{480, 960};
    // With 120 canvas units to a world unit, x is -1.5 * 120 + 480 = 300 and y is 3.25 * 120 + 960
    // = 1350.
    EXPECT_NEAR(star.GetAnchoredPosition().x, expected.x, 0.05f);
    EXPECT_NEAR(star.GetAnchoredPosition().y, expected.y, 0.05f);
}

struct SafeCase {
    PixelRect area;
    Vec2 pixels;
    Vec2 min, max;
};

TEST_F(CanvasFixture, SafeAreaSetsAnchorsFromTheDeviceRect) {
    // Anchors are fractions of the pixel size, with y counted from the bottom. The second case
    // expects a bottom inset of 50 to count as 75, with the full height of 1800 kept above it,
    // hence 1875; an inset of 0 stays 0.
    const std::vector<SafeCase> cases = {
        {{0, 0, 1080, 1920}, {1080, 1920}, {0, 0}, {1, 1}},
        {{0, 50, 1080, 1800}, {1080, 1920}, {0, 75.0f / 1920}, {1, 1875.0f / 1920}},
        {{40, 0, 1000, 1900}, {1080, 1920}, {40.0f / 1080, 0}, {1040.0f / 1080, 1900.0f / 1920}},
    };
    RectTransform& holder = Ui("SafeArea");
    SafeArea& safe = holder.gameObject().AddComponent<SafeArea>();
    for (const SafeCase& c : cases) {
        SCOPED_TRACE(c.area.y);
        safe.Apply(c.area, c.pixels);
        EXPECT_NEAR(holder.GetAnchorMin().x, c.min.x, 1e-6f);
        EXPECT_NEAR(holder.GetAnchorMin().y, c.min.y, 1e-6f);
        EXPECT_NEAR(holder.GetAnchorMax().x, c.max.x, 1e-6f);
        EXPECT_NEAR(holder.GetAnchorMax().y, c.max.y, 1e-6f);
        EXPECT_EQ(holder.GetSizeDelta(), Vec2{});
    }
    ScopedLogCapture log;
    safe.Apply(PixelRect{0, 0, 10, 10}, Vec2{0, 1920});
    EXPECT_TRUE(log->Contains("SafeArea 'canvas/SafeArea': canvas pixel size", LogLevel::Error));
    // A pixel width of 0 cannot be divided by, so the call is refused and the anchors of the last
    // good case remain.
    EXPECT_NEAR(holder.GetAnchorMin().x, 40.0f / 1080, 1e-6f);
}

TEST_F(CanvasFixture, CanvasGroupAlphaMultipliesDownTheHierarchy) {
    Testing::TestCatalog catalog;
    RectTransform& outer = Ui("outer");
    CanvasGroup& outerGroup = outer.gameObject().AddComponent<CanvasGroup>();
    outerGroup.SetAlpha(0.5f);
    Image& panel = outer.gameObject().AddComponent<Image>("bubble");
    panel.SetColor({1, 0, 0, 0.8f});
    RectTransform& inner = Ui("inner", &outer.gameObject());
    inner.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    Image& icon = inner.gameObject().AddComponent<Image>("banner");
    RectTransform& ignored = Ui("ignored", &inner.gameObject());
    CanvasGroup& off = ignored.gameObject().AddComponent<CanvasGroup>();
    // An alpha of 0 makes the disabled group easy to catch: if it counted, the text would come out
    // at 0 instead of 0.25.
    off.SetAlpha(0);
    off.SetEnabled(false);
    ignored.gameObject().AddComponent<Text>("Level 3");

    SceneDrawer drawer;
    DrawList list;
    drawer.Collect(scene, *camera, catalog, list);
    ASSERT_EQ(list.items.size(), 3u);
    // 0.5 from the outer group times the image's own 0.8. The next two items sit under both
    // groups: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(list.items[0].color.a, 0.4f, 1e-6f);
    EXPECT_NEAR(list.items[1].color.a, 0.25f, 1e-6f);
    EXPECT_NEAR(list.items[2].color.a, 0.25f, 1e-6f) << "a disabled group has no effect";
    EXPECT_EQ(list.items[2].kind, DrawItem::Kind::Text);
    EXPECT_NEAR(list.items[2].fontSize, 40 * K, 1e-6f);
    EXPECT_NEAR(list.items[0].size.x, 100 * K, 1e-6f);
    EXPECT_EQ(panel.GetAlpha(), 0.8f) << "the image's own colour is untouched";

    outerGroup.SetAlpha(0);
    drawer.Collect(scene, *camera, catalog, list);
    // A fully faded image stays in the draw list with alpha 0, so the item indices do not shift.
    EXPECT_EQ(list.items[1].color.a, 0.0f);

    // Native size: 400 x 120 px at 200 px per unit is 200 x 60 canvas units.
    icon.SetNativeSize(catalog);
    EXPECT_NEAR(inner.pRectWidth(), 200, EPS);
    EXPECT_NEAR(inner.pRectHeight(), 60, EPS);
    ScopedLogCapture log;
    icon.SetSprite("missing");
    icon.SetNativeSize(catalog);
    EXPECT_TRUE(log->Contains("no sprite named 'missing'", LogLevel::Error));
    EXPECT_NEAR(inner.pRectWidth(), 200, EPS);
}

TEST_F(CanvasFixture, UnknownSortingLayersAreRefused) {
    ScopedLogCapture log;
    canvas->SetSortingLayerName("Loading");
    canvas->SetSortingLayerName("Popups");
    // The refused name leaves the layer set before it in place.
    EXPECT_EQ(canvas->GetSortingLayerName(), "Loading");
    EXPECT_EQ(canvas->pSortingLayerIndex(), 1);
    EXPECT_TRUE(log->Contains("no sorting layer 'Popups'", LogLevel::Error));
}

}  // namespace
}  // namespace Tolva::Platform
