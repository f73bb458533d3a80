#pragma once
// The one place that picks the short-lived effect for a popped colour, a broken
// shield or a booster going off and puts it at a world position. PopEffectHandler
// takes each from its kind's pool (PopEffects.h); NullPopEffectHandler
// (contracts/IPopEffectHandler.h) shows nothing, which is also what the real
// handler does for a colour or shield without an effect.
#include <array>

#include "contracts/IPopEffectHandler.h"
#include "level/BubbleColors.h"
#include "level/BubbleEnums.h"
#include "platform/math/Vector.h"

namespace Tolva::Glimmer {

class IPopEffectFactory;

class PopEffectHandler final : public IPopEffectHandler {
public:
    // A big drop would bury the board in puffs: only the 1st, 6th, 11th, 16th, 21st and 26th
    // bubble a shot drops gets one (`droppedBefore` = how many that shot dropped before it).
    static constexpr int DROP_PUFF_EVERY = 5;
    static constexpr int LAST_DROP_WITH_PUFF = 25;
    static constexpr bool ShowsDropPuff(int droppedBefore) {
        return droppedBefore >= 0 && droppedBefore <= LAST_DROP_WITH_PUFF && droppedBefore % DROP_PUFF_EVERY == 0;
    }

    // One factory per kind; every one must be given.
    struct Factories {
        // By the colour's number (BubbleColor), one per row of the colour table.
        std::array<IPopEffectFactory*, BUBBLE_COLOR_COUNT> colorPops{};
        IPopEffectFactory* breakChain = nullptr;
        IPopEffectFactory* breakDoubleChain = nullptr;
        IPopEffectFactory* breakWater = nullptr;
        IPopEffectFactory* breakIce = nullptr;
        IPopEffectFactory* bomb = nullptr;
        IPopEffectFactory* lightning = nullptr;
        IPopEffectFactory* rainbow = nullptr;
        IPopEffectFactory* byLightning = nullptr;
        IPopEffectFactory* byFireball = nullptr;
        IPopEffectFactory* bySniper = nullptr;
        IPopEffectFactory* drop = nullptr;
    };

    // std::invalid_argument naming the first missing factory.
    explicit PopEffectHandler(const Factories& factories);

    void SpawnColorPop(BubbleColor color, Tolva::Platform::Vec3 position) override;
    // At most MAX_RESERVED_COLOR_POPS of a colour and MAX_RESERVED_SHIELD_BREAKS of a shield: a
    // larger clear makes the rest as it plays. The largest the shipped levels showed at once were
    // 38 pops of a colour and 8 breaks of a shield.
    void ReserveColorPops(BubbleColor color, size_t count) override;
    void ReserveShieldBreaks(ShieldType type, size_t count) override;
    static constexpr size_t MAX_RESERVED_COLOR_POPS = 40;
    static constexpr size_t MAX_RESERVED_SHIELD_BREAKS = 10;
    void SpawnShieldBreak(ShieldType type, Tolva::Platform::Vec3 position) override;
    void SpawnBoosterPop(BubbleType type, Tolva::Platform::Vec3 position) override;
    void SpawnPopByBooster(BubbleType type, Tolva::Platform::Vec3 position) override;
    void SpawnPopBySniper(Tolva::Platform::Vec3 position) override;
    void SpawnDropBubbleEffect(Tolva::Platform::Vec3 position) override;

private:
    static void Spawn(IPopEffectFactory* factory, Tolva::Platform::Vec3 position);
    Factories _factories;
};

}  // namespace Tolva::Glimmer
