#pragma once
// What the level states announce to the rest of the game scene while a level is played:
// each turn's result (the cannon earns its bomb and fireball on it), where the header
// stands and when it should fade out of the aim's way, the five-bubbles warning, and
// the moments the tutorial script and the end-of-level resets follow.
#include "contracts/HeaderSignals.h"  // Header_PositionUpdated, Header_Aiming, TutorialOnGameEnded
#include "platform/math/Vector.h"

namespace Tolva::Glimmer {

// The pops and shield breaks one turn played; 0 for a shot that touched nothing.
// Not fired for the shot that clears the board.
struct BoardSignal_Matching {
    int count = 0;
};

// The bubbles one turn cut off. Not fired for the shot that clears the board.
struct BoardSignal_Dropping {
    int count = 0;
};

// The cannon waits for a shot with exactly five bubbles left.
struct FiveBubblesLeft_Showing {};

// The level's rewards are handed out and the first shot can be taken.
struct TutorialOnStartGame {};
// The waiting-for-input state was entered / left.
struct TutorialOnStartWaitingInput {};
struct TutorialOnExitWaitingInput {};

}  // namespace Tolva::Glimmer
