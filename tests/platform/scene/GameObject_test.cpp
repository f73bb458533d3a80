/*
 * Checks how objects in a scene tree switch on and off, find components and refuse bad arguments.
 * Small components record what the scene tells them; the tests change activity, parents or the
 * destroyed mark, then compare the recorded counts and the lookup results. Counts run on through a
 * test, so an expectation depends on the calls before it. Each test builds its own scene and
 * shares no state with the others.
 */
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace Tolva::Platform {
namespace {

// Counts its enable/disable calls and checks they alternate.
class Probe : public Component {
public:
    explicit Probe(std::string label = "") : label(std::move(label)) {}
    void OnEnable() override {
        // The flag is tested before it is set, so two enables in a row fail here even if a test's
        // totals come out right.
        EXPECT_FALSE(on) << "OnEnable twice in a row";
        on = true;
        ++enables;
    }
    void OnDisable() override {
        EXPECT_TRUE(on) << "OnDisable without OnEnable";
        on = false;
        ++disables;
    }
    std::string label;
    bool on = false;
    int enables = 0, disables = 0;
};

// Adds no behaviour: a distinct type under Probe lets the lookup test tell a search by base type
// from one by derived type.
class OtherProbe : public Probe {
public:
    using Probe::Probe;
};

TEST(GameObject, ActiveInHierarchyFollowsEveryAncestor) {
    Scene scene("test");
    GameObject& root = scene.CreateObject("root");
    GameObject& mid = scene.CreateObject("mid", &root.transform());
    GameObject& leaf = scene.CreateObject("leaf", &mid.transform());
    Probe& probe = leaf.AddComponent<Probe>();
    ASSERT_TRUE(probe.on) << "a component added to an active object is enabled at once";

    struct Step {
        const char* what;
        GameObject* object;
        bool active;
        bool leafActive;
        int enables, disables;
    };
    // Rows run in order on the same tree, and the counts are totals that begin at 1 enable and 0
    // disables. Row 3 changes nothing for leaf because mid is still off; row 4 shows the last
    // hidden ancestor and brings the second enable. Inserting or reordering rows shifts the totals
    // of the rows after them.
    const std::vector<Step> steps = {
        {"hide root", &root, false, false, 1, 1},
        {"hide mid under a hidden root", &mid, false, false, 1, 1},
        {"show root, mid still hidden", &root, true, false, 1, 1},
        {"show mid", &mid, true, true, 2, 1},
        {"hide leaf itself", &leaf, false, false, 2, 2},
        {"hide leaf again", &leaf, false, false, 2, 2},
        {"show leaf", &leaf, true, true, 3, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.object->SetActive(s.active);
        EXPECT_EQ(s.object->pActiveSelf(), s.active);
        EXPECT_EQ(leaf.pActiveInHierarchy(), s.leafActive);
        EXPECT_EQ(probe.pIsActiveAndEnabled(), s.leafActive);
        EXPECT_EQ(probe.enables, s.enables);
        EXPECT_EQ(probe.disables, s.disables);
    }

    // Parenting under a hidden object hides; a disabled component stays quiet through it all.
    GameObject& hidden = scene.CreateObject("hidden");
    hidden.SetActive(false);
    GameObject& created = scene.CreateObject("created", &hidden.transform());
    EXPECT_FALSE(created.pActiveInHierarchy());
    // The move alone takes leaf from active to hidden, which gives the third disable.
    // SetEnabled(false) then meets a component that is already off; a second OnDisable would fail
    // the check in Probe.
    leaf.transform().SetParent(&hidden.transform());
    EXPECT_FALSE(leaf.pActiveInHierarchy());
    EXPECT_EQ(probe.disables, 3);
    probe.SetEnabled(false);
    leaf.transform().SetParent(nullptr);
    EXPECT_TRUE(leaf.pActiveInHierarchy());
    EXPECT_EQ(probe.enables, 3);
    probe.SetEnabled(true);
    EXPECT_EQ(probe.enables, 4);
}

// Switches another object when it is enabled, and moves a third one: a walk inside a walk.
class Switcher : public Component {
public:
    Switcher(GameObject& other, GameObject& mover, Transform& newParent)
        : other(other), mover(mover), newParent(newParent) {}
    void OnEnable() override {
        other.SetActive(true);
        mover.transform().SetParent(&newParent);
    }
    GameObject& other;
    GameObject& mover;
    Transform& newParent;
};

// Used on children of the moved object, not on the object itself, so its count shows that news of
// a new parent travels down the subtree.
class ParentWatch : public Component {
public:
    void OnTransformParentChanged() override { ++moves; }
    int moves = 0;
};

TEST(GameObject, ACallbackThatSwitchesOrMovesOtherObjectsLeavesNoComponentUntold) {
    Scene scene("test");
    GameObject& outer = scene.CreateObject("outer");
    GameObject& inner = scene.CreateObject("inner");
    GameObject& mover = scene.CreateObject("mover");
    GameObject& home = scene.CreateObject("home");
    // Both are hidden before any component is added. On an active object the Switcher would run
    // its callback as soon as it was added.
    outer.SetActive(false);
    inner.SetActive(false);
    std::vector<Probe*> outerProbes, innerProbes;
    for (int i = 0; i < 3; ++i) innerProbes.push_back(&scene.CreateObject("i", &inner.transform()).AddComponent<Probe>());
    outerProbes.push_back(&scene.CreateObject("o", &outer.transform()).AddComponent<Probe>());
    // Created between the first outer probe and the other three, so the nested changes happen in
    // the middle of the walk. A walk upset by them would show as a probe with 0 or 2 enables.
    scene.CreateObject("switch", &outer.transform()).AddComponent<Switcher>(inner, mover, home.transform());
    for (int i = 0; i < 3; ++i) outerProbes.push_back(&scene.CreateObject("o", &outer.transform()).AddComponent<Probe>());
    ParentWatch& watchA = scene.CreateObject("a", &mover.transform()).AddComponent<ParentWatch>();
    ParentWatch& watchB = scene.CreateObject("b", &mover.transform()).AddComponent<ParentWatch>();

    outer.SetActive(true);
    for (Probe* p : outerProbes) EXPECT_EQ(p->enables, 1) << "a component after the switch in the same walk";
    for (Probe* p : innerProbes) EXPECT_EQ(p->enables, 1) << "a component of the object switched from the callback";
    EXPECT_EQ(watchA.moves, 1);
    EXPECT_EQ(watchB.moves, 1);
    EXPECT_EQ(mover.transform().pParent(), &home.transform());

    outer.SetActive(false);
    for (Probe* p : outerProbes) EXPECT_EQ(p->disables, 1);
    for (Probe* p : innerProbes) EXPECT_EQ(p->disables, 0) << "switched on by itself, it stays on";
}

TEST(GameObject, FindsComponentsOnItselfItsParentsAndItsChildren) {
    Scene scene("test");
    GameObject& root = scene.CreateObject("root");
    GameObject& zone = scene.CreateObject("zone", &root.transform());
    GameObject& a = scene.CreateObject("a", &zone.transform());
    GameObject& b = scene.CreateObject("b", &zone.transform());
    GameObject& c = scene.CreateObject("c", &b.transform());
    // b is the one object without a component, so a search from b has to climb to zone.
    root.AddComponent<Probe>("root");
    zone.AddComponent<OtherProbe>("zone");
    a.AddComponent<Probe>("a");
    c.AddComponent<OtherProbe>("c");

    EXPECT_EQ(zone.GetComponent<Probe>()->label, "zone") << "a derived type is found as its base";
    EXPECT_EQ(a.GetComponent<OtherProbe>(), nullptr);
    EXPECT_EQ(a.GetComponentInParent<Probe>()->label, "a") << "itself first";
    EXPECT_EQ(a.GetComponentInParent<OtherProbe>()->label, "zone");
    EXPECT_EQ(b.GetComponentInParent<Probe>()->label, "zone");
    EXPECT_EQ(root.GetComponentInParent<OtherProbe>(), nullptr);

    auto labels = [](const std::vector<Probe*>& list) {
        std::string s;
        for (Probe* p : list) s += p->label + " ";
        return s;
    };
    std::vector<Probe*> found{nullptr};  // cleared first
    root.GetComponentsInChildren(found, false);
    EXPECT_EQ(labels(found), "root zone a c ");
    // c itself is not switched; it drops out of the first search because its parent b is inactive.
    b.SetActive(false);
    root.GetComponentsInChildren(found, false);
    EXPECT_EQ(labels(found), "root zone a ");
    root.GetComponentsInChildren(found, true);
    EXPECT_EQ(labels(found), "root zone a c ");
    // No flush follows, so the object is only marked, yet even the search that includes inactive
    // objects skips it.
    scene.Destroy(a);
    root.GetComponentsInChildren(found, true);
    EXPECT_EQ(labels(found), "root zone c ") << "a destroyed object is gone at once";
}

TEST(GameObject, BadLayersAndChildIndicesAreRefused) {
    ScopedLogCapture log;
    Scene scene("test");
    GameObject& board = scene.CreateObject("board");
    GameObject& cell = scene.CreateObject("cell", &board.transform());
    cell.SetLayer(8);
    for (int bad : {-1, 32, 1000}) {
        cell.SetLayer(bad);
        EXPECT_EQ(cell.pLayer(), 8);
    }
    EXPECT_TRUE(log->Contains("GameObject 'board/cell': layer 32 is outside 0..31", LogLevel::Error));
    // board has one child, so 0 is the only valid index and 1 is the first value past the end. It
    // yields null plus a logged error.
    EXPECT_EQ(board.GetChild(1), nullptr);
    EXPECT_TRUE(log->Contains("child index 1 is out of range", LogLevel::Error));
    EXPECT_EQ(board.FindChild("cell"), &cell);
    EXPECT_EQ(board.transform().Find("none"), nullptr);
}

}  // namespace
}  // namespace Tolva::Platform
