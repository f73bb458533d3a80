/*
 * Exercises the object pool by counting what its factory makes and what its destructor frees, and
 * by recording the calls each pooled object gets. Objects move between active and idle: Spawn
 * takes an idle one or makes one, Despawn parks it again, and the pool owns it in both states.
 * Most tests use a pool of Bubble objects sized for three and check made, active and idle counts
 * together, so that an object lost or parked twice shows up. The last ones use a type with no
 * hooks and a factory that returns null.
 */
#include "platform/container/MemoryPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace Tolva::Platform {
namespace {

// The pooled object doubles as a probe: it has the optional members the pool calls and notes each
// call. Its destructor counts into an int owned by the fixture, which therefore has to outlive it.
struct Bubble {
    explicit Bubble(int& destroyed) : destroyedCount(destroyed) {}
    ~Bubble() { ++destroyedCount; }
    void SetActive(bool a) {
        active = a;
        ++activeCalls;
    }
    void OnSpawned(int c, std::string tag, MemoryPool<Bubble>& p) {
        // Throws before any field is written, so a refused spawn leaves the object's colour, label
        // and count as they were.
        if (c < 0) throw std::invalid_argument("negative colour");
        colour = c;
        label = std::move(tag);
        pool = &p;
        ++spawned;
    }
    void OnDespawned() { ++despawned; }

    int& destroyedCount;
    bool active = true;  // a fresh object is active until the pool parks it
    int activeCalls = 0;
    int colour = -1;
    std::string label;
    MemoryPool<Bubble>* pool = nullptr;
    int spawned = 0;
    int despawned = 0;
};

struct PoolFixture : ::testing::Test {
    // The counters are declared before the pool on purpose. Members are destroyed in reverse
    // order, so the pool goes first and its objects can still count into destroyed.
    int destroyed = 0;
    int made = 0;
    std::unique_ptr<MemoryPool<Bubble>> pool = MakePool(3);

    // Each pool made here shares the fixture's two counters through the captured this, including a
    // second pool made inside a test.
    std::unique_ptr<MemoryPool<Bubble>> MakePool(size_t size) {
        return std::make_unique<MemoryPool<Bubble>>(
            [this] {
                ++made;
                return std::make_unique<Bubble>(destroyed);
            },
            size);
    }
};

TEST_F(PoolFixture, PrefillParksInactiveObjects) {
    EXPECT_EQ(pool->pTotalCount(), 0u) << "nothing is made before Prefill";
    pool->Prefill();
    // The second call must add nothing: three objects in total, not six.
    pool->Prefill();
    EXPECT_EQ(made, 3);
    EXPECT_EQ(pool->pIdleCount(), 3u);
    EXPECT_EQ(pool->pActiveCount(), 0u);
    Bubble& b = pool->Spawn(1, "x");
    Bubble& c = pool->Spawn(2, "y");
    pool->Despawn(c);
    EXPECT_TRUE(b.active);
    EXPECT_FALSE(c.active);
    EXPECT_EQ(made, 3);
}

TEST_F(PoolFixture, ReserveMakesIdleObjectsUpToATotalAndThenSpawnsMakeNothing) {
    pool->Prefill();
    pool->Spawn(1, "a");
    pool->Spawn(2, "b");
    pool->Reserve(6);  // 2 active, so 4 idle
    EXPECT_EQ(made, 6);
    EXPECT_EQ(pool->pIdleCount(), 4u);
    pool->Reserve(4);  // already holds more: nothing
    EXPECT_EQ(made, 6);
    std::set<Bubble*> spawned;
    for (int i = 0; i < 4; ++i) {
        Bubble& b = pool->Spawn(i, "c");
        EXPECT_TRUE(b.active);
        spawned.insert(&b);
    }
    EXPECT_EQ(spawned.size(), 4u);
    EXPECT_EQ(made, 6) << "what was reserved is handed out without making more";
    for (Bubble* b : spawned) EXPECT_EQ(b->pool, pool.get());
}

TEST_F(PoolFixture, GrowsOnDemandAndReusesTheLastParked) {
    pool->Prefill();
    std::set<Bubble*> distinct;
    for (int i = 0; i < 5; ++i) distinct.insert(&pool->Spawn(i, "b"));
    EXPECT_EQ(distinct.size(), 5u);
    EXPECT_EQ(pool->pTotalCount(), 5u);
    EXPECT_EQ(pool->pActiveCount(), 5u);
    EXPECT_EQ(pool->pIdleCount(), 0u);
    // The first star turns the iterator into a Bubble*, the second into the object.
    Bubble& back = **distinct.begin();
    pool->Despawn(back);
    EXPECT_EQ(&pool->Spawn(9, "again"), &back);
    // Three came from Prefill and two from growth; the sixth spawn reused the parked one.
    EXPECT_EQ(made, 5);
}

TEST_F(PoolFixture, OnSpawnedReceivesArgumentsAndThePool) {
    // No Prefill here, so Spawn has to make the object itself. The pool appends its own reference
    // as the last argument of OnSpawned.
    Bubble& b = pool->Spawn(4, std::string("red"));
    EXPECT_EQ(b.colour, 4);
    EXPECT_EQ(b.label, "red");
    EXPECT_EQ(b.pool, pool.get());
    EXPECT_TRUE(b.active);
}

TEST_F(PoolFixture, SecondDespawnIsHarmless) {
    Bubble& b = pool->Spawn(1, "a");
    pool->Despawn(b);
    pool->Despawn(b);
    EXPECT_EQ(b.despawned, 1);
    EXPECT_EQ(pool->pIdleCount(), 1u);
    EXPECT_EQ(pool->pActiveCount(), 0u);
    // Had it been parked twice, these two spawns would hand out the same object.
    EXPECT_NE(&pool->Spawn(1, "a"), &pool->Spawn(2, "b"));
}

TEST_F(PoolFixture, DespawnAllHandsBackOnlyTheActiveObjectsOnce) {
    pool->Prefill();
    Bubble& a = pool->Spawn(1, "a");
    Bubble& b = pool->Spawn(2, "b");
    // Takes the last of the three prefilled objects, so that DespawnAll meets two active objects
    // and one already parked.
    Bubble& idle = pool->Spawn(3, "c");
    pool->Despawn(idle);
    pool->DespawnAll();
    pool->DespawnAll();
    EXPECT_EQ(a.despawned, 1);
    EXPECT_EQ(b.despawned, 1);
    EXPECT_EQ(idle.despawned, 1);
    EXPECT_FALSE(a.active);
    EXPECT_EQ(pool->pActiveCount(), 0u);
    EXPECT_EQ(pool->pIdleCount(), 3u);
    std::set<Bubble*> distinct;
    for (int i = 0; i < 3; ++i) distinct.insert(&pool->Spawn(i, "again"));
    EXPECT_EQ(distinct.size(), 3u) << "each object parked once";
    EXPECT_EQ(made, 3);
}

TEST_F(PoolFixture, ForeignDespawnIsLoggedAndIgnored) {
    ScopedLogCapture log;
    // Size 0 only concerns prefilling: the spawn below still makes an object, owned by this other
    // pool.
    auto other = MakePool(0);
    Bubble& stranger = other->Spawn(1, "s");
    pool->Prefill();
    pool->Despawn(stranger);
    EXPECT_TRUE(log->Contains("does not own", LogLevel::Error));
    EXPECT_TRUE(log->Contains("Bubble", LogLevel::Error));
    EXPECT_EQ(pool->pIdleCount(), 3u);
    EXPECT_EQ(other->pActiveCount(), 1u);
    EXPECT_TRUE(stranger.active);
}

TEST_F(PoolFixture, FailedSpawnGoesBackIdle) {
    // The object is made before OnSpawned throws. It is not lost but parked, and the next spawn
    // takes it, which is why the total stays at 1.
    EXPECT_THROW(pool->Spawn(-1, "bad"), std::invalid_argument);
    EXPECT_EQ(pool->pActiveCount(), 0u);
    EXPECT_EQ(pool->pIdleCount(), 1u);
    Bubble& b = pool->Spawn(2, "ok");
    EXPECT_EQ(b.colour, 2);
    EXPECT_EQ(pool->pTotalCount(), 1u);
}

TEST_F(PoolFixture, ParkAndUnparkHooks) {
    std::vector<std::string> events;
    pool->Prefill();
    pool->SetParkHook([&](Bubble&) { events.push_back("park"); });  // runs on the three already idle
    pool->SetUnparkHook([&](Bubble& b) { events.push_back(b.active ? "unpark-active" : "unpark-inactive"); });
    Bubble& b = pool->Spawn(1, "a");
    pool->Despawn(b);
    EXPECT_EQ(events, (std::vector<std::string>{"park", "park", "park", "unpark-inactive", "park"}))
        << "unpark runs before the object is activated";
}

TEST_F(PoolFixture, DestroysActiveAndIdleObjectsWithItself) {
    pool->Prefill();
    pool->Spawn(1, "a");
    pool->Spawn(2, "b");
    pool->Spawn(3, "c");
    pool->Spawn(4, "d");
    // With three prefilled, the fourth and fifth spawns each make one more. This leaves four
    // active and one idle, so both kinds are there when the pool is destroyed.
    pool->Despawn(pool->Spawn(5, "e"));
    pool.reset();
    EXPECT_EQ(destroyed, 5);
}

// Objects without any of the optional members: nothing to call, the counts still hold.
struct Plain {};

TEST(MemoryPool, PlainObjects) {
    MemoryPool<Plain> pool([] { return std::make_unique<Plain>(); }, 1);
    Plain& p = pool.Spawn();
    Plain& q = pool.Spawn();
    pool.Despawn(p);
    EXPECT_TRUE(pool.pOwns(q));
    EXPECT_EQ(pool.pActiveCount(), 1u);
    EXPECT_EQ(pool.pIdleCount(), 1u);
}

TEST(MemoryPool, NullFactoryResultIsAnError) {
    // The pool must turn a null result into an exception that names the type, and must not count
    // the null as an object.
    MemoryPool<Plain> pool([] { return std::unique_ptr<Plain>(); }, 1);
    try {
        pool.Prefill();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Plain"), std::string::npos) << e.what();
    }
    EXPECT_EQ(pool.pTotalCount(), 0u);
}

}  // namespace
}  // namespace Tolva::Platform
