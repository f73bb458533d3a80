#pragma once
// The pointer the game's own play reads (aiming, firing, hurrying the end of a win): the scene's
// pointer without the touches its UI has claimed, so a tap that closes an ad or lands on a panel or
// the header never reaches the play underneath. A scene without a UI event system reads the raw one.
#include "platform/container/Container.h"
#include "platform/input/Pointer.h"
#include "platform/scene/UIEventSystem.h"

namespace Tolva::Glimmer {

inline const Tolva::Platform::PointerState& WorldPointer(Tolva::Platform::Container& c) {
    const Tolva::Platform::UIEventSystem* ui = c.TryResolve<Tolva::Platform::UIEventSystem>();
    return ui ? ui->pWorldPointer() : c.Resolve<Tolva::Platform::PointerState>();
}

}  // namespace Tolva::Glimmer
