#pragma once
// The sparkles behind a flying booster. Pooled like the colour trail: one per flight, stopped
// whenever it is handed out or back.
#include "contracts/BubbleTrails.h"
#include "ingame/EffectTemplates.h"
#include "ingame/PooledTrail.h"

namespace Tolva::Glimmer {

class BoosterTrail final : public PooledTrail<BoosterTrail, IBoosterTrail, IBoosterTrailFactory> {
public:
    struct Settings {
        int sortingOrder = 1090;
    };

    BoosterTrail(const Settings& settings, Tolva::Platform::Scene& scene, Tolva::Platform::Transform* poolContainer);

    void Play() override;
    // Stops emitting and drops the particles left behind.
    void Stop() override;
    bool pIsPlaying() const { return _effect.sparkles->pIsPlaying(); }
    int pParticleCount() const { return _effect.sparkles->pParticleCount() + _effect.embers->pParticleCount(); }

private:
    EffectTemplates::BoosterTrailParts _effect;
};

}  // namespace Tolva::Glimmer
