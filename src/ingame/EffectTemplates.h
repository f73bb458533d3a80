#pragma once
// The look of every effect, built from particles, bolts and trails under an effect's visual
// object. Each kind is meant to read at a glance: a player must see at once what a shot did.
//   colour pop      a flash, a ring and a burst of bits in the bubble's colour
//   chain break     steel links flying apart with a few sparks (double chains: twice as many)
//   ice break       tumbling ice shards, frost and glints
//   water break     a fan of droplets thrown up and falling, with a splash ring
//   bomb            a big flash, an expanding blast ring, sparks, fire and rising smoke
//   lightning       a jagged streak from wall to wall along the row, with sparks all along it
//   by lightning    a small crackling zap and blue sparks
//   rainbow         a white flash, a ring and stars and bits in every colour
//   by fireball     flame tongues rising, embers and a little smoke
//   by sniper       a red ring closing in and a white cross flashing outwards
//   drop puff       a small soft cloud of dust
//   firework        a big starburst in one colour per shot, with sparkles
#include "ingame/PopEffectSettings.h"
#include "platform/math/Vector.h"
#include "platform/scene/Effects.h"
#include "platform/scene/Scene.h"
#include "level/BubbleEnums.h"

namespace Tolva::Glimmer {

// Effect tints of the bubble colours (a little brighter than the bubbles themselves); white for
// anything that is not a bubble colour.
Tolva::Platform::Color EffectColorOf(BubbleColor color);

namespace EffectTemplates {
using Tolva::Platform::Scene;
using Tolva::Platform::Transform;

void ColorPop(Scene& scene, Transform& visual, const PopEffectSettings& settings, BubbleColor color);
template <BubbleColor C>
void ColorPopOf(Scene& scene, Transform& visual, const PopEffectSettings& settings) {
    ColorPop(scene, visual, settings, C);
}
void BreakChain(Scene& scene, Transform& visual, const PopEffectSettings& settings);
void BreakDoubleChain(Scene& scene, Transform& visual, const PopEffectSettings& settings);
void BreakWater(Scene& scene, Transform& visual, const PopEffectSettings& settings);
void BreakIce(Scene& scene, Transform& visual, const PopEffectSettings& settings);
void Bomb(Scene& scene, Transform& visual, const PopEffectSettings& settings);
void Lightning(Scene& scene, Transform& visual, const PopEffectSettings& settings);
void Rainbow(Scene& scene, Transform& visual, const PopEffectSettings& settings);
void ByLightning(Scene& scene, Transform& visual, const PopEffectSettings& settings);
void ByFireball(Scene& scene, Transform& visual, const PopEffectSettings& settings);
void BySniper(Scene& scene, Transform& visual, const PopEffectSettings& settings);
void DropPuff(Scene& scene, Transform& visual, const PopEffectSettings& settings);

// The firework's pieces that take the colour of each shot.
struct FireworkParts {
    Tolva::Platform::ParticleEffect* stars = nullptr;
    Tolva::Platform::ParticleEffect* sparkles = nullptr;
    Tolva::Platform::ParticleEffect* streaks = nullptr;
    Tolva::Platform::ParticleEffect* flash = nullptr;
};
FireworkParts Firework(Scene& scene, Transform& visual, int sortingOrder);
void TintFirework(const FireworkParts& parts, Tolva::Platform::Color color);

// A colour ribbon: the trail's colours come from its palette when it plays.
Tolva::Platform::TrailRenderer& ColorTrail(Scene& scene, Transform& parent, int sortingOrder);
// Golden sparkles and embers left behind a flying booster; both stopped until played.
struct BoosterTrailParts {
    Tolva::Platform::ParticleEffect* sparkles = nullptr;
    Tolva::Platform::ParticleEffect* embers = nullptr;
};
BoosterTrailParts BoosterTrail(Scene& scene, Transform& parent, int sortingOrder);
}  // namespace EffectTemplates

}  // namespace Tolva::Glimmer
