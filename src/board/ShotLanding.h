#pragma once
// A colour shot's landing on the board in the scene, done the moment the finger lets go (the shot
// then flies to its cell): what the shooting state does, and what the bot's game without the scene
// does in its place, so the two land a shot alike.
#include "board/Board.h"
#include "bubbles/BubbleFacade.h"

namespace Tolva::Glimmer {

// The shot `shot` coming to rest in the empty cell `target`: a cell collider for it, the core's
// calculation of that shot there (CalculateShotLanding), its record on the current board with its
// entity's and collider's ids, and the entity under the board's container with the cell's index.
void LandShot(Board& board, IBoardView& view, BubbleFacade& shot, int target);

// The cell colliders of what the calculated shot pops or drops switched off: those bubbles are as
// good as gone, and the traces made before they go (the cannon's fit search) pass where they are.
// A shield break, and a shot a black hole or a sniper takes, leave them on.
void SwitchOffActingColliders(Board& board);

}  // namespace Tolva::Glimmer
