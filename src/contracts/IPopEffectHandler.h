#pragma once
// What a bubble calls when it pops, loses a shield, goes off as a booster or drops: the
// short-lived effect at a world position. NullPopEffectHandler shows nothing; the effects'
// own handler (ingame/PopEffectHandler.h) picks each from its kind's pool.
#include <cstddef>

#include "level/BubbleEnums.h"
#include "platform/math/Vector.h"

namespace Tolva::Glimmer {

class IPopEffectHandler {
public:
    virtual ~IPopEffectHandler() = default;
    // Blue … Violet; any other colour shows nothing.
    virtual void SpawnColorPop(BubbleColor color, Tolva::Platform::Vec3 position) = 0;
    // Chains, DoubleChains, Water, Ice; any other shield (Slime included) shows nothing.
    virtual void SpawnShieldBreak(ShieldType type, Tolva::Platform::Vec3 position) = 0;
    // Bomb, Lightning or Rainbow burst; other types nothing.
    virtual void SpawnBoosterPop(BubbleType type, Tolva::Platform::Vec3 position) = 0;
    // Fireball and Lightning victims; other types nothing.
    virtual void SpawnPopByBooster(BubbleType type, Tolva::Platform::Vec3 position) = 0;
    virtual void SpawnPopBySniper(Tolva::Platform::Vec3 position) = 0;
    virtual void SpawnDropBubbleEffect(Tolva::Platform::Vec3 position) = 0;
    // Once a level is loaded: makes colour pops of `color` now, up to `count` in all, so that a
    // shot clearing that many at once makes none while it plays.
    virtual void ReserveColorPops(BubbleColor color, size_t count) {
        (void)color;
        (void)count;
    }
    // The same for the break effect of a shield.
    virtual void ReserveShieldBreaks(ShieldType type, size_t count) {
        (void)type;
        (void)count;
    }
};

class NullPopEffectHandler final : public IPopEffectHandler {
public:
    void SpawnColorPop(BubbleColor, Tolva::Platform::Vec3) override {}
    void SpawnShieldBreak(ShieldType, Tolva::Platform::Vec3) override {}
    void SpawnBoosterPop(BubbleType, Tolva::Platform::Vec3) override {}
    void SpawnPopByBooster(BubbleType, Tolva::Platform::Vec3) override {}
    void SpawnPopBySniper(Tolva::Platform::Vec3) override {}
    void SpawnDropBubbleEffect(Tolva::Platform::Vec3) override {}
};

}  // namespace Tolva::Glimmer
