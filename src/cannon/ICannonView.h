#pragma once
// What the aim needs of the cannon on screen and of what is loaded in it: CannonView and
// CannonInventoryHandler implement these; PlainCannonView is the bare cannon object the
// board's stage holds (tools and tests that aim without an inventory).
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

// A cannon that is just an object where shots leave and a container for the aim dots.
class PlainCannonView final : public ICannonView {
public:
    PlainCannonView(Tolva::Platform::Transform& cannon, Tolva::Platform::Transform& aimDots)
        : _cannon(cannon), _aimDots(aimDots) {}
    Tolva::Platform::Vec3 pCannonPosition() const override { return _cannon.GetPosition(); }
    Tolva::Platform::Transform& pAimDotContainer() override { return _aimDots; }
    Tolva::Platform::Transform& pCannon() { return _cannon; }

private:
    Tolva::Platform::Transform& _cannon;
    Tolva::Platform::Transform& _aimDots;
};

class ICannonLoadout {
public:
    virtual ~ICannonLoadout() = default;
    // The bubble ready to fire, or nullptr; the booster loaded over it, or nullptr.
    virtual const BubbleFacade* pLoadedBubble() const = 0;
    virtual const BubbleFacade* pLoadedBooster() const = 0;
};

}  // namespace Tolva::Glimmer
