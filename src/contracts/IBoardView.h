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

// The board view over a container object the caller owns (developer scenes, tools, tests).
class ContainerBoardView final : public IBoardView {
public:
    explicit ContainerBoardView(Tolva::Platform::Transform& container) : _container(container) {}
    Tolva::Platform::Transform& pBubbleContainer() override { return _container; }

private:
    Tolva::Platform::Transform& _container;
};

}  // namespace Tolva::Glimmer
