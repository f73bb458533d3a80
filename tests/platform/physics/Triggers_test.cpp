/*
 * Checks that trigger overlaps in a 2D physics world are reported as one enter and one exit per
 * change. Test objects carry a listener that appends each callback to a log shared by the whole
 * fixture. A test moves, disables or destroys objects, steps the world, then drains the log and
 * compares it with the exact lines expected, order included. Enters come out of a step, while
 * exits caused by disabling or destroying are expected before the next one, so where a test drains
 * the log matters as much as what it finds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace Tolva::Platform {
namespace {

// Records "enter other" / "exit other" and can act from inside a callback.
class Recorder : public Component, public ITriggerListener {
public:
    // Keeps only the address, so the vector must outlive the component, including the exits sent
    // while the scene is torn down.
    explicit Recorder(std::vector<std::string>& log) : _log(&log) {}
    // The line is logged and the count raised before onEnter runs, because onEnter may destroy and
    // free the other object; other must not be used after that call.
    void OnTriggerEnter2D(Collider2D& other) override {
        _log->push_back(gameObject().pName() + " enter " + other.gameObject().pName());
        ++touching;
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit2D(Collider2D& other) override {
        _log->push_back(gameObject().pName() + " exit " + other.gameObject().pName());
        --touching;
    }
    // Enters minus exits so far, so it is back at 0 once every overlap has ended.
    int touching = 0;
    std::function<void(Collider2D&)> onEnter;

private:
    std::vector<std::string>* _log;
};

class TriggersTest : public ::testing::Test {
protected:
    std::vector<std::string> log;  // before the scene: its teardown still reports exits into it
    Scene scene{"wheel"};
    // Needs the scene to exist already, so it has to stay declared after it.
    PhysicsWorld& world = PhysicsWorld::For(scene);

    // The box reaches 0.2 to each side and 0.3 up and down from its centre; the distances in the
    // tests are chosen against these edges.
    GameObject& Stopper(Vec2 at) {
        GameObject& o = scene.CreateObject("stopper");
        o.transform().SetLocalPosition(at);
        o.AddComponent<BoxCollider2D>(Vec2{0.4f, 0.6f}).SetIsTrigger(true);
        o.AddComponent<Recorder>(log);
        return o;
    }
    // With a parent, the position is local to it, so turning the parent carries the pin round. The
    // pin is no trigger itself; the stopper is.
    GameObject& Pin(const std::string& name, Vec2 at, Transform* parent = nullptr) {
        GameObject& o = scene.CreateObject(name, parent);
        o.transform().SetLocalPosition(at);
        o.SetTag("PinPoint");
        o.AddComponent<CircleCollider2D>(0.2f);
        o.AddComponent<Recorder>(log);
        return o;
    }
    // Leaves the log empty, so each call returns just the events since the one before.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

TEST_F(TriggersTest, RotatingPinsPassTheStopperOnceEach) {
    GameObject& stopper = Stopper({0, 3});
    GameObject& wheel = scene.CreateObject("wheel");
    for (int i = 0; i < 4; ++i) Pin("pin" + std::to_string(i), Rotate({3, 0}, 90.0f * static_cast<float>(i)), &wheel.transform());

    // Two full turns in 3-degree steps; the stopper sits at 90 degrees.
    std::vector<std::string> events;
    int maxTouching = 0;
    for (int step = 1; step <= 240; ++step) {
        // The angle is absolute: step 30 gives 90 degrees and step 240 gives 720. At radius 3 a
        // pin moves about 0.16 per step, well under the width of the overlap, so no pass is
        // stepped over.
        wheel.transform().SetLocalRotationZ(3.0f * static_cast<float>(step));
        world.Step();
        for (auto& e : Take()) events.push_back(e);
        maxTouching = std::max(maxTouching, stopper.GetComponent<Recorder>()->touching);
    }
    std::vector<std::string> stopperEvents;
    // Matches only at position 0, so "pin1 enter stopper" is left out.
    for (const auto& e : events)
        if (e.rfind("stopper", 0) == 0) stopperEvents.push_back(e);
    // pin1 starts under the stopper; turning counter-clockwise, pin0, pin3, pin2 and pin1 come by in turn,
    // and after two turns pin1 is under it again.
    std::vector<std::string> expected = {"stopper enter pin1", "stopper exit pin1"};
    for (int turn = 0; turn < 2; ++turn)
        for (const char* pin : {"pin0", "pin3", "pin2", "pin1"}) {
            expected.push_back(std::string("stopper enter ") + pin);
            expected.push_back(std::string("stopper exit ") + pin);
        }
    // The last pin1 is still under the stopper at step 240, so its exit is dropped: 2 + 16 - 1 =
    // 17 lines, and 34 events with the pins' own.
    expected.pop_back();
    EXPECT_EQ(stopperEvents, expected);
    EXPECT_EQ(maxTouching, 1) << "never two pins at once";
    EXPECT_EQ(events.size(), 2 * stopperEvents.size()) << "each pin hears the same change";
}

TEST_F(TriggersTest, EnterAndExitOncePerOverlapChange) {
    GameObject& stopper = Stopper({0, 0});
    GameObject& pin = Pin("pin", {5, 0});
    struct Move {
        const char* what;
        float x;
        std::vector<std::string> events;
    };
    // Rows build on each other, since the same pin moves on from where the last row left it.
    // Contact along x ends at 0.2 + 0.2 = 0.4, so 0.35 touches and 1 does not.
    const std::vector<Move> moves = {
        {"far away", 5, {}},
        {"touching", 0.35f, {"stopper enter pin", "pin enter stopper"}},
        {"still inside", 0.1f, {}},
        {"gone", 1, {"stopper exit pin", "pin exit stopper"}},
        {"gone still", 2, {}},
        {"back", 0, {"stopper enter pin", "pin enter stopper"}},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        pin.transform().SetLocalPosition({m.x, 0, 0});
        world.Step();
        EXPECT_EQ(Take(), m.events);
    }
    EXPECT_TRUE(world.AreTouching(*stopper.GetComponent<Collider2D>(), *pin.GetComponent<Collider2D>()));

    // Leaving the world ends the pair at once, to both objects; re-entering starts a new one next step.
    pin.GetComponent<Collider2D>()->SetEnabled(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"stopper exit pin", "pin exit stopper"}));
    world.Step();
    EXPECT_EQ(Take(), std::vector<std::string>{});
    pin.GetComponent<Collider2D>()->SetEnabled(true);
    EXPECT_EQ(Take(), std::vector<std::string>{}) << "enters wait for the step";
    world.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"stopper enter pin", "pin enter stopper"}));
    // Switches off the whole object rather than one collider; both sides still hear the exit, the
    // inactive stopper included.
    stopper.SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"stopper exit pin", "pin exit stopper"}));
    EXPECT_EQ(world.pTouchingPairCount(), 0u);
}

TEST_F(TriggersTest, ShapesThatCountAsOverlapping) {
    Stopper({0, 0});  // box 0.4 x 0.6, trigger
    struct Case {
        const char* what;
        std::function<void(GameObject&)> add;
        Vec2 at;
        float rotation;
        bool touching;
    };
    // Near misses and near hits around the box. The first circle reaches x = 0.39 - 0.2 = 0.19,
    // just inside the edge at 0.2. The second is 0.16 from the corner on both axes, about 0.226
    // away and beyond its radius, though the bounding boxes overlap. The small box turned by 45
    // degrees reaches 0.141 instead of 0.1, so from 0.34 it gets to 0.199.
    const std::vector<Case> cases = {
        {"circle beside the box", [](GameObject& o) { o.AddComponent<CircleCollider2D>(0.2f); }, {0.39f, 0}, 0, true},
        {"circle off the corner", [](GameObject& o) { o.AddComponent<CircleCollider2D>(0.2f); }, {0.36f, 0.46f}, 0,
         false},
        {"box turned into the gap", [](GameObject& o) { o.AddComponent<BoxCollider2D>(Vec2{0.2f, 0.2f}); },
         {0.34f, 0}, 45, true},
        {"box turned clear", [](GameObject& o) { o.AddComponent<BoxCollider2D>(Vec2{0.2f, 0.2f}); }, {0.36f, 0.42f},
         45, false},
        {"edge crossing", [](GameObject& o) { o.AddComponent<EdgeCollider2D>(); }, {0, 0.2f}, 0, true},
        {"edge above", [](GameObject& o) { o.AddComponent<EdgeCollider2D>(); }, {0, 0.31f}, 0, false},
        {"circle trigger", [](GameObject& o) { o.AddComponent<CircleCollider2D>(0.2f).SetIsTrigger(true); },
         {0.3f, 0}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& o = scene.CreateObject("other");
        o.transform().SetLocalPosition(c.at);
        o.transform().SetLocalRotationZ(c.rotation);
        c.add(o);
        world.Step();
        // Counts pairs instead of reading the log, so the result does not depend on who listens;
        // "other" has no Recorder.
        EXPECT_EQ(world.pTouchingPairCount(), c.touching ? 1u : 0u);
        // Removes this case's object before the next one, or its pair would be counted again.
        scene.Destroy(o);
        scene.FlushDestroyed();
        Take();
    }
}

TEST_F(TriggersTest, NoCallbackIntoADestroyedObject) {
    GameObject& stopper = Stopper({0, 0});
    GameObject& pin = Pin("pin", {0, 0});
    world.Step();
    Take();

    // The exit is expected from Destroy itself, before FlushDestroyed runs.
    scene.Destroy(pin);
    EXPECT_EQ(Take(), std::vector<std::string>{"stopper exit pin"}) << "the destroyed side is not told";
    scene.FlushDestroyed();
    world.Step();
    EXPECT_EQ(Take(), std::vector<std::string>{});

    // A listener that destroys the other side and frees it at once, inside the enter.
    GameObject& a = Pin("a", {0, 0});
    GameObject& b = Pin("b", {0.1f, 0});
    (void)a;
    (void)b;
    // The exit arrives nested inside the enter, which is why each pin's two lines stand together
    // below. The step must then go on to the second pair after the first pin has been freed.
    stopper.GetComponent<Recorder>()->onEnter = [&](Collider2D& other) {
        scene.Destroy(other.gameObject());
        scene.FlushDestroyed();
    };
    world.Step();
    // Each enter the stopper got is closed by an exit when the pin goes; the pins, destroyed before
    // their turn came, hear nothing -- and nothing touches their freed memory (the sanitizer build checks).
    EXPECT_EQ(Take(), (std::vector<std::string>{"stopper enter a", "stopper exit a", "stopper enter b",
                                                "stopper exit b"}));
    // Only the stopper's collider is left; both freed pins have dropped out of the world.
    EXPECT_EQ(world.pColliderCount(), 1u);
    EXPECT_EQ(world.pTouchingPairCount(), 0u);
    world.Step();
    EXPECT_EQ(Take(), std::vector<std::string>{});
}

}  // namespace
}  // namespace Tolva::Platform
