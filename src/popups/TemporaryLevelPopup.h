#pragma once
// TEMPORARY, until the level start popup exists: asked to open for a level (a stage tapped on the
// map, or from level 4 on after a win and "Next"), it does what the popup's play button does at
// the next frame: the level becomes the selected one and the popup answers "play", so the level
// starts at once with no boosters chosen.
#include "contracts/Constants.h"
#include "platform/prefs/Preferences.h"
#include "popups/NoRewardPopups.h"

namespace Tolva::Glimmer {

class TemporaryLevelPopup final : public AnsweredPopup<PopupLevel_Show, PopupLevel_Hide> {
public:
    TemporaryLevelPopup(Tolva::Platform::SignalBus& signalBus, Tolva::Platform::IPreferences& preferences)
        : AnsweredPopup(signalBus, PopupLevel_Hide{.shouldPlayGame = true}),
          _signalBus(signalBus),
          _chosen(signalBus.Subscribe<PopupLevel_Show>([&preferences](const PopupLevel_Show& shown) {
              preferences.SetInt(Constants::PREFS_LAST_LEVEL_ID, shown.selectedLevel);
          })) {}
    ~TemporaryLevelPopup() override { _signalBus.Unsubscribe(_chosen); }

private:
    Tolva::Platform::SignalBus& _signalBus;
    Tolva::Platform::Subscription _chosen;
};

}  // namespace Tolva::Glimmer
