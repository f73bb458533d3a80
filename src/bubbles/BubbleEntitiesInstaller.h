#pragma once
// Registers the bubble entities of the game scene: the settings records (the
// shipped defaults unless the scene bound its own), the pools of every bubble,
// shield, half-colour and collider kind with their initial sizes, and the spawner.
// Effects and trails that the scene has not bound show nothing.
//
// Needs in the container (or a parent): the Scene, an IBoardView, FrameTime,
// Random and TweenManager. Idle entities wait, inactive, under poolContainer.
#include <cstddef>

#include "platform/container/Container.h"
#include "platform/scene/Transform.h"

namespace Tolva::Glimmer {

struct BubblePoolSizes {
    static constexpr size_t COLLIDER = 10;
    static constexpr size_t COLOR = 10;
    static constexpr size_t METAL = 2;
    static constexpr size_t DIAMOND = 2;
    static constexpr size_t BLACK_HOLE = 2;
    static constexpr size_t SNIPER = 2;
    static constexpr size_t BOOSTER = 1;  // each of lightning, bomb, rainbow and fireball
    static constexpr size_t HALF_COLOR = 20;
    static constexpr size_t SHIELD = 1;   // each of the five shields
};

void InstallBubbleEntities(Tolva::Platform::Container& container, Tolva::Platform::Transform& poolContainer);

}  // namespace Tolva::Glimmer
