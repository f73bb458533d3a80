/*
 * Builds a booster trail's two emitters under the pooled root once, then starts and stops them as
 * a pair.
 */
#include "ingame/BoosterTrail.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

BoosterTrail::BoosterTrail(const Settings& settings, Scene& scene, Transform* poolContainer)
    : PooledTrail(scene, poolContainer, "Booster Trail") {
    _effect = EffectTemplates::BoosterTrail(scene, _root->transform(), settings.sortingOrder);
}

void BoosterTrail::Play() {
    // The emitters hang under the root, so neither is touched after it is gone.
    if (!IsObjectAlive()) return;
    _effect.sparkles->Play();
    _effect.embers->Play();
}

void BoosterTrail::Stop() {
    if (!IsObjectAlive()) return;
    _effect.sparkles->Stop(true);
    _effect.embers->Stop(true);
}

}  // namespace Tolva::Glimmer
