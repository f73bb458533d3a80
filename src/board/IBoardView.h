#pragma once
#include "platform/scene/Transform.h"

namespace Tolva::Glimmer {

// The board's scene view: the container that parents every bubble and cell collider.
// Its position is the top centre of the board; moving it scrolls the whole board.
class IBoardView {
public:
    virtual ~IBoardView() = default;
    virtual Tolva::Platform::Transform& pBubbleContainer() = 0;
};

}  // namespace Tolva::Glimmer
