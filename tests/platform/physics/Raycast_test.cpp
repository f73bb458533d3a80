/*
 * Checks ray casts, point probes and trigger pairs of the 2D physics world in two ways. The
 * fixture tests place a few shapes and compare hits with values worked out by hand, covering
 * geometry, order, masks, moved parents and refused input. The index tests build random boards
 * from fixed seeds and demand the same answers with the index on and off. The last tests cover the
 * tie between a scene and its world, including a new scene built at a destroyed one's address.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <random>
#include <limits>
#include <vector>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace Tolva::Platform {
namespace {

constexpr float EPS = 1e-4f;
constexpr float FAR = 100.0f;
// Both components of a unit vector at 45 degrees, used for the normals of slanted faces.
const float SQRT_HALF = std::sqrt(0.5f);

void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, EPS) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, EPS) << what << " y";
}

// The scene is declared before the world because the world is looked up from it. All casts share
// one hits vector, so its contents belong to the latest cast only.
class RaycastTest : public ::testing::Test {
protected:
    Scene scene{"physics"};
    PhysicsWorld& world = PhysicsWorld::For(scene);
    std::vector<RaycastHit2D> hits;

    // The position is local: with a parent it is an offset from that parent, otherwise it is the
    // place in the world.
    GameObject& Object(const char* name, Vec2 position, Transform* parent = nullptr) {
        GameObject& o = scene.CreateObject(name, parent);
        o.transform().SetLocalPosition(position);
        return o;
    }
    // Returns the number of hits and leaves them in hits. No hit limit is passed, so the world's
    // default applies; tests of the limit call RaycastAll themselves.
    int Cast(Vec2 origin, Vec2 direction, float maxDistance = FAR, uint32_t mask = PhysicsWorld::ALL_LAYERS) {
        return world.RaycastAll(origin, direction, maxDistance, mask, hits);
    }
};

// One ray and the single hit it should give. When hit is false the point, normal and distance are
// never read, so those rows leave them empty.
struct RayCase {
    const char* what;
    Vec2 origin, direction;
    float maxDistance;
    bool hit;
    Vec2 point, normal;
    float distance;
};

// Expects one hit at most for each ray, so the scene must not hold a second collider that a row's
// ray would also meet.
void CheckCases(RaycastTest& t, PhysicsWorld& world, std::vector<RaycastHit2D>& hits, const std::vector<RayCase>& cases) {
    (void)t;
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        int n = world.RaycastAll(c.origin, c.direction, c.maxDistance, PhysicsWorld::ALL_LAYERS, hits);
        // A failed ASSERT returns from this function, which keeps hits[0] from being read when the
        // vector is empty. The calling test still goes on to its next statement.
        ASSERT_EQ(n, c.hit ? 1 : 0);
        ASSERT_EQ(hits.size(), static_cast<size_t>(n));
        if (!c.hit) continue;
        ExpectNear(hits[0].point, c.point, "point");
        ExpectNear(hits[0].normal, c.normal, "normal");
        EXPECT_NEAR(hits[0].distance, c.distance, EPS);
        // The fraction is the share of the allowed distance: 6 of 100 gives 0.06, and a ray that
        // just reaches its target gives 1. Rows with a hit therefore need a finite maxDistance
        // above zero.
        EXPECT_NEAR(hits[0].fraction, c.distance / c.maxDistance, EPS);
        EXPECT_NE(hits[0].collider, nullptr);
    }
}

TEST_F(RaycastTest, CircleHitPointsAndNormalsAreExact) {
    // Local radius 0.5 under scale (2, -1.5): world radius 0.5 * max(|2|, |-1.5|) = 1, centre (2, 0).
    GameObject& o = Object("cell", {2, 0});
    o.transform().SetLocalScale(Vec3{2, -1.5f, 1});
    auto& circle = o.AddComponent<CircleCollider2D>(0.5f);
    EXPECT_FLOAT_EQ(circle.pWorldRadius(), 1.0f);
    // Half a unit off the centre of a unit circle, the rim is sqrt(1 - 0.25), about 0.866, from
    // the centre line. The ray rising from y = -4 thus travels about 3.134.
    const float s = std::sqrt(0.75f);
    // The diagonal ray covers 3 * sqrt(2), about 4.243, to the centre and stops one radius
    // earlier, at 3.243. A ray that starts inside hits at distance 0, with a normal pointing back
    // along the ray. The maximum distance is inclusive: the rim is 6 away, so 5.9 misses and 6
    // hits.
    const std::vector<RayCase> cases = {
        {"from the left", {-5, 0}, {1, 0}, FAR, true, {1, 0}, {-1, 0}, 6},
        {"direction need not be unit", {-5, 0}, {10, 0}, FAR, true, {1, 0}, {-1, 0}, 6},
        {"from below, off centre", {1.5f, -4}, {0, 1}, FAR, true, {1.5f, -s}, {-0.5f, -s}, 4 - s},
        {"from below at 45 degrees through the centre", {-1, -3}, {1, 1}, FAR, true,
         {2 - SQRT_HALF, -SQRT_HALF}, {-SQRT_HALF, -SQRT_HALF}, 3 * std::sqrt(2.0f) - 1},
        {"grazing tangent", {-5, 1}, {1, 0}, FAR, true, {2, 1}, {0, 1}, 7},
        {"starting inside", {2.5f, 0}, {0, 1}, FAR, true, {2.5f, 0}, {0, -1}, 0},
        {"just missing", {-5, 1.01f}, {1, 0}, FAR, false, {}, {}, 0},
        {"pointing away", {-5, 0}, {-1, 0}, FAR, false, {}, {}, 0},
        {"stops short", {-5, 0}, {1, 0}, 5.9f, false, {}, {}, 0},
        {"reaches exactly", {-5, 0}, {1, 0}, 6, true, {1, 0}, {-1, 0}, 6},
    };
    CheckCases(*this, world, hits, cases);
    // The landing cell is chosen from the angle centre -> hit point.
    Cast({1.5f, -4}, {0, 1});
    ASSERT_EQ(hits.size(), 1u);
    // The hit lies at (-0.5, -0.866) from the centre, which is 240 degrees counted from the
    // positive x axis. The tolerance is wider than EPS because this is in degrees.
    EXPECT_NEAR(Angle360(hits[0].point - circle.pWorldCenter()), 240.0f, 1e-2f);
}

TEST_F(RaycastTest, BoxFacesAndNormalsFollowRotationAndScale) {
    GameObject& parent = Object("parent", {0, 0});
    GameObject& o = Object("wall", {0, 0}, &parent.transform());
    o.AddComponent<BoxCollider2D>(Vec2{2, 1});
    // The angled ray goes from (5, 4) down the diagonal and reaches x = 1 just as y becomes 0, so
    // it travels 4 on each axis and 4 * sqrt(2) in all.
    const std::vector<RayCase> plain = {
        {"left face", {-5, 0}, {1, 0}, FAR, true, {-1, 0}, {-1, 0}, 4},
        {"top face", {0.5f, 5}, {0, -1}, FAR, true, {0.5f, 0.5f}, {0, 1}, 4.5f},
        {"right face at an angle", {5, 4}, {-1, -1}, FAR, true, {1, 0}, {1, 0}, 4 * std::sqrt(2.0f)},
        {"inside", {0.2f, 0.1f}, {0, 1}, FAR, true, {0.2f, 0.1f}, {0, -1}, 0},
        {"passing above", {-5, 0.6f}, {1, 0}, FAR, false, {}, {}, 0},
    };
    {
        SCOPED_TRACE("plain");
        CheckCases(*this, world, hits, plain);
    }

    o.transform().SetLocalRotationZ(90);  // now 1 wide, 2 tall
    const std::vector<RayCase> quarter = {
        {"left face after a quarter turn", {-5, 0}, {1, 0}, FAR, true, {-0.5f, 0}, {-1, 0}, 4.5f},
        {"top face after a quarter turn", {0, 5}, {0, -1}, FAR, true, {0, 1}, {0, 1}, 4},
    };
    {
        SCOPED_TRACE("quarter turn");
        CheckCases(*this, world, hits, quarter);
    }

    o.transform().SetLocalRotationZ(45);
    // It shares the box's centre, and the level ray in the scaled case below passes right through
    // that point. The expected count of one there holds only if this circle is left out.
    o.AddComponent<CircleCollider2D>(0.0f);  // zero radius: never hit, never in the way
    BoxCollider2D& box = *o.GetComponent<BoxCollider2D>();
    box.SetSize({2, 2});  // a diamond with a vertex at (sqrt 2, 0)
    const float r2 = std::sqrt(2.0f);
    // The upper right face is the line x + y = sqrt(2). At y = 0.2 it is met at x = 1.214, so a
    // ray from x = 5 travels about 3.786.
    const std::vector<RayCase> diamond = {
        {"slanted face of a diamond", {5, 0.2f}, {-1, 0}, FAR, true, {r2 - 0.2f, 0.2f}, {SQRT_HALF, SQRT_HALF},
         5 - (r2 - 0.2f)},
    };
    {
        SCOPED_TRACE("45 degrees");
        CheckCases(*this, world, hits, diamond);
    }

    o.transform().SetLocalRotationZ(0);
    box.SetSize({2, 1});
    // The parent's scale doubles the 2 by 1 box to 4 by 2, which puts the left face at x = -2, a
    // distance of 3 from the ray's start.
    parent.transform().SetLocalScale(2);
    const std::vector<RayCase> scaled = {
        {"left face under a scaled parent", {-5, 0}, {1, 0}, FAR, true, {-2, 0}, {-1, 0}, 3},
    };
    {
        SCOPED_TRACE("scaled parent");
        CheckCases(*this, world, hits, scaled);
    }

    parent.transform().SetLocalScale(Vec3{0, 1, 1});  // collapsed: no area at all
    EXPECT_EQ(Cast({-5, 0}, {1, 0}), 0);
    // A zero direction asks which shapes contain the point, so this checks that the flattened box
    // holds not even its own centre.
    EXPECT_EQ(Cast({0, 0}, {0, 0}), 0);
}

TEST_F(RaycastTest, EdgesAreHitOnTheSideFacingTheRay) {
    GameObject& o = Object("edge", {3, 0});
    // A V: the ray from the left meets the upper arm first.
    auto& edge = o.AddComponent<EdgeCollider2D>(std::vector<Vec2>{{0, -1}, {1, 0}, {0, 1}});
    // In world space the line runs (3, -1), (4, 0), (3, 1). The normal is whichever of an arm's
    // two sides faces the ray, so it depends on where the ray comes from. The downward ray at x =
    // 3.2 crosses both arms, at y = 0.8 and y = -0.8, but a collider reports only its nearest
    // crossing. The last row probes a point exactly on the upper arm: a line has no area to
    // contain it.
    const std::vector<RayCase> cases = {
        {"from the left meets the lower arm", {0, -0.5f}, {1, 0}, FAR, true, {3.5f, -0.5f}, {-SQRT_HALF, SQRT_HALF},
         3.5f},
        {"from the right meets the outside", {8, 0.5f}, {-1, 0}, FAR, true, {3.5f, 0.5f}, {SQRT_HALF, SQRT_HALF}, 4.5f},
        {"nearest of two arms", {3.2f, 5}, {0, -1}, FAR, true, {3.2f, 0.8f}, {SQRT_HALF, SQRT_HALF}, 4.2f},
        {"beyond the ends", {0, 2}, {1, 0}, FAR, false, {}, {}, 0},
        {"a point probe finds no line", {3.5f, 0.5f}, {0, 0}, 5, false, {}, {}, 0},
    };
    CheckCases(*this, world, hits, cases);

    ScopedLogCapture log;
    // One point can't make a line, so the call must log an error and leave the three earlier
    // points in place.
    edge.SetPoints({{0, 0}});
    EXPECT_TRUE(log->Contains("EdgeCollider2D on 'edge': a line needs at least two points", LogLevel::Error));
    EXPECT_EQ(edge.pPoints().size(), 3u) << "a refused line keeps the old one";
}

// The shapes are created in an order unlike their distances, so sorting by creation alone would
// fail. Along the x axis the hits come at 4.5 for the box, 7 for the edge, 9.5 for the circle and
// 11.5 for both twins.
TEST_F(RaycastTest, HitsAreOrderedByDistanceAcrossShapesAndCapped) {
    auto& circle = Object("circle", {10, 0}).AddComponent<CircleCollider2D>(0.5f);
    auto& edge = Object("edge", {7, 0}).AddComponent<EdgeCollider2D>(std::vector<Vec2>{{0, -1}, {0, 1}});
    auto& box = Object("box", {5, 0}).AddComponent<BoxCollider2D>(Vec2{1, 1});
    auto& older = Object("older twin", {12, 0}).AddComponent<CircleCollider2D>(0.5f);
    auto& younger = Object("younger twin", {12, 0}).AddComponent<CircleCollider2D>(0.5f);
    // The twins tie on distance, so creation order decides. Switching the older one off and on
    // makes it the last enabled, which would put it second if ties followed enabling order.
    older.SetEnabled(false);
    older.SetEnabled(true);  // enabled last, still created first

    ASSERT_EQ(Cast({0, 0}, {1, 0}), 5);
    const std::vector<Collider2D*> order = {&box, &edge, &circle, &older, &younger};
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(hits[i].collider, order[i]) << "hit " << i;

    // The limit must keep the two nearest hits, not the first two found: the circle was created
    // before both of them and still has to drop out.
    EXPECT_EQ(world.RaycastAll({0, 0}, {1, 0}, FAR, PhysicsWorld::ALL_LAYERS, hits, 2), 2);
    EXPECT_EQ(hits[0].collider, &box);
    EXPECT_EQ(hits[1].collider, &edge);
    // The vector still holds two hits from the cast before, so this also shows that a limit of 0
    // clears old results.
    EXPECT_EQ(world.RaycastAll({0, 0}, {1, 0}, FAR, PhysicsWorld::ALL_LAYERS, hits, 0), 0);
    EXPECT_TRUE(hits.empty());
}

TEST_F(RaycastTest, MasksTriggersAndVisibility) {
    GameObject& parent = Object("board", {0, 0});
    GameObject& a = Object("a", {5, 0}, &parent.transform());
    GameObject& b = Object("b", {8, 0});
    a.SetLayer(3);
    b.SetLayer(31);
    auto& ca = a.AddComponent<CircleCollider2D>(0.5f);
    auto& cb = b.AddComponent<CircleCollider2D>(0.5f);

    struct MaskCase {
        const char* what;
        uint32_t mask;
        std::vector<Collider2D*> expected;
    };
    // Bit n of the mask stands for layer n. The shifts use an unsigned 1 so that layer 31, the top
    // bit, is as valid as the others. The last mask sets all bits but these two, so a hit there
    // would mean the layer was ignored.
    const std::vector<MaskCase> masks = {
        {"layer 3 only", 1u << 3, {&ca}},
        {"layer 31 only", 1u << 31, {&cb}},
        {"both", (1u << 3) | (1u << 31), {&ca, &cb}},
        {"neither", ~((1u << 3) | (1u << 31)), {}},
    };
    for (const MaskCase& m : masks) {
        SCOPED_TRACE(m.what);
        ASSERT_EQ(Cast({0, 0}, {1, 0}, FAR, m.mask), static_cast<int>(m.expected.size()));
        for (size_t i = 0; i < m.expected.size(); ++i) EXPECT_EQ(hits[i].collider, m.expected[i]);
    }

    // Casts again on each call and returns the colliders in hit order, so every state change below
    // is checked against a fresh query.
    auto visible = [&] {
        Cast({0, 0}, {1, 0});
        std::vector<Collider2D*> out;
        for (const auto& h : hits) out.push_back(h.collider);
        return out;
    };
    ca.SetEnabled(false);
    EXPECT_EQ(visible(), std::vector<Collider2D*>{&cb}) << "disabled collider";
    ca.SetEnabled(true);
    // The child's own collider stays enabled here; an inactive parent alone must be enough to hide
    // it, and activating the parent must bring it back.
    parent.SetActive(false);
    EXPECT_EQ(visible(), std::vector<Collider2D*>{&cb}) << "inactive parent";
    parent.SetActive(true);
    EXPECT_EQ(visible(), (std::vector<Collider2D*>{&ca, &cb})) << "back again";

    cb.SetIsTrigger(true);
    EXPECT_EQ(visible(), (std::vector<Collider2D*>{&ca, &cb})) << "triggers are hit by default";
    world.SetQueriesHitTriggers(false);
    EXPECT_EQ(visible(), std::vector<Collider2D*>{&ca}) << "triggers off";
    EXPECT_EQ(world.OverlapPoint({8, 0}, PhysicsWorld::ALL_LAYERS), nullptr) << "probes follow the same flag";
    // The farther circle is still a trigger, so with the flag left off the casts after the
    // parent's destruction would find nothing.
    world.SetQueriesHitTriggers(true);

    // Destroying the parent takes the child with it. The collider must vanish from queries at
    // once, before FlushDestroyed frees it; after the flush its reference must not be used.
    scene.Destroy(parent);
    EXPECT_EQ(visible(), std::vector<Collider2D*>{&cb}) << "destroyed this frame";
    scene.FlushDestroyed();
    EXPECT_EQ(visible(), std::vector<Collider2D*>{&cb}) << "destroyed and freed";
    EXPECT_EQ(world.pColliderCount(), 1u);
}

TEST_F(RaycastTest, PointProbesAndTheTopmostRule) {
    // The probe point (0.3, 0) lies in both shapes: 0.3 from the centre of a circle of radius 1,
    // and inside a box spanning x from 0 to 1.
    auto& first = Object("first", {0, 0}).AddComponent<CircleCollider2D>(1.0f);
    auto& second = Object("second", {0.5f, 0}).AddComponent<BoxCollider2D>(Vec2{1, 1});
    Object("line", {0, 0}).AddComponent<EdgeCollider2D>();  // passes through the point, has no area
    Object("near", {3, 0}).AddComponent<CircleCollider2D>(0.5f);
    const Vec2 p{0.3f, 0};

    EXPECT_EQ(world.OverlapPoint(p, PhysicsWorld::ALL_LAYERS), &second) << "the most recently enabled wins";
    // Enabling it again makes the circle the most recently enabled, so the single-result probe
    // must switch from the box to the circle.
    first.SetEnabled(false);
    first.SetEnabled(true);
    EXPECT_EQ(world.OverlapPoint(p, PhysicsWorld::ALL_LAYERS), &first);
    std::vector<Collider2D*> all;
    EXPECT_EQ(world.OverlapPointAll(p, PhysicsWorld::ALL_LAYERS, all), 2);
    EXPECT_EQ(all, (std::vector<Collider2D*>{&first, &second}));
    EXPECT_EQ(world.OverlapPoint({2, 2}, PhysicsWorld::ALL_LAYERS), nullptr);
    // An empty mask selects no layer, so even a point inside two shapes finds nothing.
    EXPECT_EQ(world.OverlapPoint(p, 0), nullptr);

    // The map's hit test: zero direction, length 5 -- only what contains the point, in creation order.
    ASSERT_EQ(Cast(p, {0, 0}, 5), 2);
    EXPECT_EQ(hits[0].collider, &first);
    EXPECT_EQ(hits[1].collider, &second);
    for (const auto& h : hits) {
        EXPECT_EQ(h.distance, 0.0f);
        EXPECT_EQ(h.point, p);
        // A probe has no direction to face, so its normal is zero, unlike a ray that starts inside
        // a shape and gets a normal against its direction.
        EXPECT_EQ(h.normal, Vec2{});
    }
    // The nearest circle starts at x = 2.5, only 0.5 from the probe and well within 5, yet it
    // doesn't contain the point.
    EXPECT_EQ(Cast({2, 0}, {0, 0}, 5), 0) << "a probe is a point, not a reach of 5";
}

TEST_F(RaycastTest, HitsFollowAParentThatMoved) {
    GameObject& board = Object("board", {0, 0});
    auto& cell = Object("cell", {2, 0}, &board.transform()).AddComponent<CircleCollider2D>(0.5f);
    ASSERT_EQ(Cast({-5, 0}, {1, 0}), 1);
    ExpectNear(hits[0].point, {1.5f, 0}, "before");

    // No Step is called between the move and the cast, so the query itself has to notice that a
    // parent's transform changed.
    board.transform().SetLocalPosition({0, 10, 0});
    EXPECT_EQ(Cast({-5, 0}, {1, 0}), 0) << "the old place is empty";
    ASSERT_EQ(Cast({-5, 10}, {1, 0}), 1);
    ExpectNear(hits[0].point, {1.5f, 10}, "moved");

    board.transform().SetLocalRotationZ(90);  // the cell swings to (0, 12)
    ASSERT_EQ(Cast({0, 0}, {0, 1}), 1);
    // The turned cell has its centre 12 above the origin, and its radius of 0.5 brings the hit
    // down to 11.5.
    ExpectNear(hits[0].point, {0, 11.5f}, "turned");
    EXPECT_EQ(hits[0].collider, &cell);
    EXPECT_EQ(hits[0].collider->gameObject().pParent(), &board) << "a hit leads to the object and its parent";
}

TEST_F(RaycastTest, BadInputIsRefusedWithALogLine) {
    Object("cell", {2, 0}).AddComponent<CircleCollider2D>(0.5f);
    ScopedLogCapture log;
    EXPECT_EQ(Cast({0, 0}, {NAN, 1}), 0);
    EXPECT_EQ(Cast({0, 0}, {1, 0}, -1), 0);
    EXPECT_EQ(Cast({0, 0}, {1, 0}, NAN), 0);
    // The count is exact: each refused cast logs one line, and none of them is dropped as a
    // repeat.
    EXPECT_EQ(log->Count("PhysicsWorld.RaycastAll: bad ray"), 3u);
    EXPECT_EQ(Cast({0, 0}, {1, 0}, INFINITY), 1) << "an endless ray is fine";
    // A finite distance divided by an infinite maximum is 0, so fraction says nothing about how
    // far an endless ray went; distance does.
    EXPECT_EQ(hits[0].fraction, 0.0f);

    auto& circle = *scene.FindObject("cell")->GetComponent<CircleCollider2D>();
    circle.SetRadius(-1);
    // NaN compares false with everything, so a test for negative values alone would let it
    // through. Both refused values must leave the radius at 0.5.
    circle.SetRadius(NAN);
    EXPECT_TRUE(log->Contains("CircleCollider2D on 'cell': radius -1 is negative", LogLevel::Error));
    EXPECT_TRUE(log->Contains("CircleCollider2D on 'cell': radius NaN is not finite", LogLevel::Error));
    EXPECT_EQ(circle.pRadius(), 0.5f);
}

// The banded index must answer every cast exactly as testing every collider does: random boards of
// bubbles (a honeycomb up to 200 rows, some cells moved, switched off, on other layers or triggers),
// walls and a roof as tall or wide shapes, and edges; random rays from anywhere in every direction,
// bounded and unbounded, with every mask and hit limit the game uses.
TEST(PhysicsWorldIndex, EveryCastEqualsTheBruteForceAnswerOnRandomBoards) {
    // The fixed seed makes each run draw the same boards and rays, so a failing board and cast
    // number can be reproduced.
    std::mt19937 rng(20261224);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int board = 0; board < 12; ++board) {
        SCOPED_TRACE(board);
        Scene scene{"board"};
        PhysicsWorld& world = PhysicsWorld::For(scene);
        // Three heights and two widths make six kinds of board, and twelve rounds build each kind
        // twice with different random contents.
        const int rows = board % 3 == 0 ? 200 : board % 3 == 1 ? 30 : 5;
        const int columns = board % 2 == 0 ? 21 : 41;
        GameObject& container = scene.CreateObject("bubbles");
        container.transform().SetPosition({uniform(-3, 3), uniform(-5, 5), 0});
        std::vector<GameObject*> cells;
        for (int y = 0; y < rows; ++y)
            for (int x = y % 2; x < columns; x += 2) {
                if (uniform(0, 1) < 0.15f) continue;  // a gap
                GameObject& o = scene.CreateObject("cell", &container.transform());
                // Cells in a row are 1 apart, odd rows are shifted by 0.5, and rows are 0.866
                // apart, about half the square root of 3. Neighbours are therefore about 1 apart,
                // and circles of radius 0.5 just about touch.
                o.transform().SetLocalPosition({x * 0.5f - columns * 0.25f, y * 0.866f, 0});
                o.SetLayer(uniform(0, 1) < 0.2f ? 9 : 8);
                auto& c = o.AddComponent<CircleCollider2D>(uniform(0, 1) < 0.9f ? 0.5f : 0.3f);
                if (uniform(0, 1) < 0.05f) c.SetIsTrigger(true);
                cells.push_back(&o);
            }
        const float height = rows * 0.866f;
        GameObject& left = scene.CreateObject("left wall");
        left.transform().SetPosition({-columns * 0.25f - 1, height * 0.5f, 0});
        // With 200 rows this wall is about 193 tall, far larger than a bubble, so the index has to
        // deal with very uneven sizes.
        left.AddComponent<BoxCollider2D>(Vec2{1, height + 20});
        GameObject& roof = scene.CreateObject("roof");
        roof.transform().SetPosition({0, height + 1, 0});
        roof.AddComponent<BoxCollider2D>(Vec2{columns * 0.5f + 4, 0.5f});
        GameObject& line = scene.CreateObject("edge");
        line.AddComponent<EdgeCollider2D>(std::vector<Vec2>{{-6, -2}, {0, height * 0.3f}, {6, -2}});
        GameObject& turned = scene.CreateObject("turned box");
        turned.transform().SetPosition({1, height * 0.6f, 0});
        turned.transform().SetLocalRotationZ(30);
        turned.AddComponent<BoxCollider2D>(Vec2{3, 0.4f});

        std::vector<RaycastHit2D> indexed, brute;
        // The ASSERTs inside return from the lambda alone, which is why it returns nothing. A
        // mismatch ends that batch of casts but not the test.
        auto compareCasts = [&](int casts) {
            for (int i = 0; i < casts; ++i) {
                const Vec2 origin{uniform(-15, 15), uniform(-10, height + 10)};
                const float angle = uniform(0, 2 * PI);
                Vec2 direction{std::cos(angle), std::sin(angle)};
                // Later lines win when several match: i = 0 becomes a level ray, and i = 221, a
                // multiple of both 17 and 13, goes straight up.
                if (i % 17 == 0) direction = {0, 0};       // a point probe
                if (i % 13 == 0) direction = {0, 1};       // straight up
                if (i % 11 == 0) direction = {1, 0};       // level
                const float maxDistance = i % 3 == 0 ? std::numeric_limits<float>::infinity() : uniform(0, 250);
                const uint32_t mask = i % 4 == 0 ? PhysicsWorld::ALL_LAYERS : i % 4 == 1 ? (1u << 8) : (1u << 8 | 1u << 0);
                const size_t maxHits = i % 5 == 0 ? 1 : i % 5 == 1 ? 3 : PhysicsWorld::DEFAULT_MAX_HITS;
                world.SetQueriesHitTriggers(i % 7 != 0);
                // Both answers come from the same world, with only the index switched between
                // them, so the collider pointers can be compared directly.
                world.SetIndexed(true);
                world.RaycastAll(origin, direction, maxDistance, mask, indexed, maxHits);
                world.SetIndexed(false);
                world.RaycastAll(origin, direction, maxDistance, mask, brute, maxHits);
                ASSERT_EQ(indexed.size(), brute.size()) << "cast " << i;
                for (size_t k = 0; k < brute.size(); ++k) {
                    ASSERT_EQ(indexed[k].collider, brute[k].collider) << "cast " << i << " hit " << k;
                    // Exact equality is intended: the index may change which colliders are tested,
                    // but not a single bit of the resulting numbers.
                    ASSERT_EQ(indexed[k].distance, brute[k].distance);
                    ASSERT_EQ(indexed[k].point, brute[k].point);
                    ASSERT_EQ(indexed[k].normal, brute[k].normal);
                }
            }
        };
        compareCasts(300);
        // The board moves, some bubbles go, some change layer: the index follows.
        container.transform().SetPosition(container.transform().GetPosition() + Vec3{0.3f, -2.5f, 0});
        // The comparison leaves the index switched off, so these changes happen while it is out of
        // use and must be picked up when it is switched on again. The two strides overlap, at k =
        // 14 for example, so some cells are both inactive and on a new layer.
        for (size_t k = 0; k < cells.size(); k += 7) cells[k]->SetActive(false);
        for (size_t k = 3; k < cells.size(); k += 11) cells[k]->SetLayer(cells[k]->pLayer() == 8 ? 9 : 8);
        compareCasts(300);
        world.SetIndexed(true);
    }
}

// The trigger step finds its pairs through the same bands: two identical random boards, one
// indexed and one not, touch the same pairs after every step while the board moves.
TEST(PhysicsWorldIndex, TheTriggerStepFindsThePairsTheBruteForceStepFinds) {
    // Each board owns its scene and world, and both draw from the same seed. Entry k of colliders
    // is therefore the same shape in both boards, which lets pairs be matched by position since
    // the pointers differ.
    struct Board {
        Scene scene{"triggers"};
        PhysicsWorld& world = PhysicsWorld::For(scene);
        GameObject& container = scene.CreateObject("bubbles");
        std::vector<Collider2D*> colliders;
        Board(bool indexed) {
            world.SetIndexed(indexed);
            std::mt19937 rng(77);
            auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
            for (int y = 0; y < 60; ++y)
                for (int x = y % 2; x < 21; x += 2) {
                    GameObject& o = scene.CreateObject("cell", &container.transform());
                    // The random offsets and radii break up the even grid, so some neighbours
                    // overlap and others don't. Values in a braced list are evaluated left to
                    // right, which fixes the order of the draws.
                    o.transform().SetLocalPosition({x * 0.5f + uniform(-0.3f, 0.3f), y * 0.866f + uniform(-0.3f, 0.3f), 0});
                    auto& c = o.AddComponent<CircleCollider2D>(uniform(0.2f, 0.7f));
                    c.SetIsTrigger(uniform(0, 1) < 0.2f);
                    colliders.push_back(&c);
                }
            GameObject& wall = scene.CreateObject("wall");
            wall.transform().SetPosition({-1, 25, 0});
            auto& w = wall.AddComponent<BoxCollider2D>(Vec2{1, 60});
            w.SetIsTrigger(true);
            colliders.push_back(&w);
        }
    };
    Board indexed(true), brute(false);
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        indexed.world.Step();
        brute.world.Step();
        ASSERT_EQ(indexed.world.pTouchingPairCount(), brute.world.pTouchingPairCount());
        // Without this, two boards that found no pairs at all would count as agreeing.
        ASSERT_GT(brute.world.pTouchingPairCount(), 0u);
        for (size_t a = 0; a < brute.colliders.size(); ++a) {
            // Only pairs whose first collider is a trigger are compared. A trigger paired with a
            // plain collider is still reached, from the trigger's side.
            if (!brute.colliders[a]->pIsTrigger()) continue;
            for (size_t b = 0; b < brute.colliders.size(); ++b)
                ASSERT_EQ(indexed.world.AreTouching(*indexed.colliders[a], *indexed.colliders[b]),
                          brute.world.AreTouching(*brute.colliders[a], *brute.colliders[b]));
        }
        // The wall isn't a child of the container and stays put, so the bubbles shift against it
        // and existing contacts can end. The move follows the comparison, so the first round
        // checks the starting layout.
        for (Board* board : {&indexed, &brute})
            board->container.transform().SetPosition(board->container.transform().GetPosition() + Vec3{0.37f, -0.8f, 0});
    }
}

TEST(PhysicsWorld, OneWorldPerSceneAndForget) {
    Scene a("a"), b("b");
    PhysicsWorld& wa = PhysicsWorld::For(a);
    EXPECT_EQ(&PhysicsWorld::For(a), &wa);
    EXPECT_NE(&PhysicsWorld::For(b), &wa);
    a.CreateObject("in a").AddComponent<CircleCollider2D>(1.0f);
    std::vector<RaycastHit2D> hits;
    // The same probe at the origin finds nothing in one world and the circle in the other, which
    // shows that the two share no colliders.
    EXPECT_EQ(PhysicsWorld::For(b).RaycastAll({0, 0}, {0, 0}, 0, PhysicsWorld::ALL_LAYERS, hits), 0);
    EXPECT_EQ(wa.RaycastAll({0, 0}, {0, 0}, 0, PhysicsWorld::ALL_LAYERS, hits), 1);

    ScopedLogCapture log;
    // Forgetting a world that still holds colliders is refused with an error, so references to it,
    // such as the one taken above, stay valid.
    PhysicsWorld::Forget(a);
    EXPECT_TRUE(log->Contains("PhysicsWorld.Forget: the world still has 1 colliders", LogLevel::Error));
    EXPECT_EQ(&PhysicsWorld::For(a), &wa) << "a live scene keeps its world";
}

TEST(PhysicsWorld, ASceneDestroyedWithoutForgetLeavesNothingForTheNextOneAtItsAddress) {
    // Placement new puts both scenes at one known address, which makes certain a reuse that the
    // heap would produce only by chance.
    alignas(Scene) unsigned char storage[sizeof(Scene)];
    Scene* first = new (storage) Scene("first");
    PhysicsWorld& old = PhysicsWorld::For(*first);
    // A setting changed from its default and a leftover collider act as markers: either would show
    // up below if the second scene were handed the first one's world.
    old.SetQueriesHitTriggers(false);
    first->CreateObject("trigger").AddComponent<CircleCollider2D>(1.0f).SetIsTrigger(true);
    // Ends the scene but keeps its storage. The reference to its world must not be used from here
    // on.
    first->~Scene();

    Scene* second = new (storage) Scene("second");
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(storage));
    PhysicsWorld& fresh = PhysicsWorld::For(*second);
    EXPECT_TRUE(fresh.pQueriesHitTriggers()) << "settings of the old scene's world are gone";
    EXPECT_EQ(fresh.pColliderCount(), 0u);
    second->CreateObject("cell").AddComponent<CircleCollider2D>(1.0f);
    EXPECT_EQ(fresh.pColliderCount(), 1u);
    // Objects made with placement new aren't destroyed automatically, so this has to run before
    // the storage goes out of scope.
    second->~Scene();
    PhysicsWorld::Forget(*second);  // the owner's call after destroying: harmless when already gone
}

}  // namespace
}  // namespace Tolva::Platform
