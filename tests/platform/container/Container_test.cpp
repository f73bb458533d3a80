/*
 * Pins down the behaviour of the dependency container: bindings made with Bind, lookups through
 * Resolve and its variants, parent and child scopes, lifecycle hooks, disposal order and pools. A
 * container is filled with bindings first, then started, ticked and disposed; binding after Start
 * is an error. Most lifecycle tests have small helper types write to a shared Journal and compare
 * the whole list, so a missing, extra or misplaced call fails the test. Journals are declared
 * before the containers whose instances write to them, because instances may still write while
 * they are being destroyed.
 */
#include "platform/container/Container.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace Tolva::Platform {
namespace {

// ---- constructor injection ----

struct Leaf {
    int value = 7;
};
// Keeps a reference, not a copy, so tests can compare addresses to see which Leaf was injected.
struct Middle {
    explicit Middle(Leaf& l) : leaf(l) {}
    Leaf& leaf;
};
struct Top {
    explicit Top(Middle& m) : middle(m) {}
    Middle& middle;
};

TEST(Container, InjectsThroughConstructorsAndKeepsOneInstance) {
    Container c("project");
    int made = 0;
    // Registered top first: the dependencies are built on demand, whatever the order.
    c.Bind<Top>().FromFactory([&](Container& c) {
        // Counts the runs of all three factories together, so the total of 3 at the end means one
        // run each.
        ++made;
        return std::make_unique<Top>(c.Resolve<Middle>());
    });
    c.Bind<Middle>().FromFactory([&](Container& c) {
        ++made;
        return std::make_unique<Middle>(c.Resolve<Leaf>());
    });
    c.Bind<Leaf>().FromFactory([&](Container&) {
        ++made;
        return std::make_unique<Leaf>();
    });
    Top& top = c.Resolve<Top>();
    // The Leaf reached through two levels of injection is the very object the container returns
    // when asked directly.
    EXPECT_EQ(&top.middle.leaf, &c.Resolve<Leaf>());
    EXPECT_EQ(&top, &c.Resolve<Top>());
    EXPECT_EQ(top.middle.leaf.value, 7);
    c.Start();
    EXPECT_EQ(made, 3) << "Start() must not build instances a second time";
}

// ---- errors ----

struct Missing {};
struct NeedsMissing {
    explicit NeedsMissing(Missing&) {}
};
// Declared ahead because CycleA's constructor takes a CycleB and the other way round.
struct CycleB;
struct CycleA {
    explicit CycleA(CycleB&) {}
};
struct CycleB {
    explicit CycleB(CycleA&) {}
};
// Shared by two implementations, so that a lookup by interface can be ambiguous and ResolveAll has
// several results to put in order.
struct IFocus {
    virtual ~IFocus() = default;
    virtual std::string Name() const = 0;
};
struct FocusOne : IFocus {
    std::string Name() const override { return "one"; }
};
struct FocusTwo : IFocus {
    std::string Name() const override { return "two"; }
};

// One failing lookup: bind fills the scene, act provokes the error, and every text in mentions
// must occur in the message.
struct ResolveErrorCase {
    std::string name;
    std::function<void(Container&)> bind;
    std::function<void(Container&)> act;  // called on a child named "entity" of "scene"
    std::vector<std::string> mentions;
};

TEST(Container, ResolveErrorsNameWhatAndWhere) {
    // Several expected texts spell out the full type name with its namespaces, so renaming or
    // moving the helper structs changes what has to be written here.
    std::vector<ResolveErrorCase> cases = {
        {"unregistered type",
         [](Container&) {},
         [](Container& c) { c.Resolve<Missing>(); },
         {"Tolva::Platform::(anonymous namespace)::Missing", "'entity' -> 'scene'"}},
        {"missing dependency names who needed it",
         [](Container& c) {
             // The binding itself is found; the failure comes from the Resolve inside its factory.
             // The message must name both the missing type and the one being built.
             c.Bind<NeedsMissing>().FromFactory(
                 [](Container& c) { return std::make_unique<NeedsMissing>(c.Resolve<Missing>()); });
         },
         [](Container& c) { c.Resolve<NeedsMissing>(); },
         {"no binding for Tolva::Platform::(anonymous namespace)::Missing", "while building",
          "NeedsMissing"}},
        {"cycle",
         [](Container& c) {
             // Building CycleA asks for CycleB, whose factory asks for CycleA again while that is
             // still under construction. The reported chain starts and ends with the same type.
             c.Bind<CycleA>().FromFactory([](Container& c) { return std::make_unique<CycleA>(c.Resolve<CycleB>()); });
             c.Bind<CycleB>().FromFactory([](Container& c) { return std::make_unique<CycleB>(c.Resolve<CycleA>()); });
         },
         [](Container& c) { c.Resolve<CycleA>(); },
         {"dependency cycle: Tolva::Platform::(anonymous namespace)::CycleA -> "
          "Tolva::Platform::(anonymous namespace)::CycleB -> Tolva::Platform::(anonymous namespace)::CycleA"}},
        {"ambiguous interface",
         [](Container& c) {
             // Each type is bound once and would resolve under its own name. Only the request for
             // the shared interface has two candidates, and the message has to list both.
             c.Bind<FocusOne>().FromFactory([](Container&) { return std::make_unique<FocusOne>(); }).As<IFocus>();
             c.Bind<FocusTwo>().FromFactory([](Container&) { return std::make_unique<FocusTwo>(); }).As<IFocus>();
         },
         [](Container& c) { c.Resolve<IFocus>(); },
         {"IFocus is ambiguous", "FocusOne", "FocusTwo"}},
        {"wrong id",
         [](Container& c) { c.Bind<Leaf>().WithId("left").FromFactory([](Container&) { return std::make_unique<Leaf>(); }); },
         [](Container& c) { c.Resolve<Leaf>("right"); },
         {"Leaf (id \"right\")"}},
        {"value binding resolved as an instance",
         [](Container& c) { c.Bind<int>().WithId("seed").FromMethod([](Container&) { return 4; }); },
         [](Container& c) { c.Resolve<int>("seed"); },
         {"use ResolveValue"}},
        {"instance binding resolved as a value",
         [](Container& c) { c.Bind<int>().FromFactory([](Container&) { return std::make_unique<int>(4); }); },
         [](Container& c) { c.ResolveValue<int>(); },
         {"use Resolve<T>()"}},
        {"factory returning null",
         [](Container& c) { c.Bind<Leaf>().FromFactory([](Container&) { return std::unique_ptr<Leaf>(); }); },
         [](Container& c) { c.Resolve<Leaf>(); },
         {"returned null", "Leaf"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Container scene("scene");
        tc.bind(scene);
        // The lookup starts in a child with no bindings, so these errors also cover the walk up to
        // the parent, as in the path 'entity' -> 'scene'.
        auto entity = scene.CreateChild("entity");
        try {
            tc.act(*entity);
            // Records a failure without throwing, so it does not land in the handler below.
            // Reached only if act returned normally.
            ADD_FAILURE() << "no ResolveError";
        } catch (const ResolveError& e) {
            for (const auto& text : tc.mentions) EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
        }
    }
}

TEST(Container, CycleLeavesTheContainerUsable) {
    Container c("scene");
    c.Bind<CycleA>().FromFactory([](Container& c) { return std::make_unique<CycleA>(c.Resolve<CycleB>()); });
    c.Bind<CycleB>().FromFactory([](Container& c) { return std::make_unique<CycleB>(c.Resolve<CycleA>()); });
    c.Bind<Leaf>().FromFactory([](Container&) { return std::make_unique<Leaf>(); });
    EXPECT_THROW(c.Resolve<CycleB>(), ResolveError);
    // A failed build must not leave anything on the build stack to poison later reports.
    EXPECT_THROW(c.Resolve<Missing>(), ResolveError);
    // That this lookup throws is proved just above; the block only reads the message, which must
    // not claim that something was being built.
    try {
        c.Resolve<Missing>();
    } catch (const ResolveError& e) {
        EXPECT_EQ(std::string(e.what()).find("while building"), std::string::npos) << e.what();
    }
    // A binding outside the cycle still resolves normally after the failures.
    EXPECT_EQ(c.Resolve<Leaf>().value, 7);
}

TEST(Container, BindErrors) {
    struct Case {
        std::string name;
        std::function<void(Container&)> act;
        std::string mention;
    };
    // The cases capture this by reference, so it has to outlive the vector below.
    auto leaf = [](Container&) { return std::make_unique<Leaf>(); };
    std::vector<Case> cases = {
        {"same type twice", [&](Container& c) { c.Bind<Leaf>().FromFactory(leaf); c.Bind<Leaf>().FromFactory(leaf); },
         "Leaf is already bound in container 'scene'"},
        {"same type and id twice",
         [&](Container& c) {
             c.Bind<Leaf>().WithId("a").FromFactory(leaf);
             c.Bind<Leaf>().WithId("a").FromFactory(leaf);
         },
         "Leaf (id \"a\") is already bound"},
        {"after Start", [&](Container& c) { c.Start(); c.Bind<Leaf>().FromFactory(leaf); }, "before Start()"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Container c("scene");
        // The whole chain runs inside the try, so the test does not care whether Bind or a later
        // call in the chain raises the error.
        try {
            tc.act(c);
            ADD_FAILURE() << "no BindError";
        } catch (const BindError& e) {
            EXPECT_NE(std::string(e.what()).find(tc.mention), std::string::npos) << e.what();
        }
    }
    // Same type under different ids, and one type shared as an interface, are fine.
    Container c("scene");
    c.Bind<Leaf>().FromFactory(leaf);
    c.Bind<Leaf>().WithId("b").FromFactory(leaf);
    // Type and id together form the key: the binding without an id and the one under "b" are
    // separate and have their own instances.
    EXPECT_NE(&c.Resolve<Leaf>(), &c.Resolve<Leaf>("b"));
}

// ---- interfaces ----

struct IFirst {
    virtual ~IFirst() = default;
    int first = 1;
};
struct ISecond {
    virtual ~ISecond() = default;
    int second = 2;
};
// With two polymorphic bases, the ISecond part does not start at the same address as the whole
// object. Resolving by interface must therefore adjust the pointer.
struct Both : IFirst, ISecond {};

TEST(Container, InterfacesResolveToTheRightSubobjectAndResolveAllKeepsOrder) {
    Container c("scene");
    FocusTwo outside;
    c.Bind<FocusTwo>().FromFactory([](Container&) { return std::make_unique<FocusTwo>(); }).As<IFocus>();
    c.Bind<Leaf>().FromFactory([](Container&) { return std::make_unique<Leaf>(); });
    // An instance the container does not own takes part in ResolveAll like the built ones, at the
    // place where it was registered.
    c.Bind<FocusTwo>().WithId("outside").FromInstance(outside).As<IFocus>();
    // The interface is named twice on purpose; the binding must still show up only once in the
    // list.
    c.Bind<FocusOne>().FromFactory([](Container&) { return std::make_unique<FocusOne>(); }).As<IFocus>().As<IFocus>();
    c.Bind<Both>().FromFactory([](Container&) { return std::make_unique<Both>(); }).As<IFirst>().As<ISecond>();

    std::vector<std::string> names;
    for (IFocus* f : c.ResolveAll<IFocus>()) names.push_back(f->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"two", "two", "one"})) << "registration order, once each";
    EXPECT_EQ(c.ResolveAll<IFocus>()[1], &outside);

    Both& both = c.Resolve<Both>();
    // Comparing with the compiler's own conversion shows that the pointer was adjusted. The value
    // check below would catch a reference to the wrong base as well.
    EXPECT_EQ(&c.Resolve<ISecond>(), static_cast<ISecond*>(&both));
    EXPECT_EQ(c.Resolve<ISecond>().second, 2);
    EXPECT_EQ(&c.Resolve<IFirst>(), static_cast<IFirst*>(&both));

    auto child = c.CreateChild("entity");
    EXPECT_TRUE(child->ResolveAll<IFocus>().empty()) << "ResolveAll looks at this container only";
}

// ---- scopes ----

struct Scoped {
    // Remembers the container its factory received and the lifetime given to it, so a test can
    // tell which scope really built the object.
    Scoped(Container* made, Lifetime life) : madeBy(made), lifetime(life) {}
    Container* madeBy;
    Lifetime lifetime;
};

TEST(Container, ChildSeesParentNotTheOtherWay) {
    Container project("project");
    project.Bind<Scoped>().FromFactory(
        [](Container& c) { return std::make_unique<Scoped>(&c, Lifetime::Current()); });
    project.Bind<Leaf>().FromFactory([](Container&) { return std::make_unique<Leaf>(); });
    auto scene = project.CreateChild("scene");
    // Middle is bound in the scene but its Leaf only in the project, so the factory's lookup has
    // to climb to the parent.
    scene->Bind<Middle>().FromFactory([](Container& c) { return std::make_unique<Middle>(c.Resolve<Leaf>()); });
    scene->Bind<Leaf>().WithId("shadow").FromFactory([](Container&) { return std::make_unique<Leaf>(); });

    EXPECT_EQ(&scene->Resolve<Middle>().leaf, &project.Resolve<Leaf>());
    EXPECT_TRUE(scene->HasBinding<Leaf>());
    EXPECT_FALSE(project.HasBinding<Middle>());
    // TryResolve answers a missing binding with null where Resolve would throw. A parent does not
    // see what its child has bound.
    EXPECT_EQ(project.TryResolve<Middle>(), nullptr);
    EXPECT_EQ(project.TryResolve<Leaf>("shadow"), nullptr);

    // A project service first asked for by the scene still belongs to the project.
    Scoped& s = scene->Resolve<Scoped>();
    EXPECT_EQ(s.madeBy, &project);
    EXPECT_EQ(s.lifetime, project.pLifetime());
}

TEST(Container, ChildMayShadowParent) {
    Container project("project");
    project.Bind<Leaf>().FromFactory([](Container&) { return std::make_unique<Leaf>(); });
    auto scene = project.CreateChild("scene");
    scene->Bind<Leaf>().FromFactory([](Container&) {
        auto l = std::make_unique<Leaf>();
        l->value = 9;
        return l;
    });
    // The nearest binding wins for the scene (9), while the project keeps its own instance (7).
    EXPECT_EQ(scene->Resolve<Leaf>().value, 9);
    EXPECT_EQ(project.Resolve<Leaf>().value, 7);
}

// Counts destructions in an int owned by the test, so the number can still be read after the
// object is gone.
struct Counted {
    explicit Counted(int& d) : destroyed(d) {}
    ~Counted() { ++destroyed; }
    int& destroyed;
};

TEST(Container, FromInstanceIsNeverDestroyedByTheContainer) {
    int destroyed = 0;
    Counted outside(destroyed);
    {
        Container c("scene");
        c.Bind<Counted>().FromInstance(outside);
        EXPECT_EQ(&c.Resolve<Counted>(), &outside);
        c.Start();
    }
    // The container went out of scope at the end of the block, but outside is still alive here, so
    // a count above 0 could only come from the container.
    EXPECT_EQ(destroyed, 0);
}

TEST(Container, IdsAndValueBindings) {
    Container project("project");
    int evaluated = 0;
    project.Bind<int>().WithId("random_background").FromMethod([&](Container&) { return ++evaluated; });
    // One value binding may use another. Its method runs on every resolve and resolves the int
    // anew each time, which is why the string below reads "seed 3" after two direct calls gave 1
    // and 2.
    project.Bind<std::string>().FromMethod([](Container& c) { return "seed " + std::to_string(c.ResolveValue<int>("random_background")); });
    Leaf a, b;
    project.Bind<Leaf>().WithId("a").FromInstance(a);
    project.Bind<Leaf>().WithId("b").FromInstance(b);
    auto scene = project.CreateChild("scene");

    EXPECT_EQ(scene->ResolveValue<int>("random_background"), 1);
    EXPECT_EQ(scene->ResolveValue<int>("random_background"), 2) << "re-evaluated on every resolve";
    EXPECT_EQ(scene->ResolveValue<std::string>(), "seed 3");
    EXPECT_EQ(&scene->Resolve<Leaf>("a"), &a);
    EXPECT_EQ(&scene->Resolve<Leaf>("b"), &b);
    EXPECT_TRUE(scene->HasBinding<int>("random_background"));
    // A lookup without an id does not fall back to bindings that have one.
    EXPECT_FALSE(scene->HasBinding<int>());
    EXPECT_FALSE(scene->HasBinding<Leaf>());
}

TEST(Container, LazyResolvesOnFirstUseOnly) {
    int made = 0;
    // Held by pointer so that it can be destroyed below while lazy is still around.
    auto project = std::make_unique<Container>("project");
    Lazy<Leaf> lazy = project->ResolveLazy<Leaf>();  // nothing bound yet
    project->Bind<Leaf>().FromFactory([&](Container&) {
        ++made;
        return std::make_unique<Leaf>();
    });
    EXPECT_FALSE(lazy.pIsResolved());
    EXPECT_EQ(made, 0);
    EXPECT_EQ(lazy->value, 7);
    EXPECT_EQ(&lazy.Get(), &project->Resolve<Leaf>());
    EXPECT_TRUE(lazy.pIsResolved());
    EXPECT_EQ(made, 1);

    // Creating the Lazy succeeds without a binding; the error waits for Get.
    Lazy<Middle> never = project->ResolveLazy<Middle>();
    EXPECT_THROW(never.Get(), ResolveError) << "a missing binding still reports at first use";
    // lazy was already resolved at this point. It must still notice that its container has gone
    // and throw instead of returning the Leaf it found before.
    project.reset();
    EXPECT_THROW(lazy.Get(), ResolveError) << "the container is gone; the Lazy must not hand out a dangling reference";
}

TEST(Container, InstallersAsObjectsAndCallables) {
    struct LeafInstaller {
        void Install(Container& c) {
            c.Bind<Leaf>().FromFactory([](Container&) { return std::make_unique<Leaf>(); });
        }
    };
    Container c("project");
    c.Install(LeafInstaller{});
    c.Install([](Container& c) {
        // The first installer has already bound Leaf, and a second binding would throw a
        // BindError. Asking HasBinding first lets installers overlap.
        if (!c.HasBinding<Leaf>()) c.Bind<Leaf>().FromFactory([](Container&) { return std::make_unique<Leaf>(); });
        c.Bind<Middle>().FromFactory([](Container& c) { return std::make_unique<Middle>(c.Resolve<Leaf>()); });
    });
    EXPECT_EQ(&c.Resolve<Middle>().leaf, &c.Resolve<Leaf>());
}

// ---- lifecycle ----

using Journal = std::vector<std::string>;

// Implements all five lifecycle hooks and logs each as "name.hook", such as "b.init".
struct Recorder : IInitializable, ITickable, ILateTickable, IFixedTickable, IDisposable {
    Recorder(std::string n, Journal& j) : name(std::move(n)), journal(j) {}
    void Initialize() override { Note("init"); }
    void Tick() override { Note("tick"); }
    void LateTick() override { Note("late"); }
    void FixedTick() override { Note("fixed"); }
    void Dispose() override { Note("dispose"); }
    void Note(const std::string& hook) {
        journal.push_back(name + "." + hook);
        // Each hook must run with its own scope's lifetime as the current one. A mismatch adds an
        // entry, which breaks the exact journal comparison in the tests.
        if (Lifetime::Current() != expectedAmbient) journal.push_back(name + ".wrong-ambient");
    }
    std::string name;
    Journal& journal;
    // Set by the factory right after construction, before any hook can run.
    Lifetime expectedAmbient;
};

// Has a single hook, to show that a type takes part only in the phases whose interface it
// implements.
struct TickOnly : ITickable {
    explicit TickOnly(Journal& j) : journal(j) {}
    void Tick() override { journal.push_back("tickonly.tick"); }
    Journal& journal;
};

// The order of the two members matters: they are destroyed in reverse, so the journal outlives the
// scene and the recorders that refer to it.
struct LifecycleFixture : ::testing::Test {
    Journal journal;
    Container scene{"scene"};

    // Binds a Recorder under its name and builds it at once, so the order of the Add calls is the
    // registration order. The returned object belongs to the scene. With lifecycle set to false
    // the binding is made without WithLifecycle, and its hooks are not called.
    Recorder& Add(const std::string& name, bool lifecycle = true) {
        auto options = scene.Bind<Recorder>().WithId(name).FromFactory([this, name](Container& c) {
            auto r = std::make_unique<Recorder>(name, journal);
            r->expectedAmbient = c.pLifetime();
            return r;
        });
        if (lifecycle) options.WithLifecycle();
        return scene.Resolve<Recorder>(name);
    }
};

TEST_F(LifecycleFixture, HooksRunInRegistrationOrderWithTheScopeAmbient) {
    Add("b");
    Add("quiet", false);
    scene.Bind<TickOnly>().FromFactory([this](Container&) { return std::make_unique<TickOnly>(journal); }).WithLifecycle();
    Add("a");
    scene.Start();
    scene.Tick();
    scene.LateTick();
    scene.FixedTick();
    scene.Dispose();
    // The second call must add nothing to the journal: each dispose hook runs once.
    scene.Dispose();
    scene.Tick();  // logged, ignored
    // "quiet" is absent because it was bound without a lifecycle, and tickonly appears in the tick
    // phase alone. Within every phase b comes before a, as they were registered.
    EXPECT_EQ(journal, (Journal{"b.init", "a.init", "b.tick", "tickonly.tick", "a.tick", "b.late", "a.late",
                                "b.fixed", "a.fixed", "b.dispose", "a.dispose"}));
}

TEST_F(LifecycleFixture, ThrowingHookIsLoggedAndTheOthersStillRun) {
    struct Faulty : IInitializable, IDisposable {
        void Initialize() override { throw std::runtime_error("no atlas"); }
        // Throws an int, which a handler for std::exception does not catch, so the container also
        // needs one for everything else.
        void Dispose() override { throw 42; }
    };
    ScopedLogCapture log;
    Add("first");
    scene.Bind<Faulty>().FromFactory([](Container&) { return std::make_unique<Faulty>(); }).WithLifecycle();
    Add("last");
    scene.Start();
    scene.Dispose();
    // The faulty object stands between the two recorders; "last" proves that the loop went on
    // after the throw in both phases.
    EXPECT_EQ(journal, (Journal{"first.init", "last.init", "first.dispose", "last.dispose"}));
    EXPECT_TRUE(log->Contains("Faulty::Initialize() threw: no atlas", LogLevel::Error));
    EXPECT_TRUE(log->Contains("Faulty::Dispose() threw an unknown exception", LogLevel::Error));
    EXPECT_TRUE(log->Contains("'scene'", LogLevel::Error));
}

TEST_F(LifecycleFixture, TickBeforeStartIsLoggedAndIgnored) {
    ScopedLogCapture log;
    Add("a");
    scene.Tick();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log->Contains("Container 'scene': Tick()", LogLevel::Error));
}

TEST_F(LifecycleFixture, DisposingFromInsideATickSkipsTheRest) {
    // Registered between a and b, so its Tick ends the scene halfway through the round.
    struct Unloader : ITickable {
        explicit Unloader(Container& c) : scene(c) {}
        void Tick() override { scene.Dispose(); }
        Container& scene;
    };
    Add("a");
    scene.Bind<Unloader>().FromFactory([](Container& c) { return std::make_unique<Unloader>(c); }).WithLifecycle();
    Add("b");
    scene.Start();
    scene.Tick();
    EXPECT_TRUE(scene.pIsDisposed());
    // There is no "b.tick": once the scene is disposed the rest of the round is dropped. Both
    // dispose hooks still run, including b's.
    EXPECT_EQ(journal, (Journal{"a.init", "b.init", "a.tick", "a.dispose", "b.dispose"}));
}

// Records, from its destructor, whether the lifetime it was built under had already ended.
struct LifetimeWitness {
    // Takes whatever lifetime is current during construction, so it has to be created inside a
    // container's factory to witness that container.
    LifetimeWitness(std::string n, Journal& j) : name(std::move(n)), journal(j), lifetime(Lifetime::Current()) {}
    ~LifetimeWitness() { journal.push_back(name + (lifetime.pIsAlive() ? ".destroyed-alive" : ".destroyed-ended")); }
    std::string name;
    Journal& journal;
    Lifetime lifetime;
};

// ---- re-entrancy: a hook that disposes its own scope or its parent ----

// Disposes a container from one of its hooks and then goes on using itself.
struct SelfCloser : IInitializable, ITickable, IDisposable {
    SelfCloser(Container& target, Journal& j, bool onInitialize) : target(target), journal(j), onInitialize(onInitialize) {}
    ~SelfCloser() override { journal.push_back("closer.destroyed"); }
    void Initialize() override {
        // The flag picks the hook that closes the container; the test runs both ways.
        if (onInitialize) Close("initialize");
    }
    void Tick() override { Close("tick"); }
    void Dispose() override { journal.push_back("closer.dispose"); }
    void Close(const std::string& hook) {
        target.Dispose();
        journal.push_back("closer.after-dispose-in-" + hook);  // its own members: must still exist
    }
    Container& target;
    Journal& journal;
    bool onInitialize;
};

TEST_F(LifecycleFixture, AHookThatDisposesItsOwnContainerRunsToItsEndBeforeAnythingIsDestroyed) {
    for (bool onInitialize : {false, true}) {
        SCOPED_TRACE(onInitialize ? "from Initialize" : "from Tick");
        // Hides the fixture's journal so that each pass starts with an empty one.
        Journal journal;
        Container popup("popup");
        popup.Bind<SelfCloser>()
            .FromFactory([&, onInitialize](Container& c) { return std::make_unique<SelfCloser>(c, journal, onInitialize); })
            .WithLifecycle();
        popup.Bind<LifetimeWitness>().FromFactory([&](Container&) { return std::make_unique<LifetimeWitness>("view", journal); });
        popup.Start();
        // In the other pass Start has already closed the container through Initialize, so there is
        // no Tick to run.
        if (!onInitialize) popup.Tick();
        std::string hook = onInitialize ? "initialize" : "tick";
        // Dispose runs the dispose hook at once and then returns into the hook that called it.
        // Instances are destroyed only when that hook has finished, in reverse order of
        // registration, so the view goes before the closer.
        EXPECT_EQ(journal, (Journal{"closer.dispose", "closer.after-dispose-in-" + hook, "view.destroyed-ended",
                                    "closer.destroyed"}));
        EXPECT_TRUE(popup.pIsDisposed());
        EXPECT_THROW(popup.Resolve<SelfCloser>(), ResolveError);
    }
}

TEST(ContainerDispose, AChildHookThatDisposesItsParentEndsBothChildFirst) {
    // From the child's Dispose hook (the child is already disposing) and from its Tick.
    for (bool fromDispose : {true, false}) {
        SCOPED_TRACE(fromDispose ? "from Dispose" : "from Tick");
        Journal journal;
        Container project("project");
        project.Bind<LifetimeWitness>().FromFactory([&](Container&) { return std::make_unique<LifetimeWitness>("project-service", journal); });
        auto popup = project.CreateChild("popup");
        // Closes the parent from exactly one of its hooks, depending on the flag; the other hook
        // then does nothing.
        struct ClosesParent : ITickable, IDisposable {
            ClosesParent(Container& p, Journal& j, bool d) : parent(p), journal(j), fromDispose(d) {}
            void Tick() override {
                if (!fromDispose) Close();
            }
            void Dispose() override {
                if (fromDispose) Close();
            }
            void Close() {
                // Disposing the parent reaches back to this child, which is still inside one of
                // its own hooks. The call has to return normally, with this object intact for the
                // next line.
                parent.Dispose();
                journal.push_back("child.after-parent-dispose");
            }
            Container& parent;
            Journal& journal;
            bool fromDispose;
        };
        popup->Bind<ClosesParent>()
            .FromFactory([&, fromDispose](Container&) { return std::make_unique<ClosesParent>(project, journal, fromDispose); })
            .WithLifecycle();
        popup->Bind<LifetimeWitness>().FromFactory([&](Container&) { return std::make_unique<LifetimeWitness>("popup-service", journal); });
        project.Start();
        popup->Start();
        if (fromDispose)
            popup->Dispose();
        else
            popup->Tick();
        // Both ways give the same order: the hook finishes first, then the child's service is
        // destroyed, then the parent's.
        EXPECT_EQ(journal, (Journal{"child.after-parent-dispose", "popup-service.destroyed-ended",
                                    "project-service.destroyed-ended"}));
        EXPECT_TRUE(popup->pIsDisposed());
        EXPECT_TRUE(project.pIsDisposed());
        // The child has left the parent's list although popup still holds the container object.
        EXPECT_EQ(project.pChildCount(), 0u);
    }
}

TEST(ContainerDeathTest, DestroyingAContainerFromItsOwnHookStopsWithAClearError) {
    // In this style the child process starts the test program again and runs just this test,
    // instead of going on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Owner {
        std::unique_ptr<Container> popup;
    };
    struct DestroysItsScope : ITickable {
        explicit DestroysItsScope(Owner& o) : owner(o) {}
        // Destroys the container whose Tick is still on the call stack. Unlike Dispose, this
        // cannot be put off until the hook returns, so the container is expected to stop the
        // program.
        void Tick() override { owner.popup.reset(); }
        Owner& owner;
    };
    // Passed to EXPECT_DEATH, which runs it in a child process, so the abort does not end the test
    // run.
    auto run = [] {
        Owner owner;
        owner.popup = std::make_unique<Container>("popup");
        owner.popup->Bind<DestroysItsScope>()
            .FromFactory([&owner](Container&) { return std::make_unique<DestroysItsScope>(owner); })
            .WithLifecycle();
        owner.popup->Start();
        owner.popup->Tick();
    };
    EXPECT_DEATH(run(), "Container 'popup' was destroyed from inside one of its own hooks");
}

// Takes a leaf from the pool when built and gives it back in its destructor, so it needs the pool
// while the container is being torn down.
struct Despawner {
    Despawner(MemoryPool<Leaf>& p) : pool(p), leaf(&p.Spawn()) {}
    ~Despawner() { pool.Despawn(*leaf); }  // the pool must still exist here
    MemoryPool<Leaf>& pool;
    Leaf* leaf;
};

TEST(ContainerDispose, ChildrenHooksLifetimeThenInstancesInReverseThenPools) {
    Journal journal;
    auto project = std::make_unique<Container>("project");
    auto scene = project->CreateChild("scene");
    // Makes a factory for a witness with the given name. The name is captured by value because the
    // container keeps the factory after this call has returned.
    auto witness = [&journal](std::string name) {
        return [&journal, name](Container&) { return std::make_unique<LifetimeWitness>(name, journal); };
    };
    project->Bind<LifetimeWitness>().WithId("first").FromFactory(witness("first"));
    project->Bind<Despawner>().FromFactory([](Container& c) { return std::make_unique<Despawner>(c.Resolve<MemoryPool<Leaf>>()); });
    // Registered after the Despawner that uses it. Plain reverse order would destroy the pool
    // first, which is why pools have to go after all other instances.
    project->BindPool<Leaf>(2, [](Container&) { return std::make_unique<Leaf>(); });
    project->Bind<LifetimeWitness>().WithId("second").FromFactory(witness("second"));
    project->Bind<Recorder>().FromFactory([&journal](Container& c) {
        auto r = std::make_unique<Recorder>("project", journal);
        r->expectedAmbient = c.pLifetime();
        return r;
    }).WithLifecycle();
    scene->Bind<Recorder>().FromFactory([&journal](Container& c) {
        auto r = std::make_unique<Recorder>("scene", journal);
        r->expectedAmbient = c.pLifetime();
        return r;
    }).WithLifecycle();
    scene->Bind<LifetimeWitness>().FromFactory(witness("scene-witness"));
    project->Start();
    scene->Start();
    Lifetime sceneLife = scene->pLifetime();
    // Drops the entries written by Start, leaving only those from the disposal.
    journal.clear();

    project->Dispose();
    EXPECT_FALSE(sceneLife.pIsAlive());
    EXPECT_TRUE(scene->pIsDisposed());
    // The child ends completely, hook and instances, before the project's own hook runs. The
    // project's instances then go in reverse, "second" before "first", and each witness already
    // finds its lifetime ended.
    EXPECT_EQ(journal, (Journal{"scene.dispose", "scene-witness.destroyed-ended", "project.dispose",
                                "second.destroyed-ended", "first.destroyed-ended"}));
    EXPECT_THROW(scene->Resolve<Leaf>(), ResolveError);
    scene.reset();  // after its parent was disposed: must not touch the parent
    project.reset();
}

TEST(ContainerDispose, ChildDisposedAloneLeavesTheParentRunning) {
    Container project("project");
    project.Bind<Leaf>().FromFactory([](Container&) { return std::make_unique<Leaf>(); });
    auto scene = project.CreateChild("scene");
    EXPECT_EQ(project.pChildCount(), 1u);
    // Destroying the child must also take it off the parent's list, or the parent would later
    // dispose a container that no longer exists.
    scene.reset();
    EXPECT_EQ(project.pChildCount(), 0u);
    EXPECT_EQ(project.Resolve<Leaf>().value, 7);
    project.Dispose();
    // A disposed container takes no new children.
    EXPECT_THROW(project.CreateChild("late"), ContainerError);
}

TEST(ContainerStart, FailedStartThrowsAndStillCleansUp) {
    Journal journal;
    Container c("scene");
    c.Bind<LifetimeWitness>().FromFactory([&journal](Container&) { return std::make_unique<LifetimeWitness>("w", journal); });
    // Its factory asks for a type that has no binding, so Start fails after the witness before it
    // has been built.
    c.Bind<NeedsMissing>().FromFactory([](Container& c) { return std::make_unique<NeedsMissing>(c.Resolve<Missing>()); });
    EXPECT_THROW(c.Start(), ResolveError);
    EXPECT_FALSE(c.pIsStarted());
    c.Dispose();
    // Dispose also cleans up after a start that failed: the witness built before the error is
    // destroyed, under a lifetime that has ended.
    EXPECT_EQ(journal, (Journal{"w.destroyed-ended"}));
}

// ---- pools in a container ----

struct Pooled {
    // Keeps the lifetime current at construction, which shows whether an object added later was
    // built under the same scope as the prefilled ones.
    explicit Pooled(Leaf& l) : leaf(l), lifetime(Lifetime::Current()) {}
    Leaf& leaf;
    Lifetime lifetime;
};

TEST(ContainerPool, PrefilledAtStartAndGrownUnderTheScopeLifetime) {
    Container scene("scene");
    scene.Bind<Leaf>().FromFactory([](Container&) { return std::make_unique<Leaf>(); });
    scene.BindPool<Pooled>(3, [](Container& c) { return std::make_unique<Pooled>(c.Resolve<Leaf>()); }, "bubbles");
    scene.Start();
    auto& pool = scene.Resolve<MemoryPool<Pooled>>("bubbles");
    // Start alone fills the pool; nothing has resolved or used it before this point.
    EXPECT_EQ(pool.pIdleCount(), 3u);
    std::vector<Pooled*> spawned;
    for (int i = 0; i < 4; ++i) spawned.push_back(&pool.Spawn());  // the fourth grows the pool, outside any guard
    EXPECT_EQ(pool.pTotalCount(), 4u);
    for (Pooled* p : spawned) {
        EXPECT_EQ(&p->leaf, &scene.Resolve<Leaf>());
        // Holds for the fourth object too. The pool must set the scope's lifetime itself when it
        // grows, since the test calls Spawn directly.
        EXPECT_EQ(p->lifetime, scene.pLifetime());
    }
}

}  // namespace
}  // namespace Tolva::Platform
