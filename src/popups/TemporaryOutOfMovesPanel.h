#pragma once
// TEMPORARY, until the out-of-moves popup exists: on GUIPopupOutOfMoves_Show a panel saying the
// cannon is empty with one button, "Give up", which hides it and fires GUIPopupOutOfMoves_Hide
// without a reward (the level is lost). No more bubbles are offered.
#include "contracts/PopupSignals.h"
#include "platform/signals/SignalBus.h"
#include "popups/NoRewardPopups.h"
#include "popups/TemporaryPanelParts.h"

namespace Tolva::Glimmer {

class TemporaryOutOfMovesPanel final : public IPopupShownBy<GUIPopupOutOfMoves_Show> {
public:
    TemporaryOutOfMovesPanel(Tolva::Platform::Scene& scene, Tolva::Platform::Transform& parent,
                             Tolva::Platform::SignalBus& signals);
    ~TemporaryOutOfMovesPanel() override;
    TemporaryOutOfMovesPanel(const TemporaryOutOfMovesPanel&) = delete;
    TemporaryOutOfMovesPanel& operator=(const TemporaryOutOfMovesPanel&) = delete;

    TemporaryPanel& pPanel() { return _panel; }
    void PressGiveUp();

private:
    Tolva::Platform::SignalBus& _signals;
    TemporaryPanel _panel;
    Tolva::Platform::Subscription _shown;
};

}  // namespace Tolva::Glimmer
