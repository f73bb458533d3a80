/*
 * Collects draw lists from small hand-built scenes and checks their order, the values in their
 * items and what the view leaves out. The fixture's helpers give an object and its sprite the same
 * name, and Order turns a collected list into a string of names, so one comparison covers both
 * which items are drawn and in what order. The culling test builds its own scenes and cameras and
 * takes just the catalog, drawer and list from the fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDrawer.h"
#include "platform/scene/UiElements.h"
#include "platform/scene/TestCatalog.h"

namespace Tolva::Platform {
namespace {

class DrawFixture : public ::testing::Test {
protected:
    Testing::TestCatalog catalog;
    Scene project{"project"};
    Scene scene{"game"};
    Camera* camera = nullptr;
    SceneDrawer drawer;
    DrawList list;

    void SetUp() override {
        camera = &scene.CreateObject("camera").AddComponent<Camera>();
        camera->SetMain(true);
    }
    SpriteRenderer& Sprite(Scene& s, const char* name, int order, Transform* parent = nullptr) {
        SpriteRenderer& r = s.CreateObject(name, parent).AddComponent<SpriteRenderer>(name);
        r.SetSortingOrder(order);
        return r;
    }
    Canvas& MakeCanvas(Scene& s, const char* name, const char* layer, int order, Transform* parent = nullptr) {
        Canvas& c = s.CreateObject(name, parent).AddComponent<Canvas>();
        c.SetSortingLayerName(layer);
        c.SetSortingOrder(order);
        return c;
    }
    Image& Img(Scene& s, const char* sprite, GameObject& parent) {
        return s.CreateObject(sprite, &parent.transform()).AddComponent<Image>(sprite);
    }
    std::string Order(const std::vector<const Scene*>& scenes) {
        drawer.Collect(scenes, *camera, catalog, list);
        std::string names;
        for (const DrawItem& item : list.items) names += (item.kind == DrawItem::Kind::Text ? item.text : item.sprite) + " ";
        return names;
    }
};

TEST_F(DrawFixture, WorldBySortingOrderThenCanvasesByLayerAndOrder) {
    Canvas& loading = MakeCanvas(scene, "loading", "Loading", 0);
    Canvas& high = MakeCanvas(scene, "high", "Default", 5);
    Canvas& low = MakeCanvas(scene, "low", "Default", -1);
    Img(scene, "L1", loading.gameObject());
    GameObject& panel = Img(scene, "H1", high.gameObject()).gameObject();
    Img(scene, "H2", panel);  // child after its parent
    Img(scene, "H3", high.gameObject());
    Img(scene, "D1", low.gameObject());
    // Nested canvases: inline unless overriding, then placed by their own layer and order.
    Canvas& inlineNested = MakeCanvas(scene, "inline", "Default", 100, &panel.transform());
    Img(scene, "H2a", inlineNested.gameObject());
    Canvas& above = MakeCanvas(scene, "above", "Default", 6, &high.transform());
    above.SetOverrideSorting(true);
    Img(scene, "A1", above.gameObject());

    Sprite(scene, "w50a", 50);
    GameObject& parent = Sprite(scene, "w40", 40).gameObject();
    Sprite(scene, "w50b", 50, &parent.transform());
    Sprite(project, "p50", 50);
    scene.CreateObject("label").AddComponent<TextRenderer>("world text").SetSortingOrder(45);

    // World items go by order 40, 45, 50. At 50 the item of project leads because project is first
    // in the argument, then w50a precedes w50b by creation. Among canvases, Default at -1, 5 and 6
    // precedes Loading at 0, since the layer counts before the order.
    EXPECT_EQ(Order({&project, &scene}), "w40 world text p50 w50a w50b D1 H1 H2 H2a H3 A1 L1 ");

    // Hidden things: inactive objects, disabled renderers and canvases, a disabled parent canvas.
    parent.SetActive(false);
    scene.FindObject("w50a")->GetComponent<SpriteRenderer>()->SetEnabled(false);
    low.SetEnabled(false);
    inlineNested.SetEnabled(false);
    // This also hides A1: the canvas above sorts by itself but is still a child of high.
    high.SetEnabled(false);
    EXPECT_EQ(Order({&project, &scene}), "world text p50 L1 ");
    high.SetEnabled(true);
    // H1 goes together with its child H2, before any flush. p50 is missing from the next result
    // because only scene is passed.
    scene.Destroy(panel);
    EXPECT_EQ(Order({&scene}), "world text H3 A1 L1 ");
}

TEST_F(DrawFixture, SpriteItemsCarrySizeColourFillAndPlaceholders) {
    GameObject& board = scene.CreateObject("board");
    board.transform().SetLocalScale(2.0f);
    board.transform().SetPosition({1, 2, 0});
    SpriteRenderer& known = Sprite(scene, "banner", 0, &board.transform());
    // The parent's scale stretches the offset, so the centre is at x = 1 + 2 * 1 = 3. That is past
    // the view's right edge at 2.8125, but the banner is 4 units long and reaches back in, so it
    // is collected.
    known.transform().SetLocalPosition({1, 0, 0});
    known.transform().SetLocalRotationZ(30);
    known.SetColor({1, 1, 1, 0.5f});
    SpriteRenderer& unknown = Sprite(scene, "no such sprite", 1, &board.transform());
    SpriteRenderer& mask = Sprite(scene, "bubble", 2);
    // An arc of 90 degrees out of 360 becomes a radial fill of 0.25.
    mask.SetFloat(SpriteRenderer::ARC_PROPERTY, 90);
    Sprite(scene, "", 3);  // no sprite: nothing drawn

    drawer.Collect(scene, *camera, catalog, list);
    ASSERT_EQ(list.items.size(), 3u);
    const DrawItem& a = list.items[0];
    EXPECT_EQ(a.center, (Vec2{3, 2}));
    EXPECT_EQ(a.size, (Vec2{4, 1.2f}));  // 400 x 120 px at 200 px/unit, scale 2
    EXPECT_FLOAT_EQ(a.rotation, 30);
    EXPECT_EQ(a.color.a, 0.5f);
    EXPECT_EQ(list.items[1].sprite, "no such sprite");
    // A sprite the catalog does not know is drawn one unit square, here doubled by the parent's
    // scale.
    EXPECT_EQ(list.items[1].size, (Vec2{2, 2}));
    EXPECT_EQ(list.items[2].fill, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(list.items[2].fillAmount, 0.25f);
    EXPECT_EQ(list.items[0].fill, FillMethod::None);
    EXPECT_EQ(list.camera.orthographicSize, camera->GetOrthographicSize());
    (void)unknown;
}

// The default camera sees x in -2.8125..2.8125 and y in -5..5. Whatever lies wholly outside is not
// collected; whatever reaches in by any part is, with every field as before.
TEST_F(DrawFixture, WorldItemsWhollyOutsideTheViewAreLeftOut) {
    struct Case {
        const char* what;
        Vec3 position;
        float rotation;
        float scale;
        bool drawn;
    };
    // An unturned bubble reaches 0.5 from its centre. At y = 5.6 its lower edge is 5.1, past the
    // top at 5; at 5.4 it is 4.9, in view. At x = 3.4 its left edge is 2.9, past 2.8125, but scale
    // 2 brings it to 2.4. Turned by 45 degrees it reaches about 0.707, so x = 3.45 gives 2.743.
    for (const Case& c : std::vector<Case>{
             {"in the middle", {0, 0, 0}, 0, 1, true},
             {"far above, a hidden row of a tall board", {0, 40, 0}, 0, 1, false},
             {"just past the top edge", {0, 5.6f, 0}, 0, 1, false},
             {"its lower half inside the top edge", {0, 5.4f, 0}, 0, 1, true},
             {"past the right edge", {3.4f, 0, 0}, 0, 1, false},
             {"past it, but turned so a corner reaches in", {3.45f, 0, 0}, 45, 1, true},
             {"past it, but scaled up to reach in", {3.4f, 0, 0}, 0, 2, true},
             {"below the bottom edge", {0, -5.6f, 0}, 0, 1, false}}) {
        SCOPED_TRACE(c.what);
        // A new scene for each row, so the list holds this one sprite or nothing. The drawer and
        // list carry over from the scene before, and the exact size check would show any item left
        // behind.
        Scene s{"cull"};
        Camera& cam = s.CreateObject("camera").AddComponent<Camera>();
        SpriteRenderer& r = Sprite(s, "bubble", 0);  // one unit square
        r.transform().SetPosition(c.position);
        r.transform().SetLocalRotationZ(c.rotation);
        r.transform().SetLocalScale(c.scale);
        drawer.Collect(s, cam, catalog, list);
        ASSERT_EQ(list.items.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_EQ(list.items[0].center, c.position.XY());
        }
    }

    // Following the camera: what it moves over is drawn, what it left is not.
    Scene s{"follow"};
    Camera& cam = s.CreateObject("camera").AddComponent<Camera>();
    Sprite(s, "bubble", 0).transform().SetPosition({0, 40, 0});
    Sprite(s, "bubble", 0).transform().SetPosition({0, 0, 0});
    // The view now spans y = 33..43, which takes in the sprite at 40 and leaves out the one at 0.
    cam.transform().SetPosition({0, 38, 0});
    drawer.Collect(s, cam, catalog, list);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].center, (Vec2{0, 40}));
}

}  // namespace
}  // namespace Tolva::Platform
