#pragma once
// Editor values of the pop effects: how long each kind stays before it goes back to its pool,
// and where the effects draw. The look of each kind is its template (EffectTemplates.h).
namespace Tolva::Glimmer {

struct PopEffectSettings {
    float colorPopDuration = 0.7f;
    float bubbleDropDuration = 0.6f;
    float shieldBreakDuration = 0.8f;
    float rainbowPopDuration = 0.95f;
    float bombPopDuration = 1.0f;
    float lightningPopDuration = 0.6f;
    float popByLightningDuration = 0.5f;
    // Kept with the others for the editor; a fireball's victim lasts colorPopDuration.
    float fireballPopDuration = 0.7f;
    // How far the lightning's streak reaches to each side of the row's centre: the board's half
    // width for 21 columns, so it runs from wall to wall.
    float lightningHalfWidth = 5.5f;
    // Over the board, its overlays and falling bubbles; under the cannon's bubbles.
    int sortingOrder = 900;
};

}  // namespace Tolva::Glimmer
