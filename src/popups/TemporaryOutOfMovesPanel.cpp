/*
 * Builds a hidden panel with one button, shows it when its signal arrives and answers with the
 * hide signal when the player gives up. The subscription ends with the object, since its handler
 * uses the panel.
 */
#include "popups/TemporaryOutOfMovesPanel.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;
namespace Look = TemporaryPanelLook;
using Kind = TemporaryPanel::ButtonKind;

TemporaryOutOfMovesPanel::TemporaryOutOfMovesPanel(Scene& scene, Transform& parent, SignalBus& signals)
    : _signals(signals), _panel(scene, parent, "Temporary Out Of Moves Panel", 620) {
    _panel.AddText("Title", "Out of bubbles", 190, Look::TITLE_SIZE, Look::TITLE, true);
    _panel.AddText("Message", "The cannon is empty.", 60, 46, Look::TEXT);
    _panel.AddButton("PressGiveUp", "Give up", {0, -170}, {420, 130}, Kind::Secondary, [this] { PressGiveUp(); });
    _shown = signals.Subscribe<GUIPopupOutOfMoves_Show>(std::function<void()>([this] { _panel.Show(); }));
}

TemporaryOutOfMovesPanel::~TemporaryOutOfMovesPanel() { _signals.Unsubscribe(_shown); }

void TemporaryOutOfMovesPanel::PressGiveUp() {
    // A press on a hidden panel is ignored, so one showing gives at most one answer.
    if (!_panel.pIsShown()) return;
    _panel.Hide();
    _signals.Fire(GUIPopupOutOfMoves_Hide{});
}

}  // namespace Tolva::Glimmer
