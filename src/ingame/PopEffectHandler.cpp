/*
 * Maps a colour, shield or booster to the factory of its effect, then either places one effect in
 * the world or makes some ready ahead of a clear. The constructor refuses an incomplete set of
 * factories, and the reserving methods rely on that when they use a factory unchecked. Values
 * without an effect are dropped quietly, so callers need not filter them.
 */
#include "ingame/PopEffectHandler.h"

#include <algorithm>

#include <stdexcept>
#include <string>

#include "ingame/PopEffects.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

PopEffectHandler::PopEffectHandler(const Factories& factories) : _factories(factories) {
    // Colours are checked through the table, so the message can name the row; the other kinds
    // follow in the order listed, and the first gap throws.
    for (const BubbleColorRow& row : BUBBLE_COLORS)
        if (!factories.colorPops[static_cast<size_t>(row.color)])
            throw std::invalid_argument(std::string("PopEffectHandler: the color") + row.name + " factory is missing");
    const std::pair<const char*, IPopEffectFactory*> all[] = {
        {"breakChain", factories.breakChain},   {"breakDoubleChain", factories.breakDoubleChain},
        {"breakWater", factories.breakWater},   {"breakIce", factories.breakIce},
        {"bomb", factories.bomb},               {"lightning", factories.lightning},
        {"rainbow", factories.rainbow},         {"byLightning", factories.byLightning},
        {"byFireball", factories.byFireball},   {"bySniper", factories.bySniper},
        {"drop", factories.drop}};
    for (const auto& [name, factory] : all)
        if (!factory) throw std::invalid_argument(std::string("PopEffectHandler: the ") + name + " factory is missing");
}

void PopEffectHandler::Spawn(IPopEffectFactory* factory, Vec3 position) {
    if (factory) factory->Create().SetPosition(position);
}

void PopEffectHandler::SpawnColorPop(BubbleColor color, Vec3 position) {
    // None and Random have no colour to show.
    if (ColorRowOf(color)) Spawn(_factories.colorPops[static_cast<size_t>(color)], position);
}

void PopEffectHandler::ReserveColorPops(BubbleColor color, size_t count) {
    // The row check comes before the indexing, because a value such as None or Random has no slot
    // in the array. A request for 55 is cut to 40, while 12 stays 12.
    if (ColorRowOf(color)) _factories.colorPops[static_cast<size_t>(color)]->Reserve(std::min(count, MAX_RESERVED_COLOR_POPS));
}

void PopEffectHandler::ReserveShieldBreaks(ShieldType type, size_t count) {
    IPopEffectFactory* factory = nullptr;
    switch (type) {
        case ShieldType::Chains: factory = _factories.breakChain; break;
        case ShieldType::DoubleChains: factory = _factories.breakDoubleChain; break;
        case ShieldType::Water: factory = _factories.breakWater; break;
        case ShieldType::Ice: factory = _factories.breakIce; break;
        // Leaving here keeps the pointer from being null at the Reserve below.
        default: return;
    }
    factory->Reserve(std::min(count, MAX_RESERVED_SHIELD_BREAKS));
}

void PopEffectHandler::SpawnShieldBreak(ShieldType type, Vec3 position) {
    switch (type) {
        case ShieldType::Chains: return Spawn(_factories.breakChain, position);
        case ShieldType::DoubleChains: return Spawn(_factories.breakDoubleChain, position);
        case ShieldType::Water: return Spawn(_factories.breakWater, position);
        case ShieldType::Ice: return Spawn(_factories.breakIce, position);
        default: return;  // slime has no break of its own; the other shields never stand on a board
    }
}

// For the booster itself going off; the bubbles it takes with it go through SpawnPopByBooster.
void PopEffectHandler::SpawnBoosterPop(BubbleType type, Vec3 position) {
    switch (type) {
        case BubbleType::Bomb: return Spawn(_factories.bomb, position);
        case BubbleType::Lightning: return Spawn(_factories.lightning, position);
        case BubbleType::Rainbow: return Spawn(_factories.rainbow, position);
        default: return;
    }
}

void PopEffectHandler::SpawnPopByBooster(BubbleType type, Vec3 position) {
    switch (type) {
        case BubbleType::Fireball: return Spawn(_factories.byFireball, position);
        // Lightning has two effects: this one for a bubble it pops, and another in SpawnBoosterPop
        // for its own burst.
        case BubbleType::Lightning: return Spawn(_factories.byLightning, position);
        default: return;
    }
}

void PopEffectHandler::SpawnPopBySniper(Vec3 position) { Spawn(_factories.bySniper, position); }

// Plays one effect on every call; the thinning by ShowsDropPuff is not applied here.
void PopEffectHandler::SpawnDropBubbleEffect(Vec3 position) { Spawn(_factories.drop, position); }

}  // namespace Tolva::Glimmer
