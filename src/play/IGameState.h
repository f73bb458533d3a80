#pragma once

namespace Tolva::Glimmer {

// One state of the game scene's machine. The manager calls EnterState when the
// state becomes current and ExitState when it stops being current; Tick and
// LateTick are forwarded each frame while it is current.
class IGameState {
public:
    virtual ~IGameState() = default;
    virtual void EnterState() = 0;
    virtual void ExitState() = 0;
    virtual void Tick() = 0;
    virtual void LateTick() = 0;
};

}  // namespace Tolva::Glimmer
