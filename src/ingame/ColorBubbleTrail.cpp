/*
 * Tints and switches the particle trail behind a coloured bubble. Settings supply a start and end
 * colour per bubble colour, Play picks the pair and starts emission, and Stop ends it and clears
 * what is left.
 */
#include "ingame/ColorBubbleTrail.h"

#include "ingame/EffectTemplates.h"
#include "level/BubbleColors.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;

ColorBubbleTrail::Settings ColorBubbleTrail::Settings::Default() {
    Settings s;
    for (const BubbleColorRow& row : BUBBLE_COLORS) {
        Color tint = row.effect;
        // Fades from 0.9 alpha to fully transparent while moving halfway to white.
        s.colorPalettes.push_back({row.color, tint.WithAlpha(0.9f), Lerp(tint, Color::White(), 0.5f).WithAlpha(0)});
    }
    return s;
}

// Keeps only a pointer to the settings, so they must outlive the trail.
ColorBubbleTrail::ColorBubbleTrail(const Settings& settings, Scene& scene, Transform* poolContainer)
    : PooledTrail(scene, poolContainer, "Color Bubble Trail"), _settings(&settings) {
    _effect = &EffectTemplates::ColorTrail(scene, _root->transform(), settings.sortingOrder);
}

void ColorBubbleTrail::Play(BubbleColor color) {
    if (!IsObjectAlive()) return;
    const std::vector<TrailColorPalette>& palettes = _settings->colorPalettes;
    // A colour without a palette uses the first one; an empty list leaves the effect's colours as
    // they are.
    const TrailColorPalette* chosen = palettes.empty() ? nullptr : &palettes.front();
    for (const TrailColorPalette& p : palettes)
        if (p.bubbleColor == color) {
            chosen = &p;
            break;
        }
    if (chosen) {
        _effect->SetStartColor(chosen->startColor);
        _effect->SetEndColor(chosen->endColor);
    }
    _effect->SetEmitting(true);
}

void ColorBubbleTrail::Stop() {
    if (!IsObjectAlive()) return;
    _effect->SetEmitting(false);
    _effect->Clear();
}

}  // namespace Tolva::Glimmer
