#pragma once
// The ribbon behind a flying colour bubble, in the colours of the bubble's palette. Pooled: the
// shot takes one for its flight, hangs it on itself and hands it back when the flight ends.
#include <vector>

#include "contracts/BubbleTrails.h"
#include "ingame/PooledTrail.h"
#include "platform/scene/Effects.h"

namespace Tolva::Glimmer {

struct TrailColorPalette {
    BubbleColor bubbleColor = BubbleColor::None;
    Tolva::Platform::Color startColor;  // at the bubble
    Tolva::Platform::Color endColor;    // at the tail's end
};

class ColorBubbleTrail final : public PooledTrail<ColorBubbleTrail, IColorBubbleTrail, IColorTrailFactory> {
public:
    struct Settings {
        std::vector<TrailColorPalette> colorPalettes;
        int sortingOrder = 1090;  // over the board, under the cannon's bubbles
        // The shipped palettes: each bubble colour fading out to a lighter tail.
        static Settings Default();
    };

    ColorBubbleTrail(const Settings& settings, Tolva::Platform::Scene& scene, Tolva::Platform::Transform* poolContainer);

    // The first palette of that colour, the first palette when none matches (none at all: as it was).
    void Play(BubbleColor color) override;
    // Stops emitting and clears the ribbon.
    void Stop() override;
    const Tolva::Platform::TrailRenderer& pEffect() const { return *_effect; }

private:
    const Settings* _settings;
    Tolva::Platform::TrailRenderer* _effect;
};

}  // namespace Tolva::Glimmer
