#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace Tolva::Platform {
namespace {

// Logs every trigger callback with both names, so two worlds can be compared event by event.
class EventLog : public Component, public ITriggerListener {
public:
    explicit EventLog(std::vector<std::string>& log) : _log(&log) {}
    void OnTriggerEnter2D(Collider2D& other) override { _log->push_back(gameObject().pName() + " enter " + other.gameObject().pName()); }
    void OnTriggerExit2D(Collider2D& other) override { _log->push_back(gameObject().pName() + " exit " + other.gameObject().pName()); }

private:
    std::vector<std::string>* _log;
};

// One random world, built and changed from a seed, so two copies go through the same history.
struct World {
    std::vector<std::string> log;  // before the scene: its teardown still reports exits into it
    Scene scene{"tracking"};
    PhysicsWorld& physics = PhysicsWorld::For(scene);
    GameObject& board = scene.CreateObject("board");
    std::vector<GameObject*> objects;
    std::mt19937 rng;
    int made = 0;

    World(bool tracks, unsigned seed) : rng(seed) {
        physics.SetTracksMoves(tracks);
        for (int y = 0; y < 40; ++y)
            for (int x = y % 2; x < 21; x += 2) Add({x * 0.5f - 5, y * 0.866f}, Uniform(0, 1) < 0.1f);
        GameObject& wall = scene.CreateObject("wall");
        wall.transform().SetPosition({-6, 17, 0});
        wall.AddComponent<BoxCollider2D>(Vec2{1, 40});
        GameObject& roof = scene.CreateObject("roof");
        roof.transform().SetPosition({0, 35, 0});
        roof.AddComponent<BoxCollider2D>(Vec2{14, 0.5f}).SetIsTrigger(true);
        roof.AddComponent<EventLog>(log);
        GameObject& line = scene.CreateObject("edge");
        line.AddComponent<EdgeCollider2D>(std::vector<Vec2>{{-6, -2}, {0, 8}, {6, -2}});
        objects.push_back(&wall);
        objects.push_back(&roof);
        objects.push_back(&line);
    }
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    size_t Pick() { return std::uniform_int_distribution<size_t>(0, objects.size() - 1)(rng); }

    void Add(Vec2 at, bool trigger) {
        GameObject& o = scene.CreateObject("cell" + std::to_string(made++), &board.transform());
        o.transform().SetLocalPosition(at);
        o.SetLayer(Uniform(0, 1) < 0.2f ? 9 : 8);
        o.AddComponent<CircleCollider2D>(Uniform(0.3f, 0.6f)).SetIsTrigger(trigger);
        o.AddComponent<EventLog>(log);
        objects.push_back(&o);
    }

    // One frame's worth of changes of every kind the world must follow.
    void Change(int round) {
        const int moves = round % 9 == 4 ? 0 : static_cast<int>(Uniform(1, 12));
        for (int i = 0; i < moves; ++i) {
            Transform& t = objects[Pick()]->transform();
            t.SetLocalPosition(t.GetLocalPosition() + Vec3{Uniform(-0.4f, 0.4f), Uniform(-0.4f, 0.4f), 0});
        }
        if (round % 7 == 0)  // the whole board scrolls
            board.transform().SetLocalPosition(board.transform().GetLocalPosition() + Vec3{0, Uniform(-1, 1), 0});
        if (round % 11 == 5)  // one flies far above everything
            objects[Pick()]->transform().SetPosition({Uniform(-5, 5), Uniform(60, 90), 0});
        const float r = Uniform(0, 1);
        if (r < 0.3f) Add({Uniform(-5, 5), Uniform(-2, 36)}, Uniform(0, 1) < 0.3f);
        const size_t k = Pick();
        GameObject& o = *objects[k];
        Collider2D* c = o.GetComponent<Collider2D>();
        switch (round % 6) {
            case 0:
                scene.Destroy(o);
                scene.FlushDestroyed();
                objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(k));
                break;
            case 1: o.SetActive(!o.pActiveSelf()); break;
            case 2:
                if (c) c->SetEnabled(!c->pEnabled());
                break;
            case 3: o.SetLayer(o.pLayer() == 8 ? 9 : 8); break;
            case 4:
                if (auto* circle = dynamic_cast<CircleCollider2D*>(c)) circle->SetRadius(Uniform(0.2f, 0.8f));
                break;
            case 5:
                if (c) c->SetIsTrigger(!c->pIsTrigger());
                break;
        }
    }
};

std::string Name(const Collider2D* c) { return c ? c->gameObject().pName() : std::string("(none)"); }

// Re-checking only what moved must answer exactly as re-checking everything: two copies of a random
// world, one tracking moves and one not, go through the same moves, additions, removals, toggles and
// layer, shape and trigger changes, and give the same casts, point probes and trigger events in the
// same order after every frame (some casts also come between the changes of one frame).
TEST(PhysicsWorldTracking, OnlyWhatMovedIsRecheckedWithTheSameAnswers) {
    for (unsigned seed : {3u, 19u, 2026u}) {
        SCOPED_TRACE(seed);
        World tracked(true, seed), full(false, seed);
        std::mt19937 rays(seed * 7 + 1);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rays); };
        std::vector<RaycastHit2D> a, b;
        std::vector<Collider2D*> pa, pb;
        auto compareCasts = [&](int casts) {
            for (int i = 0; i < casts; ++i) {
                const Vec2 origin{uniform(-8, 8), uniform(-4, 40)};
                const float angle = uniform(0, 2 * PI);
                const Vec2 direction = i % 9 == 0 ? Vec2{0, 0} : Vec2{std::cos(angle), std::sin(angle)};
                const float maxDistance = i % 3 == 0 ? std::numeric_limits<float>::infinity() : uniform(0, 60);
                const uint32_t mask = i % 2 == 0 ? PhysicsWorld::ALL_LAYERS : 1u << 8;
                const size_t maxHits = i % 4 == 0 ? 1 : i % 4 == 1 ? 8 : PhysicsWorld::DEFAULT_MAX_HITS;
                tracked.physics.RaycastAll(origin, direction, maxDistance, mask, a, maxHits);
                full.physics.RaycastAll(origin, direction, maxDistance, mask, b, maxHits);
                ASSERT_EQ(a.size(), b.size()) << "cast " << i;
                for (size_t k = 0; k < a.size(); ++k) {
                    ASSERT_EQ(Name(a[k].collider), Name(b[k].collider)) << "cast " << i << " hit " << k;
                    ASSERT_EQ(a[k].distance, b[k].distance);
                    ASSERT_EQ(a[k].point, b[k].point);
                    ASSERT_EQ(a[k].normal, b[k].normal);
                }
                tracked.physics.OverlapPointAll(origin, mask, pa);
                full.physics.OverlapPointAll(origin, mask, pb);
                ASSERT_EQ(pa.size(), pb.size()) << "probe " << i;
                for (size_t k = 0; k < pa.size(); ++k) ASSERT_EQ(Name(pa[k]), Name(pb[k]));
            }
        };
        for (int round = 0; round < 120; ++round) {
            SCOPED_TRACE(round);
            tracked.Change(round);
            full.Change(round);
            if (round % 5 == 2) compareCasts(5);  // casts in the middle of a frame's changes
            tracked.Change(round + 1);
            full.Change(round + 1);
            for (int step = 0; step < (round % 4 == 0 ? 2 : 1); ++step) {  // the second with nothing changed
                tracked.physics.Step();
                full.physics.Step();
            }
            ASSERT_EQ(tracked.log, full.log);
            ASSERT_EQ(tracked.physics.pColliderCount(), full.physics.pColliderCount());
            ASSERT_EQ(tracked.physics.pTouchingPairCount(), full.physics.pTouchingPairCount());
            compareCasts(30);
        }
        EXPECT_FALSE(full.log.empty());
    }
}

}  // namespace
}  // namespace Tolva::Platform
