/*
 * Checks a scene's transform tree against values worked out by hand. The tests build short parent
 * and child chains, set local values and read back world values, which a point reaches by passing
 * through scale, rotation and translation at each level going up. Later tests read world values
 * first and change the tree afterwards, so a stale cached value shows up as a wrong number.
 * Reparenting is checked with and without keeping world values, and a refused parent must leave
 * both scenes' trees unchanged.
 */
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace Tolva::Platform {
namespace {

// An absolute tolerance: float sines and cosines of angles such as 90 degrees are not exact, so
// exact comparison would fail on rotated rows.
constexpr float EPS = 1e-4f;

// The checks are non-fatal, so a failure still reports the other axes, with `what` naming the
// value.
void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, EPS) << what;
    EXPECT_NEAR(actual.y, expected.y, EPS) << what;
    EXPECT_NEAR(actual.z, expected.z, EPS) << what;
}

// Local values, rotation in degrees about z. The defaults let a row stop early: {{1, 1, 0}} is a
// position with no rotation and unit scale.
struct Pose {
    Vec3 position;
    float rotation = 0;
    Vec3 scale = Vec3::One();
};

void Apply(Transform& t, const Pose& p) {
    t.SetLocalPosition(p.position);
    t.SetLocalRotationZ(p.rotation);
    t.SetLocalScale(p.scale);
}

struct ChainCase {
    const char* name;
    Pose parent;
    Pose child;
    Vec3 point;          // in the child's local space
    Vec3 expectedWorld;  // worked out by hand
    // The sum of both z rotations, not wrapped to 0..360: the rows expect 135 and -90 as they
    // stand.
    float expectedRotation;
    // The product of both scales, axis by axis: 2 times 3 gives 6 in the "scale" row.
    Vec3 expectedLossy;
};

TEST(Transform, WorldValuesThroughAParentAndRoundTrips) {
    // In "scale", the point (1, 0, 0) becomes (3, 0, 0) by the child's scale, (4, 1, 0) by its
    // offset and (8, 2, 0) by the parent's scale. In "all three", the child's offset (1, 0, 0) is
    // doubled to (2, 0, 0), turned by 90 degrees to (0, 2, 0) and moved to (2, 5, 0).
    const std::vector<ChainCase> cases = {
        {"translate", {{2, 3, 0}}, {{1, 1, 0}}, {0.5f, 0, 0}, {3.5f, 4, 0}, 0, {1, 1, 1}},
        {"rotate", {{0, 0, 0}, 90}, {{1, 0, 0}}, {1, 0, 0}, {0, 2, 0}, 90, {1, 1, 1}},
        {"scale", {{0, 0, 0}, 0, {2, 2, 1}}, {{1, 1, 0}, 0, {3, 3, 1}}, {1, 0, 0}, {8, 2, 0}, 0, {6, 6, 1}},
        {"all three", {{2, 3, 0}, 90, {2, 2, 2}}, {{1, 0, 0}, 45}, {0, 0, 0}, {2, 5, 0}, 135, {2, 2, 2}},
        {"child rotated", {{0, 0, 0}}, {{0, 0, 0}, -90}, {1, 0, 0}, {0, -1, 0}, -90, {1, 1, 1}},
        {"non-uniform", {{1, 0, 0}, 0, {2, 0.5f, 1}}, {{1, 2, 0}}, {2, 2, 0}, {7, 2, 0}, 0, {2, 0.5f, 1}},
        {"z offsets", {{0, 0, -10}}, {{0, 0, 2}}, {0, 0, 1}, {0, 0, -7}, 0, {1, 1, 1}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene("test");
        GameObject& parent = scene.CreateObject("parent");
        GameObject& child = scene.CreateObject("child", &parent.transform());
        Apply(parent.transform(), c.parent);
        Apply(child.transform(), c.child);
        const Transform& t = child.transform();

        ExpectNear(t.TransformPoint(c.point), c.expectedWorld, "TransformPoint");
        ExpectNear(t.InverseTransformPoint(c.expectedWorld), c.point, "InverseTransformPoint");
        EXPECT_NEAR(t.GetRotationZ(), c.expectedRotation, EPS);
        ExpectNear(t.pLossyScale(), c.expectedLossy, "lossy scale");
        // The child's own origin is its world position.
        ExpectNear(t.GetPosition(), t.TransformPoint({}), "position");

        // Setting a world position lands exactly there whatever the parent does.
        Vec3 target{-4, 7.5f, 0};
        // The setter has to go back through the parent: in "scale" the target (-4, 7.5, 0) needs
        // the local position (-2, 3.75, 0).
        child.transform().SetPosition(target);
        ExpectNear(child.transform().GetPosition(), target, "SetPosition");
        // Also a world value: under the parent turned by 90 degrees the local rotation has to
        // become -60.
        child.transform().SetRotationZ(30);
        EXPECT_NEAR(child.transform().GetRotationZ(), 30, EPS);
    }
}

TEST(Transform, SetParentKeepsWorldOrLocalValues) {
    Scene scene("test");
    GameObject& a = scene.CreateObject("a");
    GameObject& b = scene.CreateObject("b");
    GameObject& item = scene.CreateObject("item", &a.transform());
    // Both parents scale x and y equally. With unequal scales a rotated item could be sheared, and
    // no local scale could then restore its world scale exactly.
    Apply(a.transform(), {{1, 1, 0}, 30, {2, 2, 1}});
    Apply(b.transform(), {{-3, 2, 0}, -60, {0.5f, 0.5f, 1}});
    Apply(item.transform(), {{1, 2, 0}, 10, {1, 1, 1}});

    // Taken before the move, as the reference for what has to stay: rotation 30 + 10 = 40 and
    // scale (2, 2, 1).
    Vec3 world = item.transform().GetPosition();
    float rotation = item.transform().GetRotationZ();
    Vec3 lossy = item.transform().pLossyScale();

    // Staying in place rewrites the local values: under b the rotation becomes 40 - (-60) = 100
    // and the x and y scale 2 / 0.5 = 4.
    item.transform().SetParent(&b.transform(), true);
    EXPECT_EQ(item.pParent(), &b);
    ExpectNear(item.transform().GetPosition(), world, "stays: position");
    EXPECT_NEAR(item.transform().GetRotationZ(), rotation, EPS);
    ExpectNear(item.transform().pLossyScale(), lossy, "stays: scale");

    // Not staying: local values are kept, so the world follows the new parent (container at local 0, scale 1).
    item.transform().SetLocalPosition({});
    // Clears the local scale of 4 left by the move above; with it the item would end up at scale 8
    // under a instead of 2.
    item.transform().SetLocalScale(1.0f);
    item.transform().SetParent(&a.transform(), false);
    ExpectNear(item.transform().GetPosition(), a.transform().GetPosition(), "local kept: position");
    ExpectNear(item.transform().pLossyScale(), {2, 2, 1}, "local kept: scale");

    // The item sits on a's origin, so without a parent its local position has to become a's world
    // position, (1, 1, 0).
    item.transform().SetParent(nullptr, true);
    EXPECT_EQ(item.pParent(), nullptr);
    ExpectNear(item.transform().GetLocalPosition(), a.transform().GetPosition(), "unparented: local is world");
    // A detached object joins the scene's roots at the end, behind a and b.
    EXPECT_EQ(scene.GetRoot(scene.pRootCount() - 1), &item);
}

TEST(Transform, MovingAnAncestorReachesCachedDescendants) {
    Scene scene("test");
    GameObject& root = scene.CreateObject("root");
    GameObject& mid = scene.CreateObject("mid", &root.transform());
    GameObject& leaf = scene.CreateObject("leaf", &mid.transform());
    mid.transform().SetLocalPosition({1, 0, 0});
    leaf.transform().SetLocalPosition({1, 0, 0});
    ExpectNear(leaf.transform().GetPosition(), {2, 0, 0}, "before");  // caches leaf and mid

    root.transform().SetLocalPosition({10, 0, 0});
    ExpectNear(leaf.transform().GetPosition(), {12, 0, 0}, "after moving the root");
    ExpectNear(mid.transform().GetPosition(), {11, 0, 0}, "mid after moving the root");

    // Dirtying twice without a read between must still reach the leaf (the second mark stops early).
    root.transform().SetLocalRotationZ(90);
    // The leaf's offset 1 is doubled by mid, plus mid's own offset 1 gives 3 along x; the root
    // turns that to (0, 3, 0) and moves it to (10, 3, 0).
    mid.transform().SetLocalScale(2.0f);
    ExpectNear(leaf.transform().GetPosition(), {10, 3, 0}, "after rotating the root and scaling mid");
    ExpectNear(leaf.transform().InverseTransformPoint({10, 3, 0}), {}, "inverse follows too");

    // Reparenting moves a cached subtree under a new, already cached parent.
    GameObject& other = scene.CreateObject("other");
    other.transform().SetLocalPosition({0, -5, 0});
    (void)other.transform().GetPosition();
    // Mid keeps its local offset 1 and scale 2 but loses the root's rotation, so the leaf lands at
    // x = 1 + 2 * 1 = 3, y = -5.
    mid.transform().SetParent(&other.transform(), false);
    ExpectNear(leaf.transform().GetPosition(), {3, -5, 0}, "after reparenting mid");
}

TEST(Transform, RefusedParentsLeaveTheTreeAsItWas) {
    ScopedLogCapture log;
    Scene scene("test");
    Scene elsewhere("elsewhere");
    GameObject& root = scene.CreateObject("root");
    GameObject& child = scene.CreateObject("child", &root.transform());
    GameObject& foreign = elsewhere.CreateObject("foreign");

    // Accepting this would make the two objects each other's parent, a loop that a walk up to the
    // root could not leave.
    root.transform().SetParent(&child.transform());
    EXPECT_TRUE(log->Contains("descendant 'root/child'", LogLevel::Error));
    root.transform().SetParent(&root.transform());
    child.transform().SetParent(&foreign.transform());
    EXPECT_TRUE(log->Contains("scene 'elsewhere'", LogLevel::Error));

    // Checked after all three refusals: root is still the scene's single root with child below it,
    // and the other scene's object has gained nothing.
    EXPECT_EQ(root.pParent(), nullptr);
    EXPECT_EQ(child.pParent(), &root);
    EXPECT_EQ(scene.pRootCount(), 1);
    EXPECT_EQ(foreign.pChildCount(), 0);
}

TEST(Transform, SiblingOrderCanBeChanged) {
    Scene scene("test");
    GameObject& parent = scene.CreateObject("parent");
    std::vector<GameObject*> kids;
    for (const char* name : {"a", "b", "c"}) kids.push_back(&scene.CreateObject(name, &parent.transform()));
    // The order goes from abc to cab, then cba when a moves last, then cab again when b's index 99
    // is cut to the last place.
    kids[2]->transform().SetAsFirstSibling();
    kids[0]->transform().SetAsLastSibling();
    kids[1]->transform().SetSiblingIndex(99);  // clamped
    std::string order;
    for (int i = 0; i < parent.pChildCount(); ++i) order += parent.GetChild(i)->pName();
    EXPECT_EQ(order, "cab");
    EXPECT_EQ(kids[0]->transform().pSiblingIndex(), 1);
}

}  // namespace
}  // namespace Tolva::Platform
