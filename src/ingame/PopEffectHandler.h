#pragma once
// The one place that picks the short-lived effect for a popped colour, a broken
// shield or a booster going off and puts it at a world position. The effects
// themselves come later; until then NullPopEffectHandler shows nothing, which is
// also what the real handler does for a colour or shield without an effect.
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
