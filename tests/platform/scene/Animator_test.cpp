/*
 * Drives an Animator through whole scene updates and checks what comes out: the pose, alpha and
 * sprite it writes, the events it fires and the state it reports. The fixture holds one scene, one
 * object and its animator; a test builds clips by hand, adds them, plays one and steps the scene.
 * Tick() returns the event names recorded during that one update, so an event shows up there only
 * if a listener that records it was registered first. Log captures catch the messages for refused
 * input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Scene.h"
#include "platform/tweens/TweenTargets.h"

namespace Tolva::Platform {
namespace {

// No test hands this to the animator: being a component of the same object is enough for the alpha
// and sprite tracks to reach it. Sprite names are appended, not overwritten, so a redundant set
// would show as an extra entry.
class FakeRenderer : public Component, public IAlphaTarget, public ISpriteTarget {
public:
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
    void SetSpriteName(const std::string& name) override { sprites.push_back(name); }
    float alpha = 1;
    std::vector<std::string> sprites;
};

class AnimatorTest : public ::testing::Test {
protected:
    // Declaration order matters for these three: initialisers run top to bottom, and each one uses
    // the one before it.
    Scene scene{"anim"};
    GameObject& object = scene.CreateObject("chest");
    Animator& animator = object.AddComponent<Animator>();
    std::vector<std::string> fired;

    void Listen(std::initializer_list<const char*> names) {
        // The lambda keeps the bare pointer, not a copy of the text, so the names must outlive the
        // animator. String literals do.
        for (const char* n : names) animator.AddEventListener(n, [this, n] { fired.push_back(n); });
    }
    std::vector<std::string> Tick(float dt) {
        fired.clear();
        scene.Update(dt);
        return fired;
    }
    static AnimationClip Clip(std::string name, float duration, bool loop,
                              std::vector<AnimationEvent> events = {}) {
        AnimationClip c;
        c.name = std::move(name);
        c.duration = duration;
        c.loop = loop;
        c.events = std::move(events);
        return c;
    }
};

using Events = std::vector<std::string>;

TEST_F(AnimatorTest, KeysInterpolateAndTheClipStopsAtItsEnd) {
    FakeRenderer& renderer = object.AddComponent<FakeRenderer>();
    AnimationClip c = Clip("open", 2, false);
    c.localPosition = {{1, {10, 0, 0}}, {0, {0, 0, 0}}, {2, {10, 20, 0}}};  // unsorted on purpose
    c.localScale = {{0, {1, 1, 1}}, {2, {3, 3, 1}}};
    c.rotationZ = {{0, 0}, {2, 90}};
    c.alpha = {{0.5f, 0}, {1.5f, 1}};
    c.sprites = {{0, "closed"}, {1.2f, "open"}};
    animator.AddClip(c);
    animator.Play("open");

    struct Row {
        // Used only to label a failure. The loop steps by a fixed 0.5 s, so rows must stay 0.5 s
        // apart.
        float t;
        Vec3 position;
        float scale, rotation, alpha;
        Events sprites;
        bool playing;
    };
    // At 1.0 s alpha is halfway between its keys at 0.5 and 1.5, hence 0.5, and past the last key
    // it stays at 1. The sprite key at 1.2 first shows in the 1.5 row, the first update to reach
    // it.
    const std::vector<Row> rows = {
        {0.5f, {5, 0, 0}, 1.5f, 22.5f, 0, {"closed"}, true},
        {1.0f, {10, 0, 0}, 2, 45, 0.5f, {"closed"}, true},
        {1.5f, {10, 10, 0}, 2.5f, 67.5f, 1, {"closed", "open"}, true},
        {2.0f, {10, 20, 0}, 3, 90, 1, {"closed", "open"}, false},
        {2.5f, {10, 20, 0}, 3, 90, 1, {"closed", "open"}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.t);
        scene.Update(0.5f);
        EXPECT_EQ(object.transform().GetLocalPosition(), r.position);
        EXPECT_FLOAT_EQ(object.transform().GetLocalScale().x, r.scale);
        EXPECT_FLOAT_EQ(object.transform().GetLocalRotationZ(), r.rotation);
        EXPECT_FLOAT_EQ(renderer.alpha, r.alpha);
        EXPECT_EQ(renderer.sprites, r.sprites) << "sprites step, and are set only when they change";
        EXPECT_EQ(animator.pIsPlaying(), r.playing);
    }
    EXPECT_FLOAT_EQ(animator.pNormalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, EventsFireOnceEachAtTheUpdateThatCrossesThem) {
    animator.AddClip(Clip("coin_collect_succeed", 1, false, {{0, "started"}, {0.5f, "collected"}, {1, "ended"}}));
    Listen({"started", "collected", "ended"});
    animator.Play("coin_collect_succeed");
    struct Row {
        float dt;
        Events events;
    };
    // An update of 0 s still fires the event at time 0, and the next one does not repeat it. Steps
    // of 0.25 add up exactly in floating point, so the third row lands right on 0.5: an event at
    // the very end of an update's span belongs to that update.
    const std::vector<Row> rows = {
        {0, {"started"}}, {0.25f, {}}, {0.25f, {"collected"}}, {0.25f, {}}, {0.25f, {"ended"}}, {0.25f, {}},
    };
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Tick(rows[i].dt), rows[i].events) << "update " << i;

    // One long update crosses all three, in time order; playing again starts over.
    animator.Play("coin_collect_succeed");
    EXPECT_EQ(Tick(5), (Events{"started", "collected", "ended"}));
    EXPECT_FALSE(animator.pIsPlaying());
}

TEST_F(AnimatorTest, LoopingClipsFireTheirEventsEveryLoop) {
    animator.AddClip(Clip("idle", 1, true, {{0, "a"}, {0.5f, "b"}}));
    Listen({"a", "b"});
    animator.Play("idle");
    Events all;
    // The last step ends exactly at 3 s, yet the "a" that opens the fourth loop is left to the
    // next update. That is why six names are expected, not seven.
    for (int i = 0; i < 12; ++i)  // three loops exactly
        for (auto& e : Tick(0.25f)) all.push_back(e);
    EXPECT_EQ(all, (Events{"a", "b", "a", "b", "a", "b"}));
    EXPECT_EQ(Tick(0.25f), Events{"a"}) << "the fourth loop begins";
    EXPECT_TRUE(animator.pIsPlaying());
    EXPECT_FLOAT_EQ(animator.pNormalizedTime(), 0.25f);
    // Runs from 0.25 to 2.25 s: b at 0.5, a at 1, b at 1.5, a at 2.
    EXPECT_EQ(Tick(2), (Events{"b", "a", "b", "a"})) << "two loops in one update";
}

TEST_F(AnimatorTest, SpeedZeroPausesAndDisabledFreezes) {
    AnimationClip c = Clip("idle", 1, false, {{0, "start"}, {0.5f, "mid"}});
    c.localPosition = {{0, {0, 0, 0}}, {1, {1, 0, 0}}};
    animator.AddClip(c);
    Listen({"start", "mid"});

    // Restart at the end, paused, then run: the pose shows at once, nothing moves until speed is back.
    animator.Play("idle", Animator::ANY_LAYER, 0.4f);
    animator.SetSpeed(0);
    EXPECT_EQ(Tick(0.5f), Events{}) << "0.4 is past the start event";
    EXPECT_FLOAT_EQ(object.transform().GetLocalPosition().x, 0.4f);
    EXPECT_EQ(Tick(0.5f), Events{});
    EXPECT_FLOAT_EQ(animator.pNormalizedTime(), 0.4f);
    animator.SetSpeed(1);
    EXPECT_EQ(Tick(0.2f), Events{"mid"});

    animator.SetEnabled(false);
    EXPECT_EQ(Tick(0.2f), Events{});
    // 0.4 from the start offset plus 0.2 s at speed 1; the disabled tick added nothing.
    EXPECT_FLOAT_EQ(animator.pNormalizedTime(), 0.6f);
    animator.SetEnabled(true);
    Tick(0.2f);
    EXPECT_FLOAT_EQ(animator.pNormalizedTime(), 0.8f);

    ScopedLogCapture log;
    animator.SetSpeed(-1);
    EXPECT_TRUE(log->Contains("Animator on 'chest': speed -1 is refused", LogLevel::Error));
    EXPECT_EQ(animator.pSpeed(), 1.0f);
}

TEST_F(AnimatorTest, BoolTransitionsSwitchStates) {
    animator.AddClip(Clip("stopper_idle", 1, true));
    animator.AddClip(Clip("stopper_play", 0.5f, false));
    // An empty source name matches any state, so this one applies from stopper_idle, while the one
    // below applies only from stopper_play.
    animator.AddBoolTransition("isPlay", true, "", "stopper_play");
    animator.AddBoolTransition("isPlay", false, "stopper_play", "stopper_idle");
    animator.Play("stopper_idle");
    struct Row {
        bool set;
        bool value;
        const char* state;
        float normalized;
    };
    // Normalized time is measured against the current state's own duration. The switch starts
    // stopper_play at 0, so the same 0.2 s tick gives 0.2 / 0.5 = 0.4, and the next one 0.8.
    const std::vector<Row> rows = {
        {false, false, "stopper_idle", 0.2f},
        {true, true, "stopper_play", 0.4f},
        {false, false, "stopper_play", 0.8f},  // an any-state transition does not restart its own target
        {true, false, "stopper_idle", 0.2f},
        {false, false, "stopper_idle", 0.4f},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        if (rows[i].set) animator.SetBool("isPlay", rows[i].value);
        Tick(0.2f);
        EXPECT_EQ(animator.pCurrentState(), rows[i].state);
        EXPECT_NEAR(animator.pNormalizedTime(), rows[i].normalized, 1e-5f);
    }
    EXPECT_FALSE(animator.GetBool("never set"));

    ScopedLogCapture log;
    animator.AddBoolTransition("isPlay", true, "", "nowhere");
    EXPECT_TRUE(log->Contains("leads to unknown state 'nowhere'", LogLevel::Error));
}

TEST_F(AnimatorTest, UnknownStatesAndBadInputAreLogged) {
    animator.AddClip(Clip("appear", 1, false));
    animator.Play("appear");
    ScopedLogCapture log;
    animator.Play("pig_disappearing");
    EXPECT_EQ(log->Count("Animator on 'chest': no state 'pig_disappearing'; nothing plays"), 1u);
    EXPECT_EQ(animator.pCurrentState(), "appear") << "an unknown state changes nothing";
    animator.Play("appear", 2, 0);
    EXPECT_TRUE(log->Contains("layer 2 does not exist", LogLevel::Error));
    // A looping clip with no length is refused outright, so it never becomes a state. The
    // out-of-range event further down earns just a warning.
    animator.AddClip(Clip("spin", 0, true));
    EXPECT_TRUE(log->Contains("clip 'spin' loops but lasts 0 s", LogLevel::Error));
    EXPECT_FALSE(animator.HasState("spin"));
    animator.AddClip(Clip("late", 1, false, {{3, "after the end"}}));
    EXPECT_TRUE(log->Contains("clip 'late' has keys or events outside 0..1 s", LogLevel::Warning));
}

TEST_F(AnimatorTest, AnEventListenerMayPlayAnotherState) {
    animator.AddClip(Clip("first", 1, false, {{0.2f, "switch"}, {0.4f, "later"}}));
    animator.AddClip(Clip("second", 1, false, {{0, "second started"}, {0.3f, "second mid"}}));
    Listen({"later", "second started", "second mid"});
    animator.AddEventListener("switch", [this] {
        fired.push_back("switch");
        animator.Play("second");
        animator.AddEventListener("switch", [] {});  // grows the list mid-dispatch
    });
    animator.Play("first");
    // The switch comes at 0.2 s, so "later" at 0.4 is not reached. The rest of this update is not
    // spent on the second clip either: its event at 0 waits for the next tick, which covers 0 to
    // 0.5 and so passes both.
    EXPECT_EQ(Tick(0.5f), Events{"switch"}) << "the rest of the first clip is dropped";
    EXPECT_EQ(animator.pCurrentState(), "second");
    EXPECT_EQ(Tick(0.5f), (Events{"second started", "second mid"}));

    // A listener that destroys the object: nothing runs after it.
    animator.AddEventListener("second started", [this] { scene.Destroy(object); });
    animator.Play("second");
    // "second mid" at 0.3 s lies within this same update, so its absence shows that the destroy
    // cut the dispatch short.
    EXPECT_EQ(Tick(0.5f), Events{"second started"});
    scene.FlushDestroyed();
}

}  // namespace
}  // namespace Tolva::Platform
