/*
 * Builds the starburst once, under the effect's visual child, then recolours those same parts at
 * each showing.
 */
#include "ingame/WinFirework.h"

#include <iterator>

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

WinFirework::WinFirework(const Settings& settings, Scene& scene, Transform* poolContainer)
    : PooledEffect(scene, poolContainer, "Win Firework"), _settings(&settings) {
    _parts = EffectTemplates::Firework(scene, pVisual().transform(), settings.sortingOrder);
}

void WinFirework::OnShowing() {
    static constexpr BubbleColor BUBBLE_COLORS[] = {BubbleColor::Red,  BubbleColor::Yellow, BubbleColor::Blue,
                                                    BubbleColor::Green, BubbleColor::Violet, BubbleColor::DarkBlue};
    const size_t count = _settings->colors.empty() ? std::size(BUBBLE_COLORS) : _settings->colors.size();
    // The counter belongs to this object and carries over from one showing to the next. With the
    // six bubble colours, the seventh showing has _shown at 6, and 6 % 6 starts again at Red.
    const size_t i = _shown++ % count;
    _color = _settings->colors.empty() ? EffectColorOf(BUBBLE_COLORS[i]) : _settings->colors[i];
    EffectTemplates::TintFirework(_parts, _color);
}

}  // namespace Tolva::Glimmer
