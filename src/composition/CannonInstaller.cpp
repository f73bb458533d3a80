/*
 * Binds the cannon's view, aim, input and inventory in a scene's container, and separately the
 * developer's fit read-out. The inventory's factory resolves the aim, and the aim needs to know
 * what is loaded, so that circle is cut by a loadout that looks the inventory up on first use. The
 * inventory also takes the board, its view and the stage's scroll service, so the board scene's
 * bindings must be there by the time it is resolved. Settings, score and sound have fallbacks that
 * give way to whatever was bound earlier.
 */
#include "composition/CannonInstaller.h"

#include <memory>

#include "cannon/CannonAimHandler.h"
#include "cannon/CannonInputHandler.h"
#include "cannon/CannonInventoryHandler.h"
#include "cannon/CannonView.h"
#include "cannon/GUIDebug.h"
#include "composition/WorldPointer.h"
#include "contracts/IBoosterInventoryController.h"
#include "platform/app/AppSettings.h"
#include "platform/backends/Backend.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/RandomStreams.h"
#include "platform/scene/Renderers.h"
#include "platform/scene/UIEventSystem.h"
#include "play/GameStateManager.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// The aim reads what the cannon holds, and the inventory traces with the aim: the aim gets the
// inventory through this, resolved on first use.
class LazyLoadout final : public ICannonLoadout {
public:
    explicit LazyLoadout(Lazy<CannonInventoryHandler> inventory) : _inventory(std::move(inventory)) {}
    // The first call may build the inventory, whose factory resolves the aim. The aim must
    // therefore not ask for its loadout while it is still being constructed, or the two would
    // resolve each other in a loop.
    const BubbleFacade* pLoadedBubble() const override { return _inventory->pLoadedBubble(); }
    const BubbleFacade* pLoadedBooster() const override { return _inventory->pLoadedBooster(); }

private:
    Lazy<CannonInventoryHandler> _inventory;
};

// An existing binding wins, so a caller with its own settings must bind them before InstallCannon.
// T has to be default-constructible.
template <class T>
void BindDefault(Container& c) {
    if (!c.HasBinding<T>()) c.Bind<T>().FromFactory([](Container&) { return std::make_unique<T>(); });
}

}  // namespace

void InstallCannon(Container& c, const BoardSceneObjects& objects) {
    BindDefault<CannonAimHandlerSettings>(c);
    BindDefault<CannonInputHandlerSettings>(c);
    // BindDefault does not fit here: it binds a type as itself, while this fallback is a separate
    // class bound under the interface that the inventory asks for.
    if (!c.HasBinding<IInventoryScore>())
        c.Bind<NoInventoryScore>().FromFactory([](Container&) { return std::make_unique<NoInventoryScore>(); })
            .As<IInventoryScore>();
    if (!c.HasBinding<IInventorySound>())
        c.Bind<NoInventorySound>().FromFactory([](Container&) { return std::make_unique<NoInventorySound>(); })
            .As<IInventorySound>();

    c.Bind<CannonView>()
        .FromFactory([objects](Container& c) {
            // The button tags come from the input settings record, so tags changed there reach the
            // view's buttons without an edit here.
            const CannonInputHandlerSettings& input = c.Resolve<CannonInputHandlerSettings>();
            return std::make_unique<CannonView>(CreateCannonViewObjects(c.Resolve<Scene>(), *objects.cannon,
                                                                        *objects.aimDots, input.swapButtonTag,
                                                                        input.cancelBoosterButtonTag));
        })
        .As<ICannonView>();
    // Copying the pointer out lets the pool's factory outlive the objects parameter, which is a
    // reference valid only during this call.
    Transform* pool = objects.view.bubblePool;
    c.BindPool<AimDot>(CannonPoolSizes::AIM_DOT, [pool](Container& c) { return std::make_unique<AimDot>(c.Resolve<Scene>(), pool); });
    c.Bind<LazyLoadout>().FromFactory([](Container& c) {
        return std::make_unique<LazyLoadout>(c.ResolveLazy<CannonInventoryHandler>());
    });
    c.Bind<CannonAimHandler>()
        .FromFactory([](Container& c) {
            return std::make_unique<CannonAimHandler>(c.Resolve<CannonAimHandlerSettings>(),
                                                      PhysicsWorld::For(c.Resolve<Scene>()), c.Resolve<CannonView>(),
                                                      c.Resolve<LazyLoadout>(), c.Resolve<MemoryPool<AimDot>>(),
                                                      c.Resolve<FrameTime>(), c.TryResolve<IPreferences>());
        })
        .WithLifecycle();
    c.Bind<CannonInputHandler>()
        .FromFactory([](Container& c) {
            const IBackend& backend = c.Resolve<IBackend>();
            return std::make_unique<CannonInputHandler>(
                WorldPointer(c), c.TryResolve<UIEventSystem>(), c.Resolve<BoardView>().pCamera(),
                [&backend] { return backend.pScreen(); }, PhysicsWorld::For(c.Resolve<Scene>()));
        })
        .WithLifecycle();
    c.Bind<CannonInventoryHandler>()
        .FromFactory([](Container& c) {
            // The scroll service is a member of BoardStage, not a binding of its own, so it is
            // reached through the stage. That gives the inventory the very BoardMoving that the
            // stage ticks, and the stage must outlive the inventory's use of it.
            BoardStage& stage = c.Resolve<BoardStage>();
            const CannonInventoryHandler::Services services{.spawner = c.Resolve<IBubbleSpawner>(),
                                                            .cannonView = c.Resolve<CannonView>(),
                                                            .board = c.Resolve<Board>(),
                                                            .boardView = c.Resolve<BoardView>(),
                                                            .boardMoving = stage.moving,
                                                            .signals = c.Resolve<SignalBus>(),
                                                            .aim = c.Resolve<CannonAimHandler>(),
                                                            .score = c.Resolve<IInventoryScore>(),
                                                            .sound = c.Resolve<IInventorySound>(),
                                                            .random = c.Resolve<RandomStreams>().Of(CannonInventoryHandler::COLOR_STREAM),
                                                            .prefs = c.TryResolve<IPreferences>(),
                                                            .boosters = c.TryResolve<IBoosterInventoryController>()};
            // CannonInventorySettings gets no fallback in InstallCannon, unlike the aim and input
            // settings, so it must be bound before the inventory is first resolved.
            return std::make_unique<CannonInventoryHandler>(services, c.Resolve<CannonInventorySettings>(),
                                                            c.Resolve<CannonAimHandlerSettings>());
        })
        .As<ICannonLoadout>()
        .WithLifecycle();
}

// The texts are created right away, while the read-out itself waits for its factory. With no
// AppSettings, or with debugOverlay off, the list is empty and GUIDebug is still bound, so it
// keeps the fit message without showing it.
void InstallDebugOverlay(SceneContext& ctx, Canvas& canvas) {
    Container& c = ctx.container;
    const AppSettings* settings = c.TryResolve<AppSettings>();
    const bool shown = settings && settings->debugOverlay;
    std::vector<Text*> lines = shown ? GUIDebug::CreateOverlayLines(ctx.scene, canvas) : std::vector<Text*>{};
    GUIDebug::StateSource state;
    // The check runs during this call, so GameStateManager must be bound beforehand; if it is
    // bound later, the state source stays empty and the overlay gets no state name.
    if (c.HasBinding<GameStateManager>()) {
        // std::function needs a copyable target, and the shared pointer provides one while letting
        // the copies of the callback share a single Lazy. The manager is not resolved until the
        // state is first read.
        auto states = std::make_shared<Lazy<GameStateManager>>(c.ResolveLazy<GameStateManager>());
        state = [states] { return ToText((*states)->CurrentState()); };
    }
    c.Bind<GUIDebug>()
        .FromFactory([lines, state](Container& c) {
            return std::make_unique<GUIDebug>(c.Resolve<SignalBus>(), c.Resolve<FrameTime>(), lines, state);
        })
        .WithLifecycle();
}

}  // namespace Tolva::Glimmer
