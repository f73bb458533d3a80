/*
 * Registers the in-game effects with the container: default settings, a pool and a factory for
 * each kind of effect, and the two handlers that use them. Pools create their objects from
 * settings and the scene, factories wrap the pools, and the pop handler receives the factories
 * through their common interface. Type lists name the effects that play for a while and end by
 * themselves, and the despawn and count functions walk those lists. Both functions therefore need
 * InstallInGameEffects to have run on the same container.
 */
#include "ingame/InGameEffectsInstaller.h"

#include <utility>

#include "ingame/BoosterTrail.h"
#include "ingame/ColorBubbleTrail.h"
#include "ingame/HighlightBubbleHandler.h"
#include "ingame/PopEffectHandler.h"
#include "ingame/PopEffects.h"
#include "ingame/WinFirework.h"
#include "platform/prefs/Preferences.h"
#include "platform/tweens/TweenManager.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

namespace {

template <class T>
void BindDefault(Container& c, T value) {
    // A binding already present wins, so custom settings must be bound before the installer runs.
    // The lambda keeps its own copy of the value, since the argument is gone by the time the
    // factory is called.
    if (!c.HasBinding<T>()) c.Bind<T>().FromFactory([value](Container&) { return std::make_unique<T>(value); });
}

// The kind's pool and its factory.
template <class Kind>
void BindPopEffect(Container& c, Transform& poolContainer, size_t size) {
    // The pool container is captured by reference and its address is handed to every instance, so
    // it must outlive the pool.
    c.BindPool<Kind>(size, [&poolContainer](Container& owner) {
        return std::make_unique<Kind>(owner.Resolve<PopEffectSettings>(), owner.Resolve<Scene>(), &poolContainer);
    });
    c.Bind<typename Kind::Factory>().FromFactory(
        [](Container& owner) { return std::make_unique<typename Kind::Factory>(owner.Resolve<MemoryPool<Kind>>()); });
}

// Every kind that plays for a while and goes back by itself.
template <class... Kinds>
struct EffectKindList {
    // Calls `f` once per listed kind, from left to right. Each call passes a different pool type,
    // so `f` has to be generic, such as a lambda taking auto&.
    template <class F>
    static void ForEachPool(Container& c, F&& f) {
        (f(c.Resolve<MemoryPool<Kinds>>()), ...);
    }
};
template <class Indices>
struct ColorPopKinds;
// Recovers the indices from the sequence, so that one list of numbers yields the type list, the
// bindings and the handler's table.
template <size_t... I>
struct ColorPopKinds<std::index_sequence<I...>> {
    using List = EffectKindList<PopEffectColor<I>...>;
    static void Bind(Container& c, Transform& poolContainer, size_t size) {
        (BindPopEffect<PopEffectColor<I>>(c, poolContainer, size), ...);
    }
    // The index that picks the effect type also picks the slot, so colorPops[2] makes
    // PopEffectColor<2>.
    static void Fill(Container& c, PopEffectHandler::Factories& f) {
        ((f.colorPops[I] = &c.Resolve<typename PopEffectColor<I>::Factory>()), ...);
    }
};
// One colour pop per row of the colour table.
using ColorPops = ColorPopKinds<std::make_index_sequence<BUBBLE_COLOR_COUNT>>;
using OtherTimedEffectKinds =
    EffectKindList<BreakIceEffect, BreakWaterEffect, BreakChainEffect, BreakDoubleChainEffect, PopEffectBomb,
                   PopEffectRainbow, PopEffectLightning, PopEffectByLightning, PopEffectByFireball, PopEffectBySniper,
                   DropBubbleEffect, WinFirework>;
// A new timed kind has to be added to one of the lists as well as bound; otherwise the despawn and
// count functions pass over it.
template <class F>
void ForEachTimedEffectPool(Container& c, F&& f) {
    // `f` goes on as an lvalue because it is used again for the second list; forwarding it here
    // could leave it moved from.
    ColorPops::List::ForEachPool(c, f);
    OtherTimedEffectKinds::ForEachPool(c, f);
}

template <class Kind>
IPopEffectFactory* FactoryOf(Container& c) {
    // The return converts the concrete factory to the interface, so the kind's Factory must derive
    // from IPopEffectFactory.
    return &c.Resolve<typename Kind::Factory>();
}

}  // namespace

void InstallInGameEffects(Container& c, Transform& poolContainer) {
    using Sizes = InGameEffectPoolSizes;
    BindDefault(c, PopEffectSettings{});
    BindDefault(c, ColorBubbleTrail::Settings::Default());
    BindDefault(c, BoosterTrail::Settings{});
    BindDefault(c, WinFirework::Settings{});
    BindDefault(c, BubbleHighlight::Settings{});

    // The size applies to each colour separately: every colour has its own pool of COLOR_POP.
    ColorPops::Bind(c, poolContainer, Sizes::COLOR_POP);
    BindPopEffect<BreakIceEffect>(c, poolContainer, Sizes::SHIELD_BREAK);
    BindPopEffect<BreakWaterEffect>(c, poolContainer, Sizes::SHIELD_BREAK);
    BindPopEffect<BreakChainEffect>(c, poolContainer, Sizes::SHIELD_BREAK);
    BindPopEffect<BreakDoubleChainEffect>(c, poolContainer, Sizes::SHIELD_BREAK);
    BindPopEffect<PopEffectBomb>(c, poolContainer, Sizes::BOMB);
    BindPopEffect<PopEffectRainbow>(c, poolContainer, Sizes::RAINBOW);
    BindPopEffect<PopEffectLightning>(c, poolContainer, Sizes::LIGHTNING);
    BindPopEffect<PopEffectByLightning>(c, poolContainer, Sizes::BY_LIGHTNING);
    BindPopEffect<PopEffectByFireball>(c, poolContainer, Sizes::BY_FIREBALL);
    BindPopEffect<PopEffectBySniper>(c, poolContainer, Sizes::BY_SNIPER);
    BindPopEffect<DropBubbleEffect>(c, poolContainer, Sizes::DROP);

    c.Bind<PopEffectHandler>()
        .FromFactory([](Container& c) {
            // The table holds bare pointers to factories resolved from the container, so those
            // factories must live as long as the handler uses them.
            PopEffectHandler::Factories f;
            ColorPops::Fill(c, f);
            f.breakChain = FactoryOf<BreakChainEffect>(c);
            f.breakDoubleChain = FactoryOf<BreakDoubleChainEffect>(c);
            f.breakWater = FactoryOf<BreakWaterEffect>(c);
            f.breakIce = FactoryOf<BreakIceEffect>(c);
            f.bomb = FactoryOf<PopEffectBomb>(c);
            f.lightning = FactoryOf<PopEffectLightning>(c);
            f.rainbow = FactoryOf<PopEffectRainbow>(c);
            f.byLightning = FactoryOf<PopEffectByLightning>(c);
            f.byFireball = FactoryOf<PopEffectByFireball>(c);
            f.bySniper = FactoryOf<PopEffectBySniper>(c);
            f.drop = FactoryOf<DropBubbleEffect>(c);
            return std::make_unique<PopEffectHandler>(f);
        })
        .As<IPopEffectHandler>();

    // Trails have pools too but are in neither timed list, so DespawnInGameEffects leaves those in
    // flight alone.
    c.BindPool<ColorBubbleTrail>(Sizes::COLOR_TRAIL, [&poolContainer](Container& owner) {
        return std::make_unique<ColorBubbleTrail>(owner.Resolve<ColorBubbleTrail::Settings>(), owner.Resolve<Scene>(),
                                                  &poolContainer);
    });
    c.Bind<ColorBubbleTrail::Factory>()
        .FromFactory([](Container& c) {
            return std::make_unique<ColorBubbleTrail::Factory>(c.Resolve<MemoryPool<ColorBubbleTrail>>());
        })
        .As<IColorTrailFactory>();
    c.BindPool<BoosterTrail>(Sizes::BOOSTER_TRAIL, [&poolContainer](Container& owner) {
        return std::make_unique<BoosterTrail>(owner.Resolve<BoosterTrail::Settings>(), owner.Resolve<Scene>(),
                                              &poolContainer);
    });
    c.Bind<BoosterTrail::Factory>()
        .FromFactory(
            [](Container& c) { return std::make_unique<BoosterTrail::Factory>(c.Resolve<MemoryPool<BoosterTrail>>()); })
        .As<IBoosterTrailFactory>();

    // Fireworks are bound by hand because they take their own Settings, where BindPopEffect passes
    // PopEffectSettings. They still count as a timed kind.
    c.BindPool<WinFirework>(Sizes::FIREWORK, [&poolContainer](Container& owner) {
        return std::make_unique<WinFirework>(owner.Resolve<WinFirework::Settings>(), owner.Resolve<Scene>(),
                                             &poolContainer);
    });
    c.Bind<WinFirework::Factory>().FromFactory(
        [](Container& c) { return std::make_unique<WinFirework::Factory>(c.Resolve<MemoryPool<WinFirework>>()); });

    c.BindPool<BubbleHighlight>(Sizes::HIGHLIGHT, [&poolContainer](Container& owner) {
        return std::make_unique<BubbleHighlight>(owner.Resolve<BubbleHighlight::Settings>(),
                                                 owner.Resolve<TweenManager>(), owner.Resolve<Scene>(), &poolContainer);
    });
    c.Bind<BubbleHighlight::Factory>().FromFactory(
        [](Container& c) { return std::make_unique<BubbleHighlight::Factory>(c.Resolve<MemoryPool<BubbleHighlight>>()); });
    c.Bind<HighlightBubbleHandler>()
        .FromFactory([](Container& c) {
            // Preferences are optional: with none bound the handler gets a null pointer and keeps
            // the default payload.
            return std::make_unique<HighlightBubbleHandler>(c.Resolve<BubbleHighlight::Factory>(),
                                                            c.TryResolve<IPreferences>());
        })
        .WithLifecycle();
}

// Returns only the timed effects. Highlights stay out because their handler keeps pointers to them
// in its list and gives them back itself in Dispose.
void DespawnInGameEffects(Container& c) {
    ForEachTimedEffectPool(c, [](auto& pool) { pool.DespawnAll(); });
}

size_t CountActiveInGameEffects(Container& c) {
    size_t active = 0;
    // The sum runs over the same pools that DespawnInGameEffects empties, so active trails and
    // highlights do not keep it above zero.
    ForEachTimedEffectPool(c, [&active](auto& pool) { active += pool.pActiveCount(); });
    return active;
}

}  // namespace Tolva::Glimmer
