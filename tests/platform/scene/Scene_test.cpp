/*
 * Checks the life of objects in a Scene: destroying them, ticking their components, making them
 * from templates and finding them by name. Destruction has two stages: Destroy marks the subtree
 * and disables its components at once, then FlushDestroyed calls OnDestroy, tells the listeners
 * and removes the objects. Recorder and the listener write to one event log, so the tests can
 * compare the exact order. After a flush, references to the removed objects must not be used.
 */
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace Tolva::Platform {
namespace {

class Recorder : public Component {
public:
    Recorder(std::vector<std::string>& log, std::string label) : _log(log), _label(std::move(label)) {}
    void OnDisable() override { _log.push_back("disable " + _label); }
    void OnDestroy() override { _log.push_back("destroy " + _label); }

private:
    std::vector<std::string>& _log;
    std::string _label;
};

class Ticker : public Component {
public:
    // Signing up for updates here means a test only has to add the component. onTick may be empty,
    // as when nullptr is passed; such a ticker just counts.
    explicit Ticker(std::function<void(Ticker&, float)> onTick) : _onTick(std::move(onTick)) { WantUpdates(); }
    void Update(float dt) override {
        ++ticks;
        if (_onTick) _onTick(*this, dt);
    }
    int ticks = 0;

private:
    std::function<void(Ticker&, float)> _onTick;
};

class SceneDestroy : public ::testing::Test {
protected:
    std::vector<std::string> events;  // before the scene: its objects write here while it is destroyed
    Scene scene{"game"};

    GameObject& Make(const char* name, GameObject* parent = nullptr) {
        GameObject& o = scene.CreateObject(name, parent ? &parent->transform() : nullptr);
        o.AddComponent<Recorder>(events, name);
        return o;
    }
    void ListenForDestroys() {
        scene.AddDestroyListener([this](GameObject& o) { events.push_back("listener " + o.pName()); });
    }
};

TEST_F(SceneDestroy, AParentTakesItsChildrenAtTheEndOfTheFrame) {
    GameObject& popup = Make("popup");
    GameObject& star = Make("star", &popup);
    GameObject& glow = Make("glow", &star);
    Make("other");
    ListenForDestroys();
    // Taken while star still exists: after the flush the reference dangles, but the handle can
    // still be asked.
    Lifetime starLife = star.pLifetime();
    ASSERT_EQ(scene.pObjectCount(), 4u);

    scene.Destroy(popup);
    // Marked now, still readable this frame.
    EXPECT_TRUE(glow.pIsDestroyed());
    EXPECT_EQ(glow.pName(), "glow");
    EXPECT_EQ(scene.FindObject("star"), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"disable popup", "disable star", "disable glow"}));
    EXPECT_TRUE(starLife.pIsAlive());
    // If this call queued star again, the exact event list below would show it twice.
    scene.Destroy(star);  // already going with its parent: harmless

    events.clear();
    scene.FlushDestroyed();
    // For each object OnDestroy comes before the listener, and a parent is finished before its
    // child.
    EXPECT_EQ(events, (std::vector<std::string>{"destroy popup", "listener popup", "destroy star", "listener star",
                                                "destroy glow", "listener glow"}));
    EXPECT_FALSE(starLife.pIsAlive());
    EXPECT_EQ(scene.pObjectCount(), 1u);
    EXPECT_EQ(scene.pRootCount(), 1);
    EXPECT_NE(scene.FindObject("other"), nullptr);
}

TEST_F(SceneDestroy, CallbacksThatDestroyOrCreateAreFlushedInTheSameCall) {
    GameObject& shot = Make("shot");
    Make("trail");
    scene.AddDestroyListener([this](GameObject& o) {
        // The listener also hears of trail and late child. Without the name test it would look up
        // trail again then, and since objects marked as destroyed are not found, it would
        // dereference null.
        if (o.pName() == "shot") {
            scene.Destroy(*scene.FindObject("trail"));
            // Created under a dying object: dies with it.
            scene.CreateObject("late child", &o.transform());
        }
    });
    ListenForDestroys();
    scene.Destroy(shot);
    scene.FlushDestroyed();
    EXPECT_EQ(scene.pObjectCount(), 0u);
    EXPECT_FALSE(scene.pHasPendingDestroys());
    // late child has no Recorder, so the listener's entry is its only trace in the log.
    EXPECT_EQ(std::count(events.begin(), events.end(), "listener late child"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "listener trail"), 1);
}

TEST_F(SceneDestroy, RemovedListenersAndForeignObjectsAreLeftAlone) {
    ScopedLogCapture log;
    Scene other("map");
    GameObject& foreign = other.CreateObject("foreign");
    uint64_t id = scene.AddDestroyListener([this](GameObject&) { events.push_back("removed listener"); });
    scene.RemoveDestroyListener(id);
    scene.Destroy(foreign);
    EXPECT_TRUE(log->Contains("Scene 'game': cannot destroy 'foreign', it belongs to scene 'map'", LogLevel::Error));
    EXPECT_FALSE(foreign.pIsDestroyed());
    // A destroy that goes through is needed here, since the refused one could not show that the
    // removed listener stays silent.
    GameObject& mine = Make("mine");
    scene.Destroy(mine);
    scene.FlushDestroyed();
    EXPECT_EQ(std::count(events.begin(), events.end(), "removed listener"), 0);
}

TEST_F(SceneDestroy, DestroyingTheSceneDestroysEverything) {
    int listened = 0;
    {
        // The end of the block destroys the scene without any Destroy or flush call. events and
        // listened are declared outside it, so they outlive the callbacks that write to them. Both
        // objects are disabled before the first is destroyed.
        Scene local("loading");
        GameObject& root = local.CreateObject("root");
        root.AddComponent<Recorder>(events, "root");
        local.CreateObject("child", &root.transform()).AddComponent<Recorder>(events, "child");
        local.AddDestroyListener([&](GameObject&) { ++listened; });
    }
    EXPECT_EQ(listened, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"disable root", "disable child", "destroy root", "destroy child"}));
}

TEST(SceneUpdate, TicksActiveEnabledComponentsOnly) {
    Scene scene("game");
    GameObject& a = scene.CreateObject("a");
    GameObject& b = scene.CreateObject("b");
    GameObject& c = scene.CreateObject("c");
    Ticker* added = nullptr;
    float seen = 0;
    // Adds a component in the middle of the update walk, on the first tick only. It stays at 0
    // ticks in this frame and gets its first in the next.
    Ticker& ta = a.AddComponent<Ticker>([&](Ticker&, float dt) {
        seen += dt;
        if (!added) added = &a.AddComponent<Ticker>(nullptr);  // starts next frame
    });
    Ticker& tb = b.AddComponent<Ticker>(nullptr);
    // Destroys b from a tick of another object, while the scene is still walking its components.
    Ticker& tc = c.AddComponent<Ticker>([&](Ticker&, float) { scene.Destroy(b); });
    tb.SetEnabled(false);

    scene.Update(0.5f);
    EXPECT_EQ(ta.ticks, 1);
    EXPECT_FLOAT_EQ(seen, 0.5f);
    EXPECT_EQ(tb.ticks, 0);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->ticks, 0);

    tb.SetEnabled(true);  // b is destroyed now: no tick either way
    c.SetActive(false);
    scene.Update(0.5f);
    EXPECT_EQ(added->ticks, 1);
    EXPECT_EQ(tb.ticks, 0);
    EXPECT_EQ(tc.ticks, 1);
    scene.FlushDestroyed();
    scene.Update(0.5f);
    // One tick for each of the three frames. tb is not read again, because the flush removed b
    // along with its components.
    EXPECT_EQ(ta.ticks, 3);
}

TEST(SceneObjects, InstantiateAndFind) {
    ScopedLogCapture log;
    Scene scene("game");
    Scene other("map");
    GameObject& wheel = scene.CreateObject("wheel");
    // The return type is spelled out because the lambda would otherwise return a GameObject by
    // value, not the object in the scene.
    auto piece = [](Scene& s, Transform* parent) -> GameObject& {
        GameObject& p = s.CreateObject("Piece", parent);
        s.CreateObject("Pin", &p.transform());
        return p;
    };
    for (int i = 0; i < 3; ++i) {
        GameObject* made = scene.Instantiate(piece, &wheel.transform());
        ASSERT_NE(made, nullptr);
        made->SetName("Piece " + std::to_string(i + 1));
        made->transform().SetRotationZ(static_cast<float>(i) * 45.0f);
    }
    EXPECT_EQ(wheel.pChildCount(), 3);
    EXPECT_EQ(scene.FindObject("Piece 3")->transform().GetRotationZ(), 90.0f);
    // Three objects are called Pin; the search returns the one under the first piece.
    EXPECT_EQ(scene.FindObject("Pin")->pParent()->pName(), "Piece 1");

    // This template ignores the scene it is given and creates its object in other; Instantiate
    // notices, logs an error and returns null.
    GameObject* wrong = scene.Instantiate([&](Scene&, Transform*) -> GameObject& { return other.CreateObject("x"); });
    EXPECT_EQ(wrong, nullptr);
    EXPECT_TRUE(log->Contains("the template made 'x' in scene 'map'", LogLevel::Error));
}

}  // namespace
}  // namespace Tolva::Platform
