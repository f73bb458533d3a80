#pragma once
// The aim a scripted player takes: the one whose shot the board's own calculation rates best.
// Shared by glimmer-sim drive's autoplay and the tests that play whole levels through the game.
#include <optional>

#include "level/BubbleEnums.h"
#include "platform/container/Container.h"

namespace Tolva::Glimmer {
class BubbleFacade;
}  // namespace Tolva::Glimmer

namespace Tolva::Glimmer::Driver {

struct Aim {
    int degrees = 90;
    int value = 0;
};

// The aim, from 25 to 155 degrees, whose shot of `color` (or of the loaded booster `shot`) the
// board's own calculation rates best: a pop or a shield broken counts 2, a dropped bubble 6, a shot
// that pops nothing 1 for each bubble of its colour it lands beside; the middle of the first run of
// best aims, so that a finger a pixel off does the same. None when no aim reaches the board.
// `game` is the game scene's container; the aim line is hidden again afterwards.
std::optional<Aim> BestAim(Tolva::Platform::Container& game, const BubbleFacade& shot, BubbleColor color);

}  // namespace Tolva::Glimmer::Driver
