#pragma once
// The pop effects: one short-lived pooled object per visible consequence of a shot (a popped
// colour bubble, a broken shield, a booster going off, a bubble a booster destroyed, a dropped
// bubble). Each kind has its own pool and factory; PopEffectHandler picks the kind.
#include <array>
#include <cstddef>
#include <string_view>

#include "ingame/EffectTemplates.h"
#include "ingame/PopEffectSettings.h"
#include "ingame/TimedEffect.h"
#include "level/BubbleColors.h"
#include "level/BubbleEnums.h"

namespace Tolva::Glimmer {

class PopEffectFacade;

// What PopEffectHandler is given for each kind: an effect from that kind's pool.
class IPopEffectFactory {
public:
    virtual ~IPopEffectFactory() = default;
    virtual PopEffectFacade& Create() = 0;
    // Makes idle effects until the kind holds at least `total`.
    virtual void Reserve(size_t total) = 0;
};

// Base of every pop effect: the duration of a colour pop unless the kind says otherwise.
class PopEffectFacade : public TimedEffect {
public:
    float pEffectDuration() const override { return _popEffectSettings->colorPopDuration; }

protected:
    PopEffectFacade(const PopEffectSettings& settings, Tolva::Platform::Scene& scene,
                    Tolva::Platform::Transform* poolContainer, const char* name)
        : TimedEffect(scene, poolContainer, name), _popEffectSettings(&settings) {}

    const PopEffectSettings* _popEffectSettings;
};

// Pool plumbing and the factory of one kind.
template <class Self>
class PopEffectKind : public PooledEffect<Self, PopEffectFacade> {
public:
    class Factory final : public IPopEffectFactory {
    public:
        explicit Factory(Tolva::Platform::MemoryPool<Self>& pool) : _pool(&pool) {}
        PopEffectFacade& Create() override { return _pool->Spawn(); }
        void Reserve(size_t total) override { _pool->Reserve(total); }
        Tolva::Platform::MemoryPool<Self>& pPool() const { return *_pool; }

    private:
        Tolva::Platform::MemoryPool<Self>* _pool;
    };

protected:
    using PooledEffect<Self, PopEffectFacade>::PooledEffect;
};

// What makes one kind: the name of its scene object, its duration among the settings and the
// template that builds its look (EffectTemplates.h).
struct PopEffectLook {
    const char* name;
    float PopEffectSettings::*duration;
    void (*build)(Tolva::Platform::Scene& scene, Tolva::Platform::Transform& visual, const PopEffectSettings& settings);
};

template <const PopEffectLook& Look>
class PopEffect final : public PopEffectKind<PopEffect<Look>> {
public:
    PopEffect(const PopEffectSettings& settings, Tolva::Platform::Scene& scene, Tolva::Platform::Transform* poolContainer)
        : PopEffectKind<PopEffect<Look>>(settings, scene, poolContainer, Look.name) {
        Look.build(scene, this->pVisual().transform(), settings);
    }
    float pEffectDuration() const override { return this->_popEffectSettings->*Look.duration; }
};

namespace PopEffectLooks {
using S = PopEffectSettings;
namespace T = EffectTemplates;
// The scene object's name of colour i's pop: "Pop Effect <name>".
template <size_t I>
inline constexpr auto COLOR_POP_NAME = [] {
    constexpr std::string_view prefix = "Pop Effect ";
    std::array<char, 32> text{};
    size_t n = 0;
    for (char ch : prefix) text[n++] = ch;
    for (const char* p = BUBBLE_COLORS[I].name; *p != '\0'; ++p) text[n++] = *p;
    return text;
}();
// A burst in the bubble's colour with a ring: one kind (and pool) per row of the colour table.
template <size_t I>
inline constexpr PopEffectLook COLOR_POP{COLOR_POP_NAME<I>.data(), &S::colorPopDuration,
                                         &T::ColorPopOf<BUBBLE_COLORS[I].color>};
inline constexpr PopEffectLook BREAK_CHAIN{"Break Chain Effect", &S::shieldBreakDuration, &T::BreakChain};
inline constexpr PopEffectLook BREAK_DOUBLE_CHAIN{"Break Double Chain Effect", &S::shieldBreakDuration,
                                                  &T::BreakDoubleChain};
inline constexpr PopEffectLook BREAK_WATER{"Break Water Effect", &S::shieldBreakDuration, &T::BreakWater};
inline constexpr PopEffectLook BREAK_ICE{"Break Ice Effect", &S::shieldBreakDuration, &T::BreakIce};
inline constexpr PopEffectLook BOMB{"Pop Effect Bomb", &S::bombPopDuration, &T::Bomb};
inline constexpr PopEffectLook LIGHTNING{"Pop Effect Lightning", &S::lightningPopDuration, &T::Lightning};
inline constexpr PopEffectLook RAINBOW{"Pop Effect Rainbow", &S::rainbowPopDuration, &T::Rainbow};
inline constexpr PopEffectLook BY_LIGHTNING{"Pop Effect By Lightning", &S::popByLightningDuration, &T::ByLightning};
inline constexpr PopEffectLook BY_FIREBALL{"Pop Effect By Fireball", &S::colorPopDuration, &T::ByFireball};
inline constexpr PopEffectLook BY_SNIPER{"Pop Effect By Sniper", &S::colorPopDuration, &T::BySniper};
inline constexpr PopEffectLook DROP{"Drop Bubble Effect", &S::bubbleDropDuration, &T::DropPuff};
}  // namespace PopEffectLooks

// The pop of colour i of the colour table, and the same kinds by colour.
template <size_t I>
using PopEffectColor = PopEffect<PopEffectLooks::COLOR_POP<I>>;
template <BubbleColor C>
using PopEffectColorOf = PopEffectColor<static_cast<size_t>(C)>;
using PopEffectColorBlue = PopEffectColorOf<BubbleColor::Blue>;
using PopEffectColorDarkBlue = PopEffectColorOf<BubbleColor::DarkBlue>;
using PopEffectColorGreen = PopEffectColorOf<BubbleColor::Green>;
using PopEffectColorYellow = PopEffectColorOf<BubbleColor::Yellow>;
using PopEffectColorRed = PopEffectColorOf<BubbleColor::Red>;
using PopEffectColorViolet = PopEffectColorOf<BubbleColor::Violet>;
using BreakChainEffect = PopEffect<PopEffectLooks::BREAK_CHAIN>;               // chain links flying apart
using BreakDoubleChainEffect = PopEffect<PopEffectLooks::BREAK_DOUBLE_CHAIN>;  // twice the links
using BreakWaterEffect = PopEffect<PopEffectLooks::BREAK_WATER>;               // a splash of droplets
using BreakIceEffect = PopEffect<PopEffectLooks::BREAK_ICE>;                   // ice shards and frost
using PopEffectBomb = PopEffect<PopEffectLooks::BOMB>;                         // a blast ring, sparks and smoke
using PopEffectLightning = PopEffect<PopEffectLooks::LIGHTNING>;               // a streak across the row
using PopEffectRainbow = PopEffect<PopEffectLooks::RAINBOW>;                   // a many-coloured burst
using PopEffectByLightning = PopEffect<PopEffectLooks::BY_LIGHTNING>;          // electric sparks
using PopEffectByFireball = PopEffect<PopEffectLooks::BY_FIREBALL>;            // a flame puff
using PopEffectBySniper = PopEffect<PopEffectLooks::BY_SNIPER>;                // a cross-hair flash
using DropBubbleEffect = PopEffect<PopEffectLooks::DROP>;                      // a small dust puff

}  // namespace Tolva::Glimmer
