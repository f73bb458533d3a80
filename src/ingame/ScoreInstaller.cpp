/*
 * Fills a container with the recipes for the score, the header and the saved records. Most of the
 * work sits in factory lambdas that resolve their dependencies when they run, so the bindings can
 * be made before those objects exist. The exception is the parent object for idle star animations,
 * which is created during the install itself.
 */
#include "ingame/ScoreInstaller.h"

#include <memory>

#include "ingame/GUIHeader.h"
#include "ingame/LevelScoreHolder.h"
#include "ingame/ScoreController.h"
#include "platform/prefs/Preferences.h"
#include "platform/time/WallClock.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// Keeps a binding that is already there, so a scene that wants its own settings must bind them
// before the install runs. T needs a default constructor.
template <class T>
void BindDefault(Container& c) {
    if (!c.HasBinding<T>()) c.Bind<T>().FromFactory([](Container&) { return std::make_unique<T>(); });
}

}  // namespace

void InstallScoreAndHeader(Container& c, Transform& parent) {
    BindDefault<GUIHeader::Settings>(c);
    BindDefault<Header_StarAnimation::Settings>(c);
    if (!c.HasBinding<IInGameStarSound>())
        c.Bind<SilentInGameStarSound>()
            .FromFactory([](Container&) { return std::make_unique<SilentInGameStarSound>(); })
            .As<IInGameStarSound>();

    c.Bind<ScoreController>().FromFactory(
        [](Container& c) { return std::make_unique<ScoreController>(c.Resolve<SignalBus>()); });

    // Resolved at once rather than in a factory, so the Scene must already be available when this
    // function is called.
    Transform* pool = &c.Resolve<Scene>().CreateObject("Header Star Animations", &parent).transform();
    pool->gameObject().SetActive(false);
    // The pointer is captured by value because the local variable is gone by the time the pool
    // builds an animation.
    c.BindPool<Header_StarAnimation>(HeaderPoolSizes::STAR_ANIMATION, [pool](Container& owner) {
        return std::make_unique<Header_StarAnimation>(owner.Resolve<Header_StarAnimation::Settings>(),
                                                      owner.Resolve<TweenManager>(), owner.Resolve<Scene>(), pool);
    });
    c.Bind<Header_StarAnimation::Factory>().FromFactory([](Container& c) {
        return std::make_unique<Header_StarAnimation::Factory>(c.Resolve<MemoryPool<Header_StarAnimation>>());
    });

    // Holds parent by reference until the factory runs, so that transform must still exist then.
    // The header's objects are built first, as GUIHeader takes the finished parts.
    c.Bind<GUIHeader>()
        .FromFactory([&parent](Container& c) {
            const GUIHeader::Settings& settings = c.Resolve<GUIHeader::Settings>();
            const HeaderTemplates::HeaderParts parts = HeaderTemplates::Header(c.Resolve<Scene>(), parent, settings);
            return std::make_unique<GUIHeader>(parts, settings, c.Resolve<SignalBus>(),
                                               c.Resolve<Header_StarAnimation::Factory>(),
                                               c.Resolve<IInGameStarSound>(), c.Resolve<TweenManager>(),
                                               c.Resolve<FrameTime>());
        })
        .WithLifecycle();
}

void InstallLevelScores(Container& c) {
    if (!c.HasBinding<IWallClock>())
        c.Bind<SystemWallClock>().FromFactory([](Container&) { return std::make_unique<SystemWallClock>(); })
            .As<IWallClock>();
    // The lifecycle is what gets Initialize called; without it the stored records would not be
    // read at the start.
    c.Bind<LevelScoreHolder>()
        .FromFactory([](Container& c) {
            return std::make_unique<LevelScoreHolder>(c.Resolve<IPreferences>(), c.Resolve<IWallClock>());
        })
        .As<ILevelScoreHolder>()
        .WithLifecycle();
}

}  // namespace Tolva::Glimmer
