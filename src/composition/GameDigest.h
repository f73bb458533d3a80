#pragma once
// A fingerprint of where a game scene ended: every cell of the board (index, type, colour, half
// colour, shield), the score and the state. Two runs given the same seed, settings and input end
// with the same digest; a replay proves itself by printing the recording run's.
#include <cstdint>
#include <string>

#include "contracts/GameStates.h"
#include "platform/container/Container.h"

namespace Tolva::Glimmer {

struct GameDigest {
    uint64_t hash = 0;
    int score = 0;
    int bubblesLeft = 0;
    GameStates state = GameStates::None;

    // "digest 0123456789abcdef score 90 bubbles 29 state WaitingForInput": one line, the same
    // text for the same end.
    std::string ToLine() const;
};

// The digest of the game scene whose container is `scene` (it must hold the board, the score
// and the state manager).
GameDigest DigestOfGame(Tolva::Platform::Container& scene);

}  // namespace Tolva::Glimmer
