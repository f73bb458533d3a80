/*
 * Compares two SceneDrawer instances over the same scenes, camera and catalog: one uses the
 * renderer indexes, the other does the full walk and serves as the reference. A random run edits
 * objects, camera and catalog and compares both lists after each step. A second test counts
 * queries to show that rows far outside the view are not even asked. Both drawers live on between
 * frames, so whatever the indexed one keeps has to follow the edits.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/scene/Camera.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDrawer.h"
#include "platform/scene/TestCatalog.h"

namespace Tolva::Platform {
namespace {

// Drawing through the scenes' renderer indexes must give exactly the list a test of every
// renderer gives: same items, same order (sorting order, then scene, then registration).
class IndexedDraw : public ::testing::Test {
protected:
    Testing::TestCatalog catalog;
    Scene project{"project"};
    Scene scene{"game"};
    Camera* camera = nullptr;
    SceneDrawer indexed, full;
    DrawList indexedList, fullList;
    std::vector<const Scene*> scenes{&project, &scene};

    void SetUp() override {
        camera = &scene.CreateObject("camera").AddComponent<Camera>();
        camera->SetMain(true);
        full.SetFullWalk(true);
    }
    // The two lists agree; returns how many world items were drawn.
    size_t Compare(const std::string& where) {
        indexed.Collect(scenes, *camera, catalog, indexedList);
        full.Collect(scenes, *camera, catalog, fullList);
        EXPECT_EQ(indexedList.items.size(), fullList.items.size()) << where;
        // Equal lists need no report. Otherwise only the first differing position is reported,
        // since one missing item shifts all that follow; the loop ends with the shorter list so
        // that neither is read past its end.
        if (indexedList == fullList) return fullList.items.size();
        for (size_t i = 0; i < std::min(indexedList.items.size(), fullList.items.size()); ++i)
            if (!(indexedList.items[i] == fullList.items[i])) {
                ADD_FAILURE() << where << ": item " << i << " is " << indexedList.items[i].sprite << " at "
                              << indexedList.items[i].center.y << ", the full walk has " << fullList.items[i].sprite
                              << " at " << fullList.items[i].center.y;
                break;
            }
        return fullList.items.size();
    }
};

TEST_F(IndexedDraw, SameListAsTheFullWalkOnRandomScenes) {
    // Sprites of a unit, a wide banner, one the catalog learns late, none; text (no known band).
    const std::vector<std::string> sprites{"bubble", "banner", "late", ""};
    // The fixture's scenes and catalog last through all six seeds, so a later seed starts with the
    // objects left by earlier ones. The objects list starts empty and holds just the new ones
    // until case 7 rebuilds it from both scenes.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        // Gives an index from 0 to n - 1. n must be at least 1: for 0 the upper bound would wrap
        // round to the largest size_t.
        auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
        std::vector<GameObject*> objects;
        size_t drawn = 0;
        auto create = [&] {
            Scene& s = pick(4) == 0 ? project : scene;
            Transform* parent = nullptr;
            // These are two separate picks: the first passes the scene test, but the second, which
            // becomes the parent, may belong to the other scene. The next check then drops it and
            // the new object becomes a root.
            if (!objects.empty() && pick(3) == 0 && &objects[pick(objects.size())]->pScene() == &s)
                parent = &objects[pick(objects.size())]->transform();
            if (parent && &parent->gameObject().pScene() != &s) parent = nullptr;
            GameObject& o = s.CreateObject("o", parent);
            o.transform().SetLocalPosition({uniform(-3, 3), uniform(-60, 20), 0});
            if (pick(8) == 0)
                o.AddComponent<TextRenderer>("t").SetSortingOrder(static_cast<int>(pick(3)));
            else
                o.AddComponent<SpriteRenderer>(sprites[pick(sprites.size())]).SetSortingOrder(static_cast<int>(pick(3)));
            if (pick(6) == 0) o.AddComponent<SpriteRenderer>("bubble").SetSortingOrder(static_cast<int>(pick(3)));
            objects.push_back(&o);
        };
        for (int i = 0; i < 300; ++i) create();
        for (int step = 0; step < 400; ++step) {
            GameObject& o = *objects[pick(objects.size())];
            switch (pick(11)) {
                case 0: o.transform().SetLocalPosition({uniform(-3, 3), uniform(-60, 20), 0}); break;
                case 1: o.transform().SetLocalRotationZ(pick(2) ? 0.0f : uniform(0, 360)); break;
                case 2: o.transform().SetLocalScale(uniform(0.2f, 4)); break;
                case 3: {  // reparent within its scene (refused for a descendant: harmless)
                    GameObject& p = *objects[pick(objects.size())];
                    o.transform().SetParent(&p.pScene() == &o.pScene() && pick(4) ? &p.transform() : nullptr,
                                            pick(2) == 0);
                    break;
                }
                case 4: o.SetActive(!o.pActiveSelf()); break;
                case 5: {
                    // Not null: create gives each object a sprite or text renderer, and the
                    // rebuild in case 7 takes in only objects that have a WorldRenderer.
                    auto* r = o.GetComponent<WorldRenderer>();
                    r->SetEnabled(!r->pEnabled());
                    break;
                }
                case 6:
                    if (auto* r = o.GetComponent<SpriteRenderer>()) r->SetSprite(sprites[pick(sprites.size())]);
                    break;
                case 7: {  // destroy a subtree
                    o.pScene().Destroy(o);
                    // Both scenes are flushed before the list is rebuilt, because pointers to
                    // anything in the destroyed subtree dangle afterwards and no later step may
                    // pick one.
                    project.FlushDestroyed();
                    scene.FlushDestroyed();
                    objects.clear();
                    for (Scene* s : {&project, &scene})
                        for (int i = 0; i < s->pRootCount(); ++i) {
                            std::vector<Transform*> stack{&s->GetRoot(i)->transform()};
                            while (!stack.empty()) {
                                Transform* t = stack.back();
                                stack.pop_back();
                                if (t->gameObject().GetComponent<WorldRenderer>()) objects.push_back(&t->gameObject());
                                for (int c = 0; c < t->pChildCount(); ++c) stack.push_back(t->GetChild(c));
                            }
                        }
                    // The subtree may have held the last objects, and the next step's
                    // pick(objects.size()) needs a list that is not empty.
                    create();
                    break;
                }
                case 8: camera->transform().SetPosition({uniform(-2, 2), uniform(-60, 20), -10}); break;
                case 9: camera->SetOrthographicSize(uniform(2, 12)); break;
                default: create(); break;
            }
            // The entry goes straight into the map, so no renderer is told about it. The indexed
            // list still has to match the full walk in this very step.
            if (step == 200) catalog.sprites["late"] = {50, 300, 100.0f};  // learnt without any call
            drawn += Compare("seed " + std::to_string(seed) + " step " + std::to_string(step));
            if (HasFailure()) return;
        }
        EXPECT_GT(drawn, 400u);  // the views were not all empty
    }
}

// A renderer that counts how often drawing asks whether it may reach the view.
class CountingRenderer final : public WorldRenderer {
public:
    mutable int asked = 0;
    void AppendDrawItems(const ISpriteCatalog&, std::vector<DrawItem>& out) const override {
        out.emplace_back().center = transform().GetPosition().XY();
    }
    bool MayReach(const ISpriteCatalog&, const ViewBounds& view) const override {
        ++asked;
        return view.Touches(transform().GetPosition().XY(), {1, 1}, 0);
    }
    // The band is the row's y plus and minus 0.5, the same one-unit height that MayReach tests. A
    // narrower band would let the index skip a row that MayReach accepts.
    bool YBand(const ISpriteCatalog&, float& lo, float& hi) const override {
        const float y = transform().GetPosition().y;
        lo = y - 0.5f;
        hi = y + 0.5f;
        return true;
    }
};

TEST_F(IndexedDraw, RowsFarFromTheViewAreNotVisited) {
    std::vector<CountingRenderer*> rows;
    for (int row = 0; row < 200; ++row) {
        GameObject& o = scene.CreateObject("row");
        o.transform().SetLocalPosition({0, -static_cast<float>(row), 0});
        rows.push_back(&o.AddComponent<CountingRenderer>());
    }
    // The view reaches 5 units up and down from y = -100, so it spans -105..-95. Row 94 ends at
    // -94.5 and row 106 begins at -105.5, both outside, which leaves 11 rows.
    camera->transform().SetPosition({0, -100, -10});  // sees rows 95..105
    Compare("first frame");
    // The first frame ran the full walk too, so the counts are cleared and the indexed drawer
    // alone collects next.
    for (CountingRenderer* r : rows) r->asked = 0;
    indexed.Collect(scenes, *camera, catalog, indexedList);
    EXPECT_EQ(indexedList.items.size(), 11u);
    EXPECT_EQ(rows[100]->asked, 1);
    EXPECT_EQ(rows[0]->asked, 0);
    EXPECT_EQ(rows[199]->asked, 0);

    // A far row moved into the view is found there.
    rows[0]->transform().SetPosition({0, -100.25f, 0});
    // Row 0 at y = -100.25 joins the 11 rows in view. It was far outside in the earlier frames, so
    // its old place in the index must no longer count.
    indexed.Collect(scenes, *camera, catalog, indexedList);
    EXPECT_EQ(indexedList.items.size(), 12u);
    Compare("after the move");
}

}  // namespace
}  // namespace Tolva::Platform
