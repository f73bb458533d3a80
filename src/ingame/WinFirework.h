#pragma once
// The fireworks over a won level: a pooled starburst that goes back by itself after its
// duration. Each showing takes the next colour of its list, so fireworks fired one after the
// other differ. The win state spawns them through the factory and places them.
#include <vector>

#include "ingame/EffectTemplates.h"
#include "ingame/PooledFactory.h"
#include "ingame/TimedEffect.h"

namespace Tolva::Glimmer {

class WinFirework final : public PooledEffect<WinFirework, TimedEffect> {
public:
    struct Settings {
        float duration = 1.6f;
        int sortingOrder = 950;
        std::vector<Tolva::Platform::Color> colors;  // empty: the bubble colours
    };
    using Factory = PooledFactory<WinFirework>;

    WinFirework(const Settings& settings, Tolva::Platform::Scene& scene, Tolva::Platform::Transform* poolContainer);

    float pEffectDuration() const override { return _settings->duration; }
    Tolva::Platform::Color pColor() const { return _color; }

protected:
    void OnShowing() override;

private:
    const Settings* _settings;
    EffectTemplates::FireworkParts _parts;
    Tolva::Platform::Color _color;
    size_t _shown = 0;
};

}  // namespace Tolva::Glimmer
