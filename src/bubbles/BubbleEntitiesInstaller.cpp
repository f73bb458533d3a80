/*
 * Wires the bubble, shield and collider entities into a container. Settings, effects and trails
 * are bound only where nothing is bound yet, so a scene has to bind its own before calling this.
 * The rest are factories that resolve what they need when they run: pool makers ask for a services
 * record, the bubble services ask for the spawner, and the spawner asks for the pools. That makes
 * a circle of dependencies, to be kept in mind when a factory here gains a new Resolve call.
 */
#include "bubbles/BubbleEntitiesInstaller.h"

#include "bubbles/BubbleSpawner.h"
#include "bubbles/CannonInventorySettings.h"
#include "bubbles/ColorLooks.h"
#include "contracts/BubbleTrails.h"
#include "contracts/IBoardView.h"
#include "contracts/IPopEffectHandler.h"
#include "contracts/MatchingSettings.h"
#include "contracts/ShootingSettings.h"
#include "platform/container/Lifecycle.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "platform/signals/SignalBus.h"
#include "platform/time/FrameTime.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

// Binds a settings record unless one is already there. The function pointer is captured by value
// and called when the factory runs, so the record is built then and not during installation.
template <class T>
void BindDefault(Container& c, T (*make)()) {
    if (!c.HasBinding<T>()) c.Bind<T>().FromFactory([make](Container&) { return std::make_unique<T>(make()); });
}

// Colour-blind symbols switched from the settings panel: every bubble held changes its look at once.
class ColorLooksSwitch final : public IInitializable, public IDisposable {
public:
    // Keeps references only, so the bus, the looks and the spawner have to outlive this object.
    ColorLooksSwitch(SignalBus& signals, ColorLooks& looks, BubbleSpawner& spawner)
        : _signals(signals), _looks(looks), _spawner(spawner) {}
    void Initialize() override {
        _subscription = _signals.Subscribe<ColorBlindModeChanged>([this](const ColorBlindModeChanged& change) {
            // A repeated message with the same value stops here and spares the refresh of every
            // bubble. The new value is stored before RefreshLooks, because the bubbles read it
            // from the shared ColorLooks while they choose their sprites.
            if (change.on == _looks.pSymbols()) return;
            _looks.SetSymbols(change.on);
            _spawner.RefreshLooks();
        });
    }
    // The handler captured this object, so the subscription has to end before the object is
    // destroyed.
    void Dispose() override { _signals.Unsubscribe(_subscription); }

private:
    SignalBus& _signals;
    ColorLooks& _looks;
    BubbleSpawner& _spawner;
    Subscription _subscription;
};

// Gives a plain record the same function shape as the Default functions of the others, so
// BindDefault can take either kind.
template <class T>
T MakeDefault() {
    return T{};
}

// For bubble kinds built from the shared BubbleServices and the scene. The maker gets the owning
// container and resolves both from it for each bubble it builds.
template <class Kind>
void BindBubblePool(Container& c, size_t size) {
    c.BindPool<Kind>(size, [](Container& owner) {
        return std::make_unique<Kind>(owner.Resolve<BubbleServices>(), owner.Resolve<Scene>());
    });
}

// The same for shields, which take ShieldServices and share one initial size.
template <class Kind>
void BindShieldPool(Container& c) {
    c.BindPool<Kind>(BubblePoolSizes::SHIELD, [](Container& owner) {
        return std::make_unique<Kind>(owner.Resolve<ShieldServices>(), owner.Resolve<Scene>());
    });
}

}  // namespace

// The pool container is captured by reference in several factories below, so it has to live as
// long as they can still run.
void InstallBubbleEntities(Container& c, Transform& poolContainer) {
    BindDefault<BubbleSettings>(c, &BubbleSettings::Default);
    BindDefault<ShieldSettings>(c, &ShieldSettings::Default);
    BindDefault<HalfColorSettings>(c, &HalfColorSettings::Default);
    BindDefault<BubbleSniperSettings>(c, &MakeDefault<BubbleSniperSettings>);
    BindDefault<ShootingSettings>(c, &MakeDefault<ShootingSettings>);
    BindDefault<MatchingSettings>(c, &MakeDefault<MatchingSettings>);
    BindDefault<CannonInventorySettings>(c, &MakeDefault<CannonInventorySettings>);
    // Code below resolves the effect and trail interfaces without checking for a binding, so each
    // gets a do-nothing implementation when the scene brought none.
    if (!c.HasBinding<IPopEffectHandler>())
        c.Bind<NullPopEffectHandler>()
            .FromFactory([](Container&) { return std::make_unique<NullPopEffectHandler>(); })
            .As<IPopEffectHandler>();
    if (!c.HasBinding<IColorTrailFactory>())
        c.Bind<NullColorTrailFactory>()
            .FromFactory([](Container&) { return std::make_unique<NullColorTrailFactory>(); })
            .As<IColorTrailFactory>();
    if (!c.HasBinding<IBoosterTrailFactory>())
        c.Bind<NullBoosterTrailFactory>()
            .FromFactory([](Container&) { return std::make_unique<NullBoosterTrailFactory>(); })
            .As<IBoosterTrailFactory>();

    // The player's colour looks, as stored (plain without preferences: tools, some tests).
    if (!c.HasBinding<ColorLooks>())
        c.Bind<ColorLooks>().FromFactory([](Container& c) {
            // The binding is tested first, so preferences are resolved only where they exist;
            // without them the symbols start switched off.
            const bool on = c.HasBinding<IPreferences>() && ColorLooks::IsStoredOn(c.Resolve<IPreferences>());
            return std::make_unique<ColorLooks>(on);
        });

    // The one spawner is reachable both as BubbleSpawner, which ColorLooksSwitch needs for
    // RefreshLooks, and as IBubbleSpawner, which the bubbles use.
    c.Bind<BubbleSpawner>()
        .FromFactory([](Container& c) {
            // These pools are bound at the end of this function, so the factory must not run
            // before the installation is complete. A new bubble or shield kind needs an entry here
            // as well as its pool binding there.
            BubbleSpawner::Pools pools;
            pools.color = &c.Resolve<MemoryPool<BubbleColorFacade>>();
            pools.metal = &c.Resolve<MemoryPool<BubbleMetalFacade>>();
            pools.diamond = &c.Resolve<MemoryPool<BubbleDiamondFacade>>();
            pools.blackHole = &c.Resolve<MemoryPool<BubbleBlackHoleFacade>>();
            pools.sniper = &c.Resolve<MemoryPool<BubbleSniperFacade>>();
            pools.lightning = &c.Resolve<MemoryPool<BubbleLightningFacade>>();
            pools.bomb = &c.Resolve<MemoryPool<BubbleBombFacade>>();
            pools.rainbow = &c.Resolve<MemoryPool<BubbleRainbowFacade>>();
            pools.fireball = &c.Resolve<MemoryPool<BubbleFireballFacade>>();
            pools.halfColor = &c.Resolve<MemoryPool<BubbleHalfColorFacade>>();
            pools.chains = &c.Resolve<MemoryPool<ShieldChainFacade>>();
            pools.doubleChains = &c.Resolve<MemoryPool<ShieldDoubleChainsFacade>>();
            pools.slime = &c.Resolve<MemoryPool<ShieldSlimeFacade>>();
            pools.water = &c.Resolve<MemoryPool<ShieldWaterFacade>>();
            pools.ice = &c.Resolve<MemoryPool<ShieldIceFacade>>();
            pools.collider = &c.Resolve<MemoryPool<BubbleCollider>>();
            return std::make_unique<BubbleSpawner>(pools, c.TryResolve<IPopEffectHandler>());
        })
        .As<IBubbleSpawner>()
        .WithLifecycle();

    // Shared by the bubble pools as a record of plain pointers: it owns none of the services,
    // which have to outlive the bubbles that copy these pointers.
    c.Bind<BubbleServices>().FromFactory([&poolContainer](Container& c) {
        auto s = std::make_unique<BubbleServices>();
        s->bubbleSettings = &c.Resolve<BubbleSettings>();
        s->bubbleSpawner = &c.Resolve<IBubbleSpawner>();
        s->boardView = &c.Resolve<IBoardView>();
        s->matchingSettings = &c.Resolve<MatchingSettings>();
        s->shootingSettings = &c.Resolve<ShootingSettings>();
        s->inventorySettings = &c.Resolve<CannonInventorySettings>();
        s->effectHandler = &c.Resolve<IPopEffectHandler>();
        s->colorTrailFactory = &c.Resolve<IColorTrailFactory>();
        s->boosterTrailFactory = &c.Resolve<IBoosterTrailFactory>();
        s->time = &c.Resolve<FrameTime>();
        s->random = &c.Resolve<Random>();
        s->poolContainer = &poolContainer;
        s->sniperSettings = &c.Resolve<BubbleSniperSettings>();
        s->looks = &c.Resolve<ColorLooks>();
        return s;
    });
    // Without a signal bus there is nothing to listen to, so the switch is left out and the looks
    // keep their starting value as far as this wiring goes.
    if (c.HasBinding<SignalBus>())
        c.Bind<ColorLooksSwitch>()
            .FromFactory([](Container& c) {
                return std::make_unique<ColorLooksSwitch>(c.Resolve<SignalBus>(), c.Resolve<ColorLooks>(),
                                                          c.Resolve<BubbleSpawner>());
            })
            .WithLifecycle();
    c.Bind<ShieldServices>().FromFactory([&poolContainer](Container& c) {
        auto s = std::make_unique<ShieldServices>();
        s->shieldSettings = &c.Resolve<ShieldSettings>();
        s->effectHandler = &c.Resolve<IPopEffectHandler>();
        s->tweens = &c.Resolve<TweenManager>();
        s->poolContainer = &poolContainer;
        return s;
    });

    // Colliders need no services record, only the scene and the container they are parked under.
    c.BindPool<BubbleCollider>(BubblePoolSizes::COLLIDER, [&poolContainer](Container& owner) {
        return std::make_unique<BubbleCollider>(owner.Resolve<Scene>(), &poolContainer);
    });
    BindBubblePool<BubbleColorFacade>(c, BubblePoolSizes::COLOR);
    BindBubblePool<BubbleMetalFacade>(c, BubblePoolSizes::METAL);
    BindBubblePool<BubbleDiamondFacade>(c, BubblePoolSizes::DIAMOND);
    BindBubblePool<BubbleBlackHoleFacade>(c, BubblePoolSizes::BLACK_HOLE);
    BindBubblePool<BubbleSniperFacade>(c, BubblePoolSizes::SNIPER);
    BindBubblePool<BubbleLightningFacade>(c, BubblePoolSizes::BOOSTER);
    BindBubblePool<BubbleBombFacade>(c, BubblePoolSizes::BOOSTER);
    BindBubblePool<BubbleRainbowFacade>(c, BubblePoolSizes::BOOSTER);
    BindBubblePool<BubbleFireballFacade>(c, BubblePoolSizes::BOOSTER);
    // Half colours are built from their own settings instead of BubbleServices, so they do not go
    // through BindBubblePool. They get the same ColorLooks as the bubbles, which keeps both halves
    // of a bubble in one style.
    c.BindPool<BubbleHalfColorFacade>(BubblePoolSizes::HALF_COLOR, [&poolContainer](Container& owner) {
        return std::make_unique<BubbleHalfColorFacade>(owner.Resolve<HalfColorSettings>(), owner.Resolve<Scene>(),
                                                       &poolContainer, &owner.Resolve<ColorLooks>());
    });
    BindShieldPool<ShieldChainFacade>(c);
    BindShieldPool<ShieldDoubleChainsFacade>(c);
    BindShieldPool<ShieldSlimeFacade>(c);
    BindShieldPool<ShieldWaterFacade>(c);
    BindShieldPool<ShieldIceFacade>(c);
}

}  // namespace Tolva::Glimmer
