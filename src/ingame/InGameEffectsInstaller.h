#pragma once
// Registers the game scene's effects: the settings records (the shipped defaults unless the
// scene bound its own), a pool with its initial size for every pop effect kind, the trails, the
// win firework and the bubble highlights, and the services over them: PopEffectHandler as the
// IPopEffectHandler, the trail factories as IColorTrailFactory / IBoosterTrailFactory, the
// firework factory and HighlightBubbleHandler (with its scene start and end).
//
// Call it before InstallBubbleEntities, so the bubbles pick these up instead of the do-nothing
// services. Needs in the container (or a parent): the Scene and the TweenManager; IPreferences
// when there is one (the highlight payload is read from it). Idle effects wait, inactive, under
// poolContainer.
#include <cstddef>

#include "platform/container/Container.h"
#include "platform/scene/Transform.h"

namespace Tolva::Glimmer {

struct InGameEffectPoolSizes {
    static constexpr size_t COLOR_POP = 10;  // each of the six colours
    static constexpr size_t SHIELD_BREAK = 1;  // each of the four shields
    static constexpr size_t BOMB = 6;
    static constexpr size_t RAINBOW = 6;
    static constexpr size_t LIGHTNING = 1;
    static constexpr size_t BY_LIGHTNING = 6;
    static constexpr size_t BY_FIREBALL = 5;
    static constexpr size_t BY_SNIPER = 1;
    static constexpr size_t DROP = 6;
    static constexpr size_t COLOR_TRAIL = 1;
    static constexpr size_t BOOSTER_TRAIL = 1;
    static constexpr size_t FIREWORK = 4;
    static constexpr size_t HIGHLIGHT = 21;
};

void InstallInGameEffects(Tolva::Platform::Container& c, Tolva::Platform::Transform& poolContainer);

// Every pop effect and firework still playing goes back to its pool at once (a level's end: they do
// not play on into the next level). Needs InstallInGameEffects in `c`.
void DespawnInGameEffects(Tolva::Platform::Container& c);
// How many pop effects and fireworks are playing now.
size_t CountActiveInGameEffects(Tolva::Platform::Container& c);

}  // namespace Tolva::Glimmer
