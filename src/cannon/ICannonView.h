#pragma once
// What the aim needs of the cannon on screen and of what is loaded in it. The cannon's
// own view and inventory implement these when they are built; the scene installer of
// this folder gives a plain cannon object until then.
#include "platform/math/Vector.h"
#include "platform/scene/Transform.h"

namespace Tolva::Glimmer {

class BubbleFacade;

class ICannonView {
public:
    virtual ~ICannonView() = default;
    virtual Tolva::Platform::Vec3 pCannonPosition() const = 0;  // world: where shots leave
    virtual Tolva::Platform::Transform& pAimDotContainer() = 0;
};

class ICannonLoadout {
public:
    virtual ~ICannonLoadout() = default;
    // The bubble ready to fire, or nullptr; the booster loaded over it, or nullptr.
    virtual const BubbleFacade* pLoadedBubble() const = 0;
    virtual const BubbleFacade* pLoadedBooster() const = 0;
};

}  // namespace Tolva::Glimmer
