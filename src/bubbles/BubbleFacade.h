#pragma once
// The bubble entities as the board model sees them. The entities themselves
// (every kind of bubble, their views, motions and pools) are scene behaviours
// built on these bases; the board only places them, numbers them, switches
// their colliders, drops them and hands them back.
#include <cstdint>

#include "platform/scene/Transform.h"
#include "play/BubbleEnums.h"

namespace Tolva::Glimmer {

// Every bubble on screen: on the board, in the cannon or in flight.
class BubbleFacade {
public:
    virtual ~BubbleFacade() = default;

    int64_t pId() const { return _id; }
    void SetId(int64_t id) { _id = id; }  // given by the spawner
    int pIndexInBoard() const { return _indexInBoard; }
    void SetIndexInBoard(int index) { _indexInBoard = index; }
    BubbleType pBubbleType() const { return _bubbleType; }
    BubbleColor pBubbleColor() const { return _bubbleColor; }

    virtual Tolva::Platform::Transform& pTransform() = 0;
    // Drawing order of the bubble's renderer (its half colour and shield follow it).
    virtual void SetSortingOrder(int order) = 0;
    // Switches every collider of the bubble's view.
    virtual void EnableCollider(bool enabled) = 0;
    // Starts the fall of a bubble cut off from the top, without waiting.
    virtual void Drop() = 0;
    // Back to its pool; a second call is harmless.
    virtual void Despawn() = 0;

protected:
    int64_t _id = -1;
    int _indexInBoard = -1;
    BubbleType _bubbleType = BubbleType::Color;
    BubbleColor _bubbleColor = BubbleColor::None;
};

// The separate collider object of a board cell (and of the roof), which the aim's ray casts hit.
class BubbleCollider {
public:
    static constexpr int NOT_A_CELL = -1000;

    virtual ~BubbleCollider() = default;
    int64_t pId() const { return _id; }
    void SetId(int64_t id) { _id = id; }
    int pIndexInBoard() const { return _indexInBoard; }
    void SetIndexInBoard(int index) { _indexInBoard = index; }

    virtual Tolva::Platform::Transform& pTransform() = 0;
    virtual bool pEnableCollider() const = 0;
    virtual void SetEnableCollider(bool enabled) = 0;
    virtual void Despawn() = 0;

protected:
    int64_t _id = -1;
    int _indexInBoard = NOT_A_CELL;
};

}  // namespace Tolva::Glimmer
