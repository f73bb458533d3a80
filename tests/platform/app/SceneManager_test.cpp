/*
 * Checks how scenes replace one another: when a requested load takes place, what goes away with
 * the old scene, and what happens when a scene cannot start. The fixture registers three scenes
 * whose service writes its lifecycle to a shared log, so a test can compare the exact order of
 * events. LoadSceneNow acts at once, while LoadScene leaves a request that is carried out at the
 * end of a frame, so tests run frames after it. A separate test at the end builds its own loop and
 * checks trigger callbacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/signals/SignalBus.h"
#include "platform/support/LoopFixture.h"

namespace Tolva::Platform {
namespace {

struct Ping {};

// A scene service that subscribes, starts a long task and records its lifecycle.
struct SceneService : IInitializable, IDisposable {
    SceneService(SignalBus& bus, std::vector<std::string>& log, std::string name)
        : _bus(bus), _log(log), _name(std::move(name)) {}
    void Initialize() override {
        _log.push_back(_name + " initialize");
        // Nothing in this class unsubscribes or cancels: both the subscription and the task
        // started below have to end with the scene's scope.
        _bus.Subscribe<Ping>([this](const Ping&) { _log.push_back(_name + " ping"); });
        Wait().Forget();
    }
    void Dispose() override { _log.push_back(_name + " dispose"); }
    ~SceneService() override { _log.push_back(_name + " destroyed"); }
    Task<void> Wait() {
        // One second is 60 frames of the fixture's clock, long enough for a test to change scenes
        // while the task is still waiting.
        co_await Delay(1.0);
        _log.push_back(_name + " resumed");  // would touch a destroyed service if it ran after its scene
    }

private:
    SignalBus& _bus;
    std::vector<std::string>& _log;
    std::string _name;
};

class Scenes : public Testing::LoopFixture {
protected:
    Scenes() {
        // The tests fire on this same bus, so their signals reach the services that resolve it.
        project.Bind<SignalBus>().FromInstance(bus);
        project.Start();
        for (int index : {0, 1, 2}) {
            std::string name = "scene" + std::to_string(index);
            scenes.Register(index, name, [this, name](SceneContext& ctx) {
                ctx.scene.CreateObject(name + " root");
                ctx.container.Bind<SceneService>()
                    .FromFactory([this, name](Container& c) {
                        return std::make_unique<SceneService>(c.Resolve<SignalBus>(), log, name);
                    })
                    .WithLifecycle();
            });
        }
        loop.AddStage(scenes);
    }
    // The loop belongs to the base class and outlives scenes, so the stage must be taken out
    // before the member is destroyed.
    ~Scenes() override { loop.RemoveStage(scenes); }

    std::vector<std::string> log;  // outlives the scenes, whose services write to it as they go
    SignalBus bus;
    Container project{"project"};
    // Declared last and so destroyed first, while the container, bus and log that its services use
    // still exist.
    SceneManager scenes{project, time};
};

TEST_F(Scenes, ALoadRequestIsCarriedOutAtTheFrameBoundary) {
    scenes.LoadSceneNow(0);
    EXPECT_EQ(scenes.pActiveBuildIndex(), 0);
    scenes.LoadScene(1);
    EXPECT_EQ(scenes.pActiveBuildIndex(), 0) << "code after the request still runs in the old scene";
    EXPECT_TRUE(scenes.pHasPendingLoad());
    Frames(1);
    EXPECT_EQ(scenes.pActiveBuildIndex(), 1);
    ASSERT_NE(scenes.pActiveScene(), nullptr);
    EXPECT_NE(scenes.pActiveScene()->FindObject("scene1 root"), nullptr);
    EXPECT_EQ(scenes.pActiveScene()->FindObject("scene0 root"), nullptr);
}

TEST_F(Scenes, TheOldScopeGoesWithItsSubscriptionsAndTasks) {
    scenes.LoadSceneNow(0);
    bus.Fire(Ping{});
    scenes.LoadScene(2);
    Frames(1);
    bus.Fire(Ping{});
    // 120 frames are 2 s, past the one-second wait of both services. The task of scene 0 would
    // have resumed by now if it had survived.
    Frames(120);
    // The old service is disposed and destroyed before the new one initializes, and the second
    // ping reaches only scene 2.
    EXPECT_EQ(log, (std::vector<std::string>{"scene0 initialize", "scene0 ping", "scene0 dispose", "scene0 destroyed",
                                             "scene2 initialize", "scene2 ping", "scene2 resumed"}));
}

TEST_F(Scenes, ProjectObjectsSurviveAndSceneTimeRestarts) {
    GameObject& overlay = scenes.pProjectScene().CreateObject("transition");
    scenes.LoadSceneNow(0);
    Frames(30);
    EXPECT_NEAR(time.pTimeSinceSceneLoad(), 0.5, 1e-9);
    scenes.LoadScene(1);
    Frames(1);
    EXPECT_NEAR(time.pTimeSinceSceneLoad(), 0.0, 1e-9) << "the load happens at the end of the frame";
    // Six frames of 1/60 s make 0.1 s, counted from the load and not from the start of the test.
    Frames(6);
    EXPECT_NEAR(time.pTimeSinceSceneLoad(), 0.1, 1e-9);
    EXPECT_EQ(scenes.pProjectScene().FindObject("transition"), &overlay);
}

TEST_F(Scenes, TheLatestRequestOfAFrameWinsAndUnknownScenesAreRefused) {
    ScopedLogCapture capture;
    scenes.LoadSceneNow(0);
    // The request for 1 is replaced before the frame ends, so scene 1 is never built, as its
    // absence from the log shows. The refused request for 7 does not stop the later one for 2.
    scenes.LoadScene(1);
    scenes.LoadScene(7);
    scenes.LoadScene(2);
    Frames(1);
    EXPECT_EQ(scenes.pActiveBuildIndex(), 2);
    EXPECT_TRUE(capture->Contains("Scene 7 is not registered", LogLevel::Error));
    EXPECT_EQ(std::count(log.begin(), log.end(), "scene1 initialize"), 0);
}

TEST_F(Scenes, AnInstallerThatThrowsIsLoggedAndTheAppGoesOn) {
    ScopedLogCapture capture;
    scenes.Register(5, "broken", [](SceneContext&) { throw std::runtime_error("missing view"); });
    scenes.LoadSceneNow(5);
    EXPECT_TRUE(capture->Contains("Scene 5 (broken) failed to start: missing view", LogLevel::Error));
    // Frames must keep running after the failed load, and a later request must still work.
    Frames(2);
    scenes.LoadScene(0);
    Frames(1);
    EXPECT_EQ(scenes.pActiveBuildIndex(), 0);
}

TEST_F(Scenes, ASceneWhoseServicesFailToBuildSaysSoOnceNotEveryFrame) {
    struct Missing {};
    // Missing is never bound. The installer itself succeeds, and the failure comes only when the
    // container builds this service.
    struct NeedsMissing {
        explicit NeedsMissing(Missing&) {}
    };
    ScopedLogCapture capture;
    scenes.Register(5, "broken", [](SceneContext& ctx) {
        ctx.container.Bind<NeedsMissing>().FromFactory(
            [](Container& c) { return std::make_unique<NeedsMissing>(c.Resolve<Missing>()); });
    });
    scenes.LoadSceneNow(5);
    Frames(170);
    EXPECT_TRUE(capture->Contains("Scene 5 (broken) failed to start", LogLevel::Error));
    // 170 frames run on the broken scene, so a message repeated each frame would be counted many
    // times.
    EXPECT_EQ(capture->Count("outside the started state"), 1u);
}

}  // namespace
}  // namespace Tolva::Platform

#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"

namespace Tolva::Platform {
namespace {

struct TriggerLog final : Component, ITriggerListener {
    int enters = 0, exits = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++enters; }
    void OnTriggerExit2D(Collider2D&) override { ++exits; }
};

TEST(SceneManagerPhysics, TriggersAreSteppedAtTheFixedStep) {
    FrameTime time;
    VirtualClock clock{1.0 / 60.0};
    Scheduler scheduler{time};
    ScopedScheduler current{scheduler};
    FrameLoop loop{time, scheduler, clock};
    Container project("project");
    project.Start();
    SceneManager scenes(project, time);
    // Both pointers are filled by the installer, which runs inside LoadSceneNow. The objects
    // belong to the scene, so the pointers hold only while it stays loaded.
    GameObject* pin = nullptr;
    TriggerLog* log = nullptr;
    scenes.Register(6, "wheel", [&](SceneContext& ctx) {
        GameObject& stopper = ctx.scene.CreateObject("stopper");
        stopper.AddComponent<CircleCollider2D>(0.2f).SetIsTrigger(true);
        log = &stopper.AddComponent<TriggerLog>();
        pin = &ctx.scene.CreateObject("pin");
        pin->transform().SetPosition({5, 0, 0});
        pin->AddComponent<CircleCollider2D>(0.2f);
    });
    scenes.LoadSceneNow(6);
    loop.AddStage(scenes);
    loop.RunFrames(3);
    EXPECT_EQ(log->enters, 0);
    // Two radii of 0.2 touch within a distance of 0.4: at 5 the circles are apart, at 0.1 they
    // overlap. Three frames of overlap must still give a single enter.
    pin->transform().SetPosition({0.1f, 0, 0});
    loop.RunFrames(3);
    EXPECT_EQ(log->enters, 1);
    pin->transform().SetPosition({5, 0, 0});
    loop.RunFrames(3);
    EXPECT_EQ(log->exits, 1);
    // scenes is declared after loop and destroyed before it, so the loop has to let go of it
    // first.
    loop.RemoveStage(scenes);
}

}  // namespace
}  // namespace Tolva::Platform
