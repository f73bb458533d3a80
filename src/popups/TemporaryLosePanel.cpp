/*
 * Tells the player that a level is lost and turns the button pressed into the next game state. The
 * constructor builds the hidden panel and then subscribes; the signal puts the level number in the
 * title and shows it. Both buttons go through Answer.
 */
#include "popups/TemporaryLosePanel.h"

#include "platform/log/Format.h"

namespace Tolva::Glimmer {

using namespace Tolva::Platform;
namespace Look = TemporaryPanelLook;
using Kind = TemporaryPanel::ButtonKind;

TemporaryLosePanel::TemporaryLosePanel(Scene& scene, Transform& parent, SignalBus& signals,
                                       Lazy<GameStateManager> manager, Lazy<LevelLoader> levels)
    : _signals(signals),
      _manager(std::move(manager)),
      _levels(std::move(levels)),
      _panel(scene, parent, "Temporary Lose Panel", 720) {
    _title = &_panel.AddText("Title", "Level failed", 230, Look::TITLE_SIZE, Look::TITLE, true);
    _panel.AddText("Message", "Out of bubbles. Try again?", 90, 46, Look::TEXT);
    // 960 / 4 + 10 is 250, so the 360-wide buttons leave 140 units between them and 50 to each
    // card edge.
    const float buttonX = TemporaryPanel::CARD_WIDTH / 4 + 10;
    _panel.AddButton("PressMap", "Map", {-buttonX, -180}, Look::BUTTON, Kind::Secondary, [this] { PressMap(); });
    _panel.AddButton("_replayButton", "Replay", {buttonX, -180}, Look::BUTTON, Kind::Primary, [this] { PressReplay(); });
    _shown = signals.Subscribe<PopupLose_Show>(std::function<void()>([this] { Show(); }));
}

TemporaryLosePanel::~TemporaryLosePanel() { _signals.Unsubscribe(_shown); }

void TemporaryLosePanel::Show() {
    _title->SetText(Format("Level {0} failed", _levels->GetSelectedLevelId()));
    _panel.Show();
}

void TemporaryLosePanel::Answer(GameStates next) {
    // Only the first press counts: it hides the panel, so another press on either button cannot
    // change the state twice.
    if (!_panel.pIsShown()) return;
    _panel.Hide();
    _signals.Fire(PopupLose_Hide{});
    _manager->ChangeState(next);
}

}  // namespace Tolva::Glimmer
