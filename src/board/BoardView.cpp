/*
 * Stores the scene pointers the board works with and refuses an incomplete set.
 */
#include "board/BoardView.h"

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
    // Checked once here, since the accessors dereference these pointers without a test;
    // pPauseButton hands out its pointer as it is, null included.
    if (!_camera || !_backgroundRenderer || !_bubbleContainer || !_bubblePool || !_leftBound || !_rightBound ||
        !_groundBound)
        throw std::invalid_argument("BoardView: the camera, background, board container, pool and bounds are required");
}

}  // namespace Tolva::Glimmer
