#pragma once
// TEMPORARY, until the level start popup exists: asked to open for a level (from level 4 on, after
// a win and "Next"), it answers at the next frame as if the player had pressed play, so the next
// level starts at once with no boosters chosen.
#include "popups/NoRewardPopups.h"

namespace Tolva::Glimmer {

class TemporaryLevelPopup final : public AnsweredPopup<PopupLevel_Show, PopupLevel_Hide> {
public:
    explicit TemporaryLevelPopup(Tolva::Platform::SignalBus& signalBus)
        : AnsweredPopup(signalBus, PopupLevel_Hide{.shouldPlayGame = true}) {}
};

}  // namespace Tolva::Glimmer
