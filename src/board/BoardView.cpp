/*
 * Rejects a board that lacks a required scene object, then limits a requested screen clearance and
 * derives from it the world height of the play area's bottom edge.
 */
#include "board/BoardView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Tolva::Glimmer {

BoardView::BoardView(const Objects& o)
    : _camera(o.camera),
      _backgroundRenderer(o.backgroundRenderer),
      _bubbleContainer(o.bubbleContainer),
      _bubblePool(o.bubblePool),
      _leftBound(o.leftBound),
      _rightBound(o.rightBound),
      _groundBound(o.groundBound),
      _pauseButton(o.pauseButton) {
    if (!_camera || !_backgroundRenderer || !_bubbleContainer || !_bubblePool || !_leftBound || !_rightBound ||
        !_groundBound)
        throw std::invalid_argument("BoardView: the camera, background, board container, pool and bounds are required");
}

float ScreenClearance::pOpen() const { return 1 - top - bottom; }

void BoardView::SetScreenClearance(ScreenClearance c) {
    // NaN and infinity count as no clearance; a clamp alone would let NaN through.
    const auto part = [](float f) { return std::isfinite(f) ? std::clamp(f, 0.0f, ScreenClearance::MAX_TOTAL) : 0.0f; };
    c.top = part(c.top);
    c.bottom = part(c.bottom);
    // One factor shrinks both parts and keeps their ratio: 0.4 and 0.4 become 0.25 each.
    if (const float total = c.top + c.bottom; total > ScreenClearance::MAX_TOTAL) {
        c.top *= ScreenClearance::MAX_TOTAL / total;
        c.bottom *= ScreenClearance::MAX_TOTAL / total;
    }
    _clearance = c;
}

float BoardView::pPlayAreaBottom() const {
    // The camera stands at the origin, as every fit here assumes.
    const float size = _camera->GetOrthographicSize();
    // Twice the size is the full height: size 5 with 0.1 cleared gives -5 + 10 * 0.1 = -4.
    return -size + 2 * size * _clearance.bottom;
}

}  // namespace Tolva::Glimmer
